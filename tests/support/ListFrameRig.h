// ListFrameRig: the real main frame with its real views, connected to a socket peer on
// 127.0.0.1, for the list and tree views' tests: records go in through the socket and the
// records the views send are read back from the peer.
#pragma once

#include "link/codec/CMsg.h"
#include "tests/support/MainFrameRig.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CPlaylistControl;
class CPlaylistsView;
class CToolBarForm;

class ListFrameTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // Sends a record to the client and pumps until `done` holds (or a while without one).
    void Feed(const CMsg& msg, const std::function<bool()>& done = {});
    // The records the client sent since the last Clear, end records left out.
    std::vector<CMsg> Sent();
    // Pumps until the client has sent `count` records (or a while passed); returns them.
    std::vector<CMsg> WaitSent(std::size_t count);
    void ClearSent();

    CPlaylistControl& Playlist() const;
    CPlaylistsView& Playlists() const;
    CToolBarForm& PlaylistTools() const;
    CToolBarForm& EditorTools() const;

    MessageBoxRecorder m_boxes;
    TestPeer m_peer;
    MainFrameRig m_rig;
};

// A ZNuItems list text: <ZNuItems id="stamp"><Item id=".." title=".."/>...</ZNuItems>.
std::string ListXml(const std::string& stamp, const std::vector<std::pair<std::string, std::string>>& items);
// The codes, first and second values of records, for compact comparisons.
using Sent3 = std::vector<std::vector<int>>;
Sent3 CodesAndValues(const std::vector<CMsg>& records);
