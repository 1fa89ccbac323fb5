// The complete records in bytes a peer received (end records included).
#pragma once

#include "link/codec/CMsg.h"

#include <cstdint>
#include <vector>

class TestPeer;

std::vector<CMsg> DecodeRecords(const std::vector<uint8_t>& bytes);
// Every complete record the peer has received so far.
std::vector<CMsg> PeerRecords(const TestPeer& peer);
