// ViewRigTest: a test fixture with the transport view and the equalizer in a ViewRig, the
// document connected to a socket peer, message boxes recorded.
#pragma once

#include "link/codec/CMsg.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Pump.h"
#include "tests/support/TestPeer.h"
#include "tests/support/TransportTestSkin.h"
#include "tests/support/ViewRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

class ViewRigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteTransportTestSkins(m_folder);
        m_rig = new ViewRig(m_folder.Path(), kRigSkin, m_nZoom);
        ASSERT_TRUE(m_rig->Connect(m_peer.Port()));
        ASSERT_TRUE(m_peer.WaitForClient());
    }
    void TearDown() override
    {
        m_rig->Destroy();
        PumpFor(10);
    }

    // Waits until the peer holds `count` records and returns them.
    std::vector<CMsg> WaitRecords(size_t count)
    {
        PumpUntil([&] { return PeerRecords(m_peer).size() >= count; }, 2000);
        return PeerRecords(m_peer);
    }
    // Pumps a while and returns everything the peer got.
    std::vector<CMsg> SettleRecords()
    {
        PumpFor(150);
        return PeerRecords(m_peer);
    }
    // Sends a record and pumps until `done` (or, without one, a little while).
    void Feed(int code, int v1, int v2, const std::function<bool()>& done = {})
    {
        if (done)
            FeedRecord(m_peer, CMsg(code, v1, v2), done);
        else
            FeedRecord(m_peer, CMsg(code, v1, v2), [] { return true; }), PumpFor(60);
    }

    int m_nZoom = 1; // the views' zoom; a fixture sets it before SetUp
    MessageBoxRecorder m_boxes;
    TempSkinFolder m_folder;
    TestPeer m_peer;
    ViewRig* m_rig = nullptr;
};
