// The skins chooser: its list, each choice applied at once while it stays open, the folder
// without skins; and the chooser in the real main frame re-skinning its views.
#include "app/CMainFrame.h"
#include "app/CSettingsStore.h"
#include "base/CommandIds.h"
#include "app/SettingNames.h"
#include "link/CZandrelDoc.h"
#include "skin/CBackgroundPicture.h"
#include "skin/CEqualizer.h"
#include "skin/CSkinnedButton.h"
#include "skin/CSkinnedSlider.h"
#include "skin/CSkinsDlg.h"
#include "skin/ControlIds.h"
#include "skin/MainControl.h"
#include "skin/SkinPaths.h"
#include "tests/support/MainFrameRig.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Pump.h"
#include "tests/support/TempDir.h"
#include "tests/support/TransportTestSkin.h"
#include "tests/support/ViewRig.h"

#include <wx/listbox.h>
#include <wx/log.h>
#include <wx/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

// Runs an action on the skins chooser in place of its modal loop, then closes it.
template <>
class wxExpectModal<CSkinsDlg> : public wxExpectModalBase<CSkinsDlg>
{
public:
    explicit wxExpectModal(std::function<void(CSkinsDlg&)> action) : m_action(std::move(action)) {}

protected:
    // wxWidgets' modal hook calls this in place of ShowModal, when the dialog is already built and
    // its list filled, so the action can use the list at once.
    int OnInvoked(CSkinsDlg* dlg) const override
    {
        m_action(*dlg);
        // Becomes ShowModal's result. Cancel loses nothing here, because each Choose has already
        // taken effect by the time the action returns.
        return wxID_CANCEL;
    }

private:
    std::function<void(CSkinsDlg&)> m_action;
};

namespace {

int IndexOf(const CSkinsDlg& dlg, const wxString& name)
{
    return dlg.GetList()->FindString(name, true);
}

// Sorting a copy makes the comparison independent of the list's own order. Capitals sort before
// small letters, so the expected order is Other, Rig, a.b.
std::vector<wxString> SortedNames(const CSkinsDlg& dlg)
{
    std::vector<wxString> names;
    for (const wxString& s : dlg.GetList()->GetStrings())
        names.push_back(s);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(CSkinsDlg, EachChoiceReskinsBothViewsWhileTheDialogStaysOpen)
{
    MessageBoxRecorder boxes;
    TempSkinFolder folder;
    WriteTransportTestSkins(folder);
    // A dot inside the name shows that only the last extension is cut off: the file must be listed
    // as "a.b", not "a".
    folder.WriteFile("a.b.ski", "<Skin></Skin>");
    auto* rig = new ViewRig(folder.Path(), kRigSkin);
    MainControl* view = rig->m_pTransport;
    std::vector<wxString> written;

    {
        // The dialog lives on the stack with the rig as its parent, so the inner scope must end it
        // before rig->Destroy(); a parent deletes the children it still has.
        CSkinsDlg dlg(rig, rig->m_app, [&](const wxString& name) { written.push_back(name); }, folder.Path());
        EXPECT_EQ(SortedNames(dlg), (std::vector<wxString>{"Other", "Rig", "a.b"}));
        EXPECT_EQ(view->GetButton(TransportIds::Play)->GetPosition(), wxPoint(32, 40));

        dlg.Choose(IndexOf(dlg, "Other"));
        EXPECT_EQ(rig->m_app.m_strSkin, "Other");
        EXPECT_EQ(written, std::vector<wxString>{"Other"});
        EXPECT_EQ(rig->m_nSkinChanges, 1); // sent, not posted: done before Choose returns
        EXPECT_EQ(view->GetButton(TransportIds::Play)->GetPosition(), wxPoint(36, 44));
        EXPECT_EQ(view->GetBackground()->Pixels().Get(0, 0), kOtherBackground);
        EXPECT_EQ(rig->m_pEqualizer->GetBand(0)->GetPosition(), wxPoint(50, 5));

        // The current skin once more: loaded again all the same.
        dlg.Choose(IndexOf(dlg, "Other"));
        // The count goes from 1 to 2 though the name is unchanged, so Choose must not skip a
        // choice that equals m_strSkin.
        EXPECT_EQ(rig->m_nSkinChanges, 2);
        dlg.Choose(IndexOf(dlg, "Rig"));
        EXPECT_EQ(view->GetButton(TransportIds::Play)->GetPosition(), wxPoint(32, 40));
        EXPECT_EQ(view->GetBackground()->Pixels().Get(0, 0), kRigBackground);

        // An empty skin leaves every control at zero size, and the dialog goes on working.
        dlg.Choose(IndexOf(dlg, "a.b"));
        EXPECT_EQ(view->GetButton(TransportIds::Play)->GetSize(), wxSize(0, 0));
        EXPECT_EQ(written.back(), "a.b");
        EXPECT_TRUE(boxes.boxes.empty());
    }
    // Destroy() only schedules a frame for deletion; the pumping after it lets the event loop
    // carry that out before the next test.
    rig->Destroy();
    PumpFor(10);
}

TEST(CSkinsDlg, AFolderWithoutSkinsShowsTheSystemText)
{
    MessageBoxRecorder boxes;
    TempSkinFolder folder;
    folder.WriteFile("notes.txt", "x");
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "Zandrel");
    CAppSettings app;
    app.m_strSkin = "Mine";
    int writes = 0;
    {
        // Building the dialog is enough to bring up the error box; it is not shown modally here
        // and nothing is chosen.
        CSkinsDlg dlg(frame, app, [&](const wxString&) { ++writes; }, folder.Path());
        EXPECT_EQ(dlg.GetList()->GetCount(), 0u);
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    // The folder does exist and holds notes.txt, yet the text expected is the system's for ENOENT:
    // no skin file found counts as no such file.
    EXPECT_EQ(boxes.boxes[0].text, wxSysErrorMsgStr(ENOENT));
    EXPECT_TRUE(boxes.boxes[0].style & wxICON_ERROR);
    EXPECT_EQ(app.m_strSkin, "Mine");
    EXPECT_EQ(writes, 0);
    frame->Destroy();
    PumpFor(10);
}

// The main frame with its real panes and the shipped skins.
TEST(CSkinsDlg, InTheMainFrameTheChoiceIsStoredAndEveryViewReskinned)
{
    MessageBoxRecorder boxes;
    MainFrameRig rig;
    ASSERT_TRUE(rig.Build());
    CMainFrame* frame = rig.frame;

    auto* view = dynamic_cast<MainControl*>(frame->GetMainControl());
    auto* eq = dynamic_cast<CEqualizer*>(frame->GetEqualizer());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(eq, nullptr);
    // The cast turns the view's pointer into one to its interface part, which may lie at another
    // address than the object's start, so the two sides can be compared for identity.
    EXPECT_EQ(&frame->Transport(), static_cast<ITransportView*>(view));
    EXPECT_EQ(&frame->Equalizer(), static_cast<IEqualizerView*>(eq));
    EXPECT_GT(frame->GetMainHeight(), 0);
    EXPECT_GT(view->GetButton(TransportIds::Play)->GetSize().x, 0);
    // Copies, not references: the choice replaces the views' pixels, and a reference would end up
    // being compared with itself.
    const PixelBuffer before = view->GetBackground()->Pixels();
    const PixelBuffer eqBefore = eq->GetBackground()->Pixels();

    // Starts false, so the check after the dialog also fails if the action never ran.
    bool listed = false;
    wxTEST_DIALOG(frame->OnSkins(), wxExpectModal<CSkinsDlg>([&](CSkinsDlg& dlg) {
                      listed = IndexOf(dlg, "Default_Skin") >= 0 && IndexOf(dlg, "Sunrise") >= 0;
                      dlg.Choose(IndexOf(dlg, "Sunrise"));
                  }));
    EXPECT_TRUE(listed);
    EXPECT_EQ(rig.app.m_strSkin, "Sunrise");
    EXPECT_EQ(rig.store.ReadString(SECTION_MISC, VALUE_SKIN, ""), "Sunrise");
    EXPECT_NE(view->GetBackground()->Pixels().pixels, before.pixels);
    EXPECT_NE(eq->GetBackground()->Pixels().pixels, eqBefore.pixels);
    EXPECT_GT(view->GetButton(TransportIds::Play)->GetSize().x, 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

// The lists below the equalizer and the library tree follow the chosen skin.
TEST(CSkinsDlg, InTheMainFrameTheListsAndTheTreeTakeTheNewSkinsColours)
{
    MessageBoxRecorder boxes;
    MainFrameRig rig;
    ASSERT_TRUE(rig.Build());
    CMainFrame* frame = rig.frame;
    // Reads the expected colour from the skin file itself, apart from the frame, so the test needs
    // no colour numbers and follows the skins if they are edited.
    auto colourOf = [](const char* skinName, const char* element) {
        CSkinFile skin;
        skin.LoadSkin(GetSkinFolder(), skinName);
        SkinElement e;
        skin.FindSkinElement(element, e);
        return wxColour(ColourRed(e.color_back), ColourGreen(e.color_back), ColourBlue(e.color_back));
    };
    for (const char* name : {"Sunrise", "Default_Skin"}) {
        rig.app.m_strSkin = name;
        // The event carries only the command id, so m_strSkin must be set first. ProcessEvent runs
        // the handler before it returns, and the colours can be checked without pumping.
        wxCommandEvent chosen(wxEVT_MENU, ID_SKIN_CHOSEN);
        frame->GetEventHandler()->ProcessEvent(chosen);
        const wxColour playlist = colourOf(name, "Playlist_BackGrnd");
        EXPECT_EQ(frame->GetPlaylistControl()->GetBackgroundColour(), playlist) << name;
        EXPECT_EQ(frame->GetLibraryTree()->GetBackgroundColour(), playlist) << name;
        EXPECT_EQ(frame->GetEditor()->GetBackgroundColour(), playlist) << name;
        // The playlists view takes its colour from an element of its own, while the three windows
        // above share one.
        EXPECT_EQ(frame->GetPlaylistsView()->GetBackgroundColour(), colourOf(name, "Playlists_View")) << name;
    }
    EXPECT_TRUE(boxes.boxes.empty());
}
