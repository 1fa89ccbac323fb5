// The playlist tool bars in the real main frame: their look, their buttons tapped and held
// with the pointer, the Ctrl latch, and the commands the hardware keys post to them.
#include "app/CRemSplitterWnd.h"
#include "base/CommandIds.h"
#include "link/MsgCodes.h"
#include "skin/CSkinnedButton.h"
#include "tests/support/ListFrameRig.h"
#include "tests/support/Pump.h"
#include "tests/support/UserInput.h"
#include "views/CPlaylistControl.h"
#include "views/CToolBarForm.h"

#include <gtest/gtest.h>
#include <wx/settings.h>

namespace {

class ToolBarFormTest : public ListFrameTest
{
protected:
    void SetUp() override
    {
        ListFrameTest::SetUp();
        std::vector<std::pair<std::string, std::string>> items;
        for (int i = 0; i < 6; ++i)
            items.emplace_back(std::to_string(i), "Song " + std::to_string(i));
        Feed(CMsg(MSG_PLAYLIST_CONTENT, 0, 0, wxString::FromUTF8(ListXml("s", items))));
        m_rig.frame->OnTogglePlaylistTools();
        PumpFor(40);
    }
    void Tap(int id)
    {
        CSkinnedButton& b = *PlaylistTools().GetButton(id);
        user::Click(b, wxPoint(b.GetSize().x / 2, b.GetSize().y / 2));
    }
};

} // namespace

TEST_F(ToolBarFormTest, SitsBesideTheListInItsColumn)
{
    CToolBarForm& tools = PlaylistTools();
    EXPECT_EQ(tools.GetList(), m_rig.frame->GetPlaylistControl());
    EXPECT_EQ(tools.GetSize().x, 21);
    // Up, Ctrl, Remove, Down from the top, at x = 3, 4 pixels apart.
    const int order[] = {ToolBarIds::Up, ToolBarIds::Ctrl, ToolBarIds::Remove, ToolBarIds::Down};
    int y = -1;
    for (int id : order) {
        CSkinnedButton* b = tools.GetButton(id);
        EXPECT_EQ(b->GetPosition().x, 3);
        EXPECT_EQ(b->GetSize().x, 16);
        EXPECT_GT(b->GetSize().y, 0);
        if (y >= 0) {
            EXPECT_EQ(b->GetPosition().y, y + 4);
        }
        y = b->GetPosition().y + b->GetSize().y;
    }
    // Beside the list the skin's colour, beside the editor the button face.
    EXPECT_EQ(tools.GetFormColour(), Playlist().GetColours().back);
    EXPECT_FALSE(EditorTools().UsesSkin());
    EXPECT_EQ(EditorTools().GetFormColour(), wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

TEST_F(ToolBarFormTest, ButtonsEditTheList)
{
    Playlist().SelectRow(2, true);
    ClearSent();
    Tap(ToolBarIds::Down);
    EXPECT_EQ(CodesAndValues(WaitSent(1)), (Sent3{{MSG_MOVE_ITEM, 2, 3}}));
    ClearSent();
    Tap(ToolBarIds::Up);
    EXPECT_EQ(CodesAndValues(WaitSent(1)), (Sent3{{MSG_MOVE_ITEM, 2, 3}}));
    ClearSent();
    Tap(ToolBarIds::Remove);
    EXPECT_EQ(CodesAndValues(WaitSent(1)), (Sent3{{MSG_REMOVE_ITEM, 2, 0}}));

    // Held, Remove selects every row and sends nothing.
    CSkinnedButton::SetHoldTimeMs(150);
    ClearSent();
    CSkinnedButton& remove = *PlaylistTools().GetButton(ToolBarIds::Remove);
    user::Hold(remove, wxPoint(8, remove.GetSize().y / 2), 400);
    CSkinnedButton::SetHoldTimeMs(500);
    EXPECT_EQ(Playlist().GetSelectedRows(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(Sent().empty());

    // The hardware keys post the Down button's command.
    Playlist().ClearSelection();
    Playlist().SelectRow(0, true);
    ClearSent();
    wxQueueEvent(&PlaylistTools(), new wxCommandEvent(wxEVT_MENU, ToolBarIds::Down));
    EXPECT_EQ(CodesAndValues(WaitSent(1)), (Sent3{{MSG_MOVE_ITEM, 0, 1}}));
}

TEST_F(ToolBarFormTest, CtrlLatchesUntilPressedAgainOrTheScreenChanges)
{
    Tap(ToolBarIds::Ctrl);
    EXPECT_TRUE(m_rig.frame->IsCtrlLatched());
    PumpFor(40);
    EXPECT_TRUE(PlaylistTools().GetButton(ToolBarIds::Ctrl)->m_bDown);
    Tap(ToolBarIds::Ctrl);
    EXPECT_FALSE(m_rig.frame->IsCtrlLatched());
    PumpFor(40);
    EXPECT_FALSE(PlaylistTools().GetButton(ToolBarIds::Ctrl)->m_bDown);

    // The maker keeps the latch; leaving it for the playlists screen releases it.
    Tap(ToolBarIds::Ctrl);
    m_rig.frame->OnShowLibrary();
    EXPECT_TRUE(m_rig.frame->IsCtrlLatched());
    m_rig.frame->OnShowPlaylists();
    EXPECT_FALSE(m_rig.frame->IsCtrlLatched());
}
