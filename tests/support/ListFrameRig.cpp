/*
 * Connects the main frame's document to a local peer and lets a test work at both ends. SetUp
 * comes first; after it Feed sends records in, and Sent, WaitSent and ClearSent deal with what the
 * client sent out. Sent does not pump, so a test that expects new records uses WaitSent.
 */
#include "tests/support/ListFrameRig.h"

#include "tests/support/Pump.h"
#include "tests/support/ViewRig.h"
#include "views/CPlaylistControl.h"
#include "views/CPlaylistsView.h"
#include "views/CToolBarForm.h"

#include <pugixml.hpp>

#include <sstream>

void ListFrameTest::SetUp()
{
    // Build hands these settings to the document and the frame, so the peer's address goes in
    // before it.
    m_rig.app.m_strServer = "127.0.0.1";
    m_rig.app.m_nPort = m_peer.Port();
    ASSERT_TRUE(m_rig.Build());
    m_rig.doc->OnConnect();
    ASSERT_TRUE(m_rig.doc->IsConnected());
    ASSERT_TRUE(m_peer.WaitForClient());
    PumpFor(30);
}

// A failed assertion leaves only this method; the calling test goes on.
void ListFrameTest::Feed(const CMsg& msg, const std::function<bool()>& done)
{
    if (done) {
        ASSERT_TRUE(FeedRecord(m_peer, msg, done));
    } else {
        FeedRecord(m_peer, msg, [] { return true; });
        PumpFor(60);
    }
}

std::vector<CMsg> ListFrameTest::Sent()
{
    std::vector<CMsg> out;
    for (const CMsg& msg : PeerRecords(m_peer))
        if (!msg.m_bEnd)
            out.push_back(msg);
    return out;
}

// `count` is a minimum. The extra 40 ms let surplus records arrive, so that a comparison with the
// exact list notices them. After a timeout it returns what there is and reports no failure itself.
std::vector<CMsg> ListFrameTest::WaitSent(std::size_t count)
{
    PumpUntil([&] { return Sent().size() >= count; }, 2000);
    PumpFor(40);
    return Sent();
}

// Pumps first, so that records still on their way are dropped too.
void ListFrameTest::ClearSent()
{
    PumpFor(30);
    m_peer.ClearReceived();
}

CPlaylistControl& ListFrameTest::Playlist() const
{
    return *dynamic_cast<CPlaylistControl*>(m_rig.frame->GetPlaylistControl());
}
CPlaylistsView& ListFrameTest::Playlists() const
{
    return *dynamic_cast<CPlaylistsView*>(m_rig.frame->GetPlaylistsView());
}
CToolBarForm& ListFrameTest::PlaylistTools() const
{
    return *dynamic_cast<CToolBarForm*>(m_rig.frame->GetPlaylistToolBar());
}
CToolBarForm& ListFrameTest::EditorTools() const
{
    return *dynamic_cast<CToolBarForm*>(m_rig.frame->GetEditorToolBar());
}

// pugixml escapes the attribute values, so a title such as "x & y" may be passed as it is. The raw
// format adds no line breaks or indentation.
std::string ListXml(const std::string& stamp, const std::vector<std::pair<std::string, std::string>>& items)
{
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("ZNuItems");
    root.append_attribute("id") = stamp.c_str();
    for (const auto& [id, title] : items) {
        pugi::xml_node item = root.append_child("Item");
        item.append_attribute("id") = id.c_str();
        item.append_attribute("title") = title.c_str();
    }
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    return out.str();
}

// A record with code 5 and values 1 and 0 becomes {5, 1, 0}.
Sent3 CodesAndValues(const std::vector<CMsg>& records)
{
    Sent3 out;
    for (const CMsg& msg : records)
        out.push_back({msg.m_nCode, msg.m_nValue1, msg.m_nValue2});
    return out;
}
