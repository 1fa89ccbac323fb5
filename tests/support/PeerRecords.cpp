/*
 * Runs received bytes through a fresh CMsgReader until it has no further record, so each call
 * decodes from the first byte given.
 */
#include "tests/support/PeerRecords.h"

#include "link/codec/CMsgReader.h"
#include "tests/support/TestPeer.h"

std::vector<CMsg> DecodeRecords(const std::vector<uint8_t>& bytes)
{
    CMsgReader reader;
    reader.Append(bytes);
    std::vector<CMsg> records;
    CMsg msg;
    while (reader.Next(msg))
        records.push_back(msg);
    return records;
}

std::vector<CMsg> PeerRecords(const TestPeer& peer)
{
    return DecodeRecords(peer.Received());
}
