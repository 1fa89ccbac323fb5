// Byte layout of records, pinned by literal vectors.
#include "link/codec/CMsg.h"
#include "link/codec/CMsgReader.h"

#include <gtest/gtest.h>

using Bytes = std::vector<uint8_t>;

TEST(CMsgLayout, RefreshRequestIsTheTwentyTwoBytesOfTheExample)
{
    const Bytes expected = {0x00, 0x00, 0x20, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                            0x00, 0x00, 0x00, 0xFF, 0xFE, 0xFF, 0x00, 0xFF, 0xFE, 0xFF, 0x00};
    EXPECT_EQ(EncodeMsg(CMsg(800, 0, 0)), expected);
}
