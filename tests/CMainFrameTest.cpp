// The main frame on a real window: creation geometry, the screen switching table, rows,
// the equalizer row, the playlist tools, full-screen mode, command routing, titles and
// closing.
#include "app/CCommandBar.h"
#include "app/CMainFrame.h"
#include "app/CRemSplitterWnd.h"
#include "app/CSettingsStore.h"
#include "base/CommandIds.h"
#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "link/WindowMessage.h"
#include "tests/support/Pump.h"
#include "tests/support/RecordingPanes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>

namespace {

// Builds a real frame whose panes are recorders. A test may set the heights first, calls Build
// once, drives the frame through Send, taps or posted messages, then compares its state and the
// log of pane calls.
class MainFrameTest : public ::testing::Test
{
protected:
    // The order matters: the settings file is written before the store opens it, and the hooks are
    // in place before Create, which makes the panes through them. The document learns of the frame
    // only once that exists.
    void Build(const std::string& settingsText = "")
    {
        // Without text no file is made, which the closing test relies on when it checks that
        // nothing was written early.
        if (!settingsText.empty())
            WriteFileBytes(path, settingsText);
        hooks = std::make_unique<ScopedFrameHooks>(RecordingHooks(log, mainHeight, eqHeight));
        store = std::make_unique<CSettingsStore>(path);
        app.m_strSkin = "Default_Skin";
        doc = std::make_unique<CZandrelDoc>(app);
        frame = new CMainFrame(*doc, app, *store);
        ASSERT_TRUE(frame->Create());
        // Destroy events travel up from child windows too, so only the frame's own may set the
        // flag. Skip lets the other handlers see the event.
        frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == frame)
                destroyed = true;
            e.Skip();
        });
        doc->SetFrame(frame);
        frame->Show();
        PumpFor(20);
        bar = frame->GetCommandBar();
        // Creation and the first layout may have logged calls; a test should see only those its
        // own steps cause.
        log.clear();
    }

    // Destroy on a top-level window only schedules the deletion, so the loop runs until the
    // handler above reports it. This has to happen before the fixture's members go, because the
    // frame was built on the document, the settings and the store. A test that closed the frame
    // itself skips this.
    void TearDown() override
    {
        if (frame && !destroyed) {
            frame->Destroy();
            PumpUntil([this] { return destroyed; }, 2000);
        }
    }

    // Handles the command before it returns, unlike the frame's PostCommand, so a test can check
    // the result on its next line.
    void Send(int command)
    {
        wxCommandEvent event(wxEVT_MENU, command);
        frame->ProcessWindowEvent(event);
    }

    // The enable and check state the frame reports for a command.
    std::pair<bool, bool> QueryState(int command)
    {
        wxUpdateUIEvent event(command);
        frame->ProcessWindowEvent(event);
        // A command whose handlers never called Enable counts as enabled, just as wxWidgets leaves
        // such an item alone; one never checked counts as unchecked.
        return {!event.GetSetEnabled() || event.GetEnabled(), event.GetSetChecked() && event.GetChecked()};
    }

    // Goes by position but returns command ids, because positions 2 and 3 change their command
    // with the screen. Positions count from 1; 0 is the menu.
    std::set<int> ShownButtons() const
    {
        std::set<int> shown;
        for (int position = 1; position <= CCommandBar::BUTTON_COUNT; ++position)
            if (bar->IsButtonShown(bar->GetButtonCommand(position)))
                shown.insert(bar->GetButtonCommand(position));
        return shown;
    }

    // The window that fills the client area (the first-pane identifier), if any.
    wxWindow* FirstPane() const
    {
        wxWindow* found = nullptr;
        // Looks at every child instead of stopping at the first match, so that a screen which kept
        // the identifier after being hidden is noticed.
        for (wxWindow* child : frame->GetChildren())
            if (child->GetId() == AFX_IDW_PANE_FIRST) {
                EXPECT_EQ(found, nullptr) << "two windows carry the first-pane identifier";
                found = child;
            }
        return found;
    }

    // Members are destroyed in reverse order, so the document goes before the store, the store
    // before the hooks, and the hooks before the log and the heights they use. The directory goes
    // last.
    TempDir dir;
    std::string path = dir / "Kelvane/Zandrel.conf";
    CAppSettings app;
    CallLog log;
    // The row heights the hooks give as the skin's. They are read when a skin is loaded, so a test
    // sets them before Build or before it chooses a new skin.
    int mainHeight = 100;
    int eqHeight = 75;
    std::unique_ptr<ScopedFrameHooks> hooks;
    std::unique_ptr<CSettingsStore> store;
    std::unique_ptr<CZandrelDoc> doc;
    // A plain pointer, because wxWidgets deletes the window itself after Destroy. It must not be
    // used once `destroyed` is true.
    CMainFrame* frame = nullptr;
    CCommandBar* bar = nullptr;
    bool destroyed = false;
};

TEST_F(MainFrameTest, CreationGeometryAndInitialState)
{
    Build();
    EXPECT_EQ(frame->GetTitle(), "Zandrel");
    // 268 for the screen and 26 for the command bar below it.
    EXPECT_EQ(frame->GetClientSize(), wxSize(240, 268 + 26));
    EXPECT_EQ(bar->GetSize(), wxSize(240, 26));
    EXPECT_EQ(bar->GetPosition(), wxPoint(0, 268));

    EXPECT_EQ(FirstPane(), frame->GetMainSplitter());
    EXPECT_TRUE(frame->GetMainSplitter()->IsShown());
    EXPECT_EQ(frame->GetMakerSplitter()->GetId(), 0);
    EXPECT_FALSE(frame->GetMakerSplitter()->IsShown());
    EXPECT_EQ(frame->GetPlaylistsView()->GetId(), IDW_PLAYLISTS_VIEW);
    EXPECT_FALSE(frame->GetPlaylistsView()->IsShown());

    // Rows of the skin's heights; the current playlist takes the rest; no tool column.
    EXPECT_EQ(frame->GetMainControl()->GetRect(), wxRect(0, 0, 240, 100));
    EXPECT_EQ(frame->GetEqualizer()->GetRect(), wxRect(0, 100, 240, 75));
    // The rest is 268 - 100 - 75 = 93.
    EXPECT_EQ(frame->GetPlaylistSplitter()->GetRect(), wxRect(0, 175, 240, 93));
    EXPECT_FALSE(frame->GetPlaylistToolBar()->IsShown());
    EXPECT_EQ(frame->GetPlaylistControl()->GetSize(), wxSize(239, 93));
    EXPECT_EQ(frame->GetActiveView(), frame->GetPlaylistControl());
    // The cast succeeds only if the frame took its pane from the hooks.
    EXPECT_TRUE(dynamic_cast<RecordingTransport*>(&frame->Transport()));

    // The command bar: menu tip, nine tips, check styles, three hidden buttons.
    EXPECT_EQ(bar->GetToolTipText(0), "New");
    const char* tips[] = {"Playlist Toggle", "Show/Hide Media Library", "Show/Hide Playlists",
                          "Display Zones Dialog", "Dead Btn", "Save this list", "Load into Playlist",
                          "Add to Playlist", "Toggle Playlist Tools"};
    const int commands[] = {32777, 32791, 32779, 32830, 32823, 32797, 32781, 32784, 32834};
    for (int position = 1; position <= 9; ++position) {
        EXPECT_EQ(bar->GetToolTipText(position), tips[position - 1]);
        EXPECT_EQ(bar->GetButtonCommand(position), commands[position - 1]);
        EXPECT_EQ(bar->IsCheckStyle(position), position == 2 || position == 3);
    }
    // Missing from the nine above are 32797, 32781 and 32784. Load and add appear on both other
    // screens, save only in the maker.
    EXPECT_EQ(ShownButtons(), (std::set<int>{32777, 32791, 32779, 32830, 32823, 32834}));
    EXPECT_TRUE(frame->IsMenuItemChecked(ID_SHOW_EQ));
    EXPECT_FALSE(frame->IsMenuItemChecked(ID_FULL_SCREEN));

    // The frame read the keys' actions with their defaults.
    const int defaults[] = {0, 0, 0, 0, 8, 9, 7, 6, 10};
    for (int key = 0; key < BUTTON_COUNT; ++key)
        EXPECT_EQ(frame->GetButtonAction(key), defaults[key]);
}

TEST_F(MainFrameTest, OptionsMenuHoldsItsItemsInOrder)
{
    Build();
    wxMenu* menu = frame->GetOptionsMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> items;
    // Separators become "-", so that one comparison covers labels, order and grouping.
    for (wxMenuItem* item : menu->GetMenuItems())
        items.push_back(item->IsSeparator() ? "-" : item->GetItemLabelText().ToStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"About Zandrel...", "-", "Settings...", "Zones...", "Skins...", "-",
                                               "Connect", "Disconnect", "-", "Refresh", "View", "-", "Exit"}));
    // FindItem also searches submenus, so the menu of the equalizer's item is the View submenu,
    // wherever that stands.
    wxMenu* view = menu->FindItem(MenuIdFor(ID_SHOW_EQ))->GetMenu();
    ASSERT_EQ(view->GetMenuItemCount(), 6u);
    EXPECT_EQ(view->FindItemByPosition(0)->GetItemLabelText(), "Equalizer");
    EXPECT_EQ(view->FindItemByPosition(1)->GetItemLabelText(), "Full Screen");
    EXPECT_TRUE(view->FindItemByPosition(2)->IsSeparator());
    const char* zooms[] = {"Zoom 1x", "Zoom 2x", "Zoom 3x"};
    for (int i = 0; i < 3; ++i) {
        wxMenuItem* item = view->FindItemByPosition(static_cast<size_t>(3 + i));
        EXPECT_EQ(item->GetItemLabelText(), zooms[i]);
        EXPECT_EQ(item->GetKind(), wxITEM_RADIO);
        // The three zoom commands have consecutive ids, and the menu uses the MenuIdFor form of
        // each.
        EXPECT_EQ(item->GetId(), MenuIdFor(ID_ZOOM_1 + i));
    }
    const std::unique_ptr<wxAcceleratorEntry> exitKey(menu->FindItem(ID_APP_EXIT)->GetAccel()); // the caller's to delete
    ASSERT_TRUE(exitKey);
    EXPECT_EQ(exitKey->ToString(), "Ctrl+Q");
}

TEST_F(MainFrameTest, SwitchingTable)
{
    Build();
    // One tap and the whole state expected after it. The steps share one frame, so each starts on
    // the screen the step before left.
    struct Step
    {
        int tap; // command bar position
        Screen screen;
        // The button of the shown screen carries 32828, so a second tap on it leads back to the
        // main screen. Otherwise position 2 has 32791 and position 3 has 32779.
        int pos2;
        bool pos2Checked;
        int pos3;
        bool pos3Checked;
        std::set<int> shown;
        const char* active;
    };
    const std::set<int> mainButtons{32777, 32791, 32779, 32830, 32823, 32834};
    const std::set<int> playlistsButtons{32777, 32791, 32828, 32781, 32784, 32823};
    const std::set<int> makerButtons{32777, 32828, 32779, 32781, 32784, 32797};
    // The six steps are the six possible changes between three screens, each made once.
    const Step steps[] = {
        {3, Screen::Playlists, 32791, false, 32828, true, playlistsButtons, "playlists"},
        {3, Screen::Main, 32791, false, 32779, false, mainButtons, "playlist"},
        {2, Screen::Maker, 32828, true, 32779, false, makerButtons, "tree"},
        {3, Screen::Playlists, 32791, false, 32828, true, playlistsButtons, "playlists"},
        {2, Screen::Maker, 32828, true, 32779, false, makerButtons, "tree"},
        {2, Screen::Main, 32791, false, 32779, false, mainButtons, "playlist"},
    };
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        bar->Tap(step.tap);
        EXPECT_EQ(frame->GetScreen(), step.screen);
        EXPECT_EQ(bar->GetButtonCommand(2), step.pos2);
        EXPECT_EQ(bar->IsButtonChecked(2), step.pos2Checked);
        EXPECT_EQ(bar->GetButtonCommand(3), step.pos3);
        EXPECT_EQ(bar->IsButtonChecked(3), step.pos3Checked);
        EXPECT_EQ(ShownButtons(), step.shown);
        const std::string active = step.active;
        wxWindow* expected = active == "playlists" ? frame->GetPlaylistsView()
                             : active == "tree"    ? frame->GetLibraryTree()
                                                   : frame->GetPlaylistControl();
        EXPECT_EQ(frame->GetActiveView(), expected);
        // Only the shown screen is visible; the others are hidden, with identifier 0.
        EXPECT_EQ(frame->GetPlaylistsView()->IsShown(), step.screen == Screen::Playlists);
        EXPECT_EQ(frame->GetMakerSplitter()->IsShown(), step.screen == Screen::Maker);
        EXPECT_EQ(frame->GetMainSplitter()->IsShown(), step.screen == Screen::Main);
        wxWindow* first = FirstPane();
        // The playlists view keeps an identifier of its own, so no child carries the first-pane
        // one and its rectangle is checked directly.
        if (step.screen == Screen::Playlists) {
            EXPECT_EQ(first, nullptr);
            EXPECT_EQ(frame->GetPlaylistsView()->GetRect(), wxRect(0, 0, 240, 268));
        } else {
            EXPECT_EQ(first, step.screen == Screen::Main ? static_cast<wxWindow*>(frame->GetMainSplitter())
                                                         : frame->GetMakerSplitter());
            EXPECT_EQ(first->GetRect(), wxRect(0, 0, 240, 268));
        }
    }
}

TEST_F(MainFrameTest, LatchedCtrlIsReleasedWhenTheMakerIsLeft)
{
    Build();
    frame->SetCtrlLatched(true);
    Send(ID_SHOW_MEDIA_LIBRARY); // main -> maker keeps it
    EXPECT_TRUE(frame->IsCtrlLatched());
    Send(ID_SHOW_PLAYLISTS); // maker -> playlists releases it
    EXPECT_FALSE(frame->IsCtrlLatched());
    // Latched again because the step before released it; without this the last check would pass
    // whatever the frame did.
    frame->SetCtrlLatched(true);
    Send(ID_VIEW_MAIN_CONTROL); // and so does the way back to the main screen
    EXPECT_FALSE(frame->IsCtrlLatched());
}

TEST_F(MainFrameTest, EqualizerRowHiddenAtStartIsParked)
{
    // The setting has to be in the file before the frame exists, as the rows are laid out during
    // creation.
    Build("[Clrs]\nShowEQ=0\n");
    CRemSplitterWnd* main = frame->GetMainSplitter();
    EXPECT_FALSE(frame->IsEqShown());
    EXPECT_EQ(main->GetRowCount(), 2);
    wxWindow* eq = frame->GetEqualizer();
    // The pane is created even when its row is hidden. The same window comes back later, which the
    // comparison with `eq` below checks.
    ASSERT_NE(eq, nullptr);
    EXPECT_TRUE(dynamic_cast<RecordingEqualizer*>(eq));
    // Panes are numbered 0xE900 + 16 * row + column. With its row hidden the equalizer must give
    // up 0xE910, since the playlist splitter is now row 1; it waits under 0xE913, which none of
    // the rows uses.
    EXPECT_EQ(eq->GetId(), 0xE900 + 19);
    EXPECT_FALSE(eq->IsShown());
    EXPECT_EQ(main->GetPane(1, 0), frame->GetPlaylistSplitter());
    // The playlist takes over the equalizer's 75 pixels: 268 - 100 = 168.
    EXPECT_EQ(frame->GetPlaylistSplitter()->GetRect(), wxRect(0, 100, 240, 168));
    EXPECT_FALSE(frame->IsMenuItemChecked(ID_SHOW_EQ));

    // "Equalizer" from the menu brings the row back at the skin's height.
    Send(MenuIdFor(ID_SHOW_EQ));
    EXPECT_TRUE(frame->IsEqShown());
    EXPECT_EQ(main->GetRowCount(), 3);
    EXPECT_EQ(frame->GetEqualizer(), eq);
    EXPECT_EQ(eq->GetId(), 0xE910);
    EXPECT_EQ(frame->GetPlaylistSplitter()->GetId(), 0xE920);
    EXPECT_EQ(eq->GetRect(), wxRect(0, 100, 240, 75));
    EXPECT_TRUE(frame->IsMenuItemChecked(ID_SHOW_EQ));
}

TEST_F(MainFrameTest, PlaylistToggleTwiceRestoresTheSkinHeights)
{
    Build();
    CRemSplitterWnd* main = frame->GetMainSplitter();
    Send(ID_PLAYLIST_TOGGLE);
    EXPECT_TRUE(frame->IsPlaylistMaximised());
    // Both upper rows are collapsed, so the playlist has all 268 pixels.
    EXPECT_EQ(frame->GetPlaylistSplitter()->GetRect(), wxRect(0, 0, 240, 268));
    EXPECT_FALSE(frame->GetMainControl()->IsShown());
    // The bar takes over check marks when it is updated; calling this by hand saves waiting for
    // idle time.
    bar->UpdateButtons();
    EXPECT_TRUE(bar->IsButtonChecked(1));
    Send(ID_PLAYLIST_TOGGLE);
    EXPECT_FALSE(frame->IsPlaylistMaximised());
    // The toggle has to bring back the skin's heights and not the collapsed ones: 100 + 75 = 175
    // puts the playlist at 175 with 93 left.
    EXPECT_EQ(main->GetRowIdeal(0), 100);
    EXPECT_EQ(main->GetRowIdeal(1), 75);
    EXPECT_EQ(frame->GetPlaylistSplitter()->GetRect(), wxRect(0, 175, 240, 93));
    bar->UpdateButtons();
    EXPECT_FALSE(bar->IsButtonChecked(1));

    // With the equalizer row hidden only row 0 comes back.
    Send(ID_SHOW_EQ);
    Send(ID_PLAYLIST_TOGGLE);
    EXPECT_EQ(frame->GetPlaylistSplitter()->GetRect(), wxRect(0, 0, 240, 268));
    Send(ID_PLAYLIST_TOGGLE);
    EXPECT_EQ(frame->GetMainControl()->GetRect(), wxRect(0, 0, 240, 100));
    EXPECT_EQ(frame->GetPlaylistSplitter()->GetRect(), wxRect(0, 100, 240, 168));
}

TEST_F(MainFrameTest, PlaylistToggleInTheMakerCollapsesTheTree)
{
    Build();
    Send(ID_SHOW_MEDIA_LIBRARY);
    CRemSplitterWnd* maker = frame->GetMakerSplitter();
    // The lower row is 93 high, as the playlist is on the main screen, and the tree gets the
    // remaining 175.
    EXPECT_EQ(maker->GetRowIdeal(0), 268 - 93);
    EXPECT_TRUE(maker->IsDraggingEnabled());
    // Only the maker's split can be dragged; the rows of the main screen follow the skin.
    EXPECT_FALSE(frame->GetMainSplitter()->IsDraggingEnabled());
    Send(ID_PLAYLIST_TOGGLE);
    EXPECT_TRUE(frame->IsEditorMaximised());
    EXPECT_EQ(maker->GetRowIdeal(0), 0);
    EXPECT_FALSE(frame->GetLibraryTree()->IsShown());
    EXPECT_TRUE(QueryState(ID_PLAYLIST_TOGGLE).second); // checked
    Send(ID_PLAYLIST_TOGGLE);
    // The tree's height must have been remembered while its row was 0, or there would be nothing
    // to go back to.
    EXPECT_EQ(maker->GetRowIdeal(0), 268 - 93);
    EXPECT_EQ(maker->GetRowIdeal(1), 93);
    EXPECT_TRUE(frame->GetLibraryTree()->IsShown());
    EXPECT_EQ(std::count(log.begin(), log.end(), "editorTools.LayoutButtons"), 2);
}

TEST(PlaylistToggleState, EnableCheckAndGrey)
{
    struct Case
    {
        Screen screen;
        int mainHeight, eqHeight;
        bool editorMax, playlistMax;
        ToggleState expected;
    };
    // On the main screen the button is greyed only if both heights are 0, when there is nothing to
    // collapse; one height above 0 is enough. On the playlists screen it is grey even with the
    // playlist maximised. In the maker the heights do not count, and the check mark follows
    // editorMax alone.
    const Case cases[] = {
        {Screen::Main, 100, 75, false, false, {true, false, false}},
        {Screen::Main, 100, 75, false, true, {true, true, false}},
        {Screen::Main, 0, 75, false, false, {true, false, false}},
        {Screen::Main, 0, 0, false, true, {false, false, true}},
        {Screen::Playlists, 100, 75, false, true, {false, false, true}},
        {Screen::Maker, 0, 0, true, false, {true, true, false}},
        {Screen::Maker, 0, 0, false, true, {true, false, false}},
    };
    for (const Case& c : cases) {
        const ToggleState s = PlaylistToggleState(c.screen, c.mainHeight, c.eqHeight, c.editorMax, c.playlistMax);
        EXPECT_EQ(s.enabled, c.expected.enabled);
        EXPECT_EQ(s.checked, c.expected.checked);
        EXPECT_EQ(s.indeterminate, c.expected.indeterminate);
    }
}

TEST_F(MainFrameTest, SkinWithZeroHeightsDisablesPlaylistToggle)
{
    // Set before Build, because the first skin is loaded while the frame is created.
    mainHeight = 0;
    eqHeight = 0;
    Build();
    EXPECT_FALSE(QueryState(ID_PLAYLIST_TOGGLE).first);
    bar->UpdateButtons();
    EXPECT_FALSE(bar->IsButtonEnabled(1));
    Send(ID_SHOW_MEDIA_LIBRARY);
    bar->UpdateButtons();
    // The maker has a tree to collapse whatever the skin's heights are, so the button comes alive
    // there.
    EXPECT_TRUE(bar->IsButtonEnabled(1));
    Send(ID_SHOW_PLAYLISTS);
    bar->UpdateButtons();
    EXPECT_FALSE(bar->IsButtonEnabled(1));
}

TEST_F(MainFrameTest, EnableStatesComeFromTheFrameOrTheDocument)
{
    Build();
    // QueryState takes silence for enabled, so false means that the command was disabled
    // explicitly because nobody handles it.
    EXPECT_FALSE(QueryState(ID_DEAD_BTN).first); // no handler anywhere
    EXPECT_TRUE(QueryState(ID_CONNECT).first);   // the document: not connected
    EXPECT_FALSE(QueryState(ID_DISCONNECT).first);
    EXPECT_FALSE(QueryState(ID_REFRESH).first);
    EXPECT_TRUE(QueryState(ID_ZONES).first); // the document leaves it alone
    // Menu items ask through their own identifiers.
    EXPECT_FALSE(QueryState(MenuIdFor(ID_DISCONNECT)).first);
    EXPECT_TRUE(QueryState(MenuIdFor(ID_CONNECT)).first);
    bar->UpdateButtons();
    EXPECT_FALSE(bar->IsButtonEnabled(5));
    bar->Tap(5); // a disabled button sends nothing
    EXPECT_EQ(frame->GetScreen(), Screen::Main);
}

TEST_F(MainFrameTest, CommandsTheFrameLeavesAloneReachTheDocument)
{
    Build();
    std::vector<int> seen;
    // Bound last, so it runs before the document's own handlers, and Skip passes the command on to
    // them.
    doc->Bind(wxEVT_MENU, [&](wxCommandEvent& e) { seen.push_back(e.GetId()); e.Skip(); });
    Send(ID_SELECT_ALL);
    frame->PostCommand(ID_REFRESH);
    // PostCommand only queues, so the second command arrives while the loop runs.
    PumpUntil([&] { return seen.size() >= 2; }, 1000);
    Send(ID_SHOW_PLAYLISTS); // the frame's own
    // The third command is missing because the frame handled it and did not pass it on.
    EXPECT_EQ(seen, (std::vector<int>{ID_SELECT_ALL, ID_REFRESH}));
}

TEST_F(MainFrameTest, ToolColumnSurvivesHidingAndShowingTheEqualizer)
{
    Build();
    Send(ID_TOGGLE_PLAYLIST_TOOLS);
    EXPECT_TRUE(frame->AreToolsShown());
    EXPECT_EQ(frame->GetPlaylistToolBar()->GetSize().x, 21);
    EXPECT_EQ(QueryState(ID_TOGGLE_PLAYLIST_TOOLS), std::make_pair(true, true));
    // The first command moves the playlist splitter up from row 2 to row 1, the second moves it
    // back. The tool column lies inside that splitter and has to keep its 21 pixels through both
    // moves.
    Send(ID_SHOW_EQ);
    Send(ID_SHOW_EQ);
    EXPECT_EQ(frame->GetPlaylistSplitter()->GetColumnIdeal(0), 21);
    EXPECT_EQ(frame->GetPlaylistToolBar()->GetSize().x, 21);
    EXPECT_TRUE(frame->GetPlaylistToolBar()->IsShown());
    Send(ID_TOGGLE_PLAYLIST_TOOLS);
    EXPECT_FALSE(frame->GetPlaylistToolBar()->IsShown());
    // Edit mode follows the tool column only; the two equalizer commands in between add nothing to
    // the log.
    EXPECT_EQ(log, (CallLog{"playlist.SetEditMode 1", "playlist.SetEditMode 0"}));
}

TEST_F(MainFrameTest, LoadAndAddRouting)
{
    Build();
    struct Case
    {
        int toScreen; // command that shows the screen first
        bool autoRefresh;
        int command;
        bool editorSends; // or, on the playlists screen, a saved playlist is chosen
        CallLog expected;
        Screen after;
    };
    // The number after a send is 0 for load and 1 for add. From the playlists screen, load empties
    // the list before it sends, unless automatic refresh is on. From the maker the list is emptied
    // only after a successful send, so a failed one leaves both the list and the screen as they
    // were.
    const Case cases[] = {
        {ID_SHOW_PLAYLISTS, false, ID_LOAD_INTO_PLAYLIST, true,
         {"playlist.RemoveAllRows", "playlist.ShowSelectedRow", "playlists.SendSelected 0"}, Screen::Main},
        {ID_SHOW_PLAYLISTS, true, ID_LOAD_INTO_PLAYLIST, true,
         {"playlist.ShowSelectedRow", "playlists.SendSelected 0"}, Screen::Main},
        {ID_SHOW_PLAYLISTS, false, ID_ADD_TO_PLAYLIST, true,
         {"playlists.SendSelected 1", "playlist.ShowSelectedRow"}, Screen::Main},
        {ID_SHOW_PLAYLISTS, false, ID_LOAD_INTO_PLAYLIST, false, {}, Screen::Playlists},
        {ID_SHOW_PLAYLISTS, false, ID_ADD_TO_PLAYLIST, false, {}, Screen::Playlists},
        {ID_SHOW_MEDIA_LIBRARY, false, ID_LOAD_INTO_PLAYLIST, true,
         {"editor.SendToPlayer 0", "playlist.RemoveAllRows", "playlist.ShowSelectedRow"}, Screen::Main},
        {ID_SHOW_MEDIA_LIBRARY, false, ID_LOAD_INTO_PLAYLIST, false, {"editor.SendToPlayer 0"}, Screen::Maker},
        {ID_SHOW_MEDIA_LIBRARY, false, ID_ADD_TO_PLAYLIST, true,
         {"editor.SendToPlayer 1", "playlist.ShowSelectedRow"}, Screen::Main},
        {ID_SHOW_MEDIA_LIBRARY, false, ID_ADD_TO_PLAYLIST, false, {"editor.SendToPlayer 1"}, Screen::Maker},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE("case " + std::to_string(++n));
        // The cases share one frame, so each goes back to the main screen before it opens its own.
        Send(ID_VIEW_MAIN_CONTROL);
        Send(c.toScreen);
        app.m_bAutoRefresh = c.autoRefresh;
        // One flag sets both panes, as only the pane of the shown screen is asked. A cast to a
        // reference throws if the pane is not a recorder, where a pointer would be null.
        dynamic_cast<RecordingEditor&>(frame->EditorPane()).sendSucceeds = c.editorSends;
        dynamic_cast<RecordingPlaylists&>(frame->PlaylistsPane()).chosen = c.editorSends;
        // Cleared after the switching, so that the log holds the tested command alone.
        log.clear();
        Send(c.command);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(frame->GetScreen(), c.after);
    }
}

TEST_F(MainFrameTest, ConnectionStateReachesTheViewsInOrder)
{
    Build();
    app.SetZoneList("Kitchen:1:", "Kitchen");
    frame->PostCommand(ID_ZONES_ARRIVED);
    EXPECT_TRUE(PumpUntil([&] { return frame->GetTitle() == "Zandrel - Kitchen"; }, 1000));
    // Called directly, so no socket is needed. Coming up, the transport and equalizer views are
    // told before the two lists are enabled; going down, the lists are disabled first.
    frame->OnConnectionUp();
    frame->OnConnectionDown();
    EXPECT_EQ(log, (CallLog{"transport.OnConnected", "equalizer.OnConnected", "playlist.EnableList 1",
                            "playlists.EnableList 1", "playlist.EnableList 0", "playlists.EnableList 0",
                            "transport.OnDisconnected", "equalizer.OnDisconnected"}));
    // The zone's name leaves the title with the connection.
    EXPECT_EQ(frame->GetTitle(), "Zandrel");
}

TEST_F(MainFrameTest, ZoneListTitleAndOpenDialogsReload)
{
    Build();
    // Plain event handlers are enough in place of the dialogs, since the frame only sends them
    // ID_RELOAD.
    wxEvtHandler zonesDialog, setupPage;
    int zonesReloads = 0, pageReloads = 0;
    zonesDialog.Bind(wxEVT_MENU, [&](wxCommandEvent& e) { zonesReloads += e.GetId() == ID_RELOAD; }, ID_RELOAD);
    setupPage.Bind(wxEVT_MENU, [&](wxCommandEvent& e) { pageReloads += e.GetId() == ID_RELOAD; }, ID_RELOAD);

    app.SetZoneList("Patio:0:Hall:1:", "");
    // An empty current zone leaves the title plain, and without a dialog the reload has no
    // receiver, so both must be harmless.
    Send(ID_ZONES_ARRIVED); // no current zone, no dialog open
    EXPECT_EQ(frame->GetTitle(), "Zandrel");
    Send(ID_REFRESH_SETTING_ARRIVED);

    frame->SetZonesDialog(&zonesDialog);
    frame->SetSetupPage(&setupPage);
    app.SelectCurrentZone("Patio");
    Send(ID_ZONES_ARRIVED);
    Send(ID_REFRESH_SETTING_ARRIVED);
    EXPECT_EQ(frame->GetTitle(), "Zandrel - Patio");
    // The reloads are counted while the loop runs, so they may arrive as queued events.
    PumpUntil([&] { return zonesReloads == 1 && pageReloads == 1; }, 1000);
    EXPECT_EQ(zonesReloads, 1);
    EXPECT_EQ(pageReloads, 1);
    // Both handlers are locals and end before TearDown destroys the frame, so the frame must not
    // keep their addresses.
    frame->SetZonesDialog(nullptr);
    frame->SetSetupPage(nullptr);

    app.SelectCurrentZone("Hall");
    Send(ID_ZONE_CHOSEN);
    EXPECT_EQ(frame->GetTitle(), "Zandrel - Hall");
}

TEST_F(MainFrameTest, PlayTickReachesTheTransportView)
{
    Build();
    PostWindowMessage(frame, UM_PLAY_TICK);
    PostWindowMessage(frame, WM_HIBERNATE_MSG); // drops the library's tracks; nothing to see here
    PostWindowMessage(frame, UM_PLAY_TICK);
    // Posted messages arrive in order, so the second tick also shows that the loop went on after
    // the message between them.
    EXPECT_TRUE(PumpUntil([&] { return log.size() == 2; }, 1000));
    EXPECT_EQ(log, (CallLog{"transport.OnTick", "transport.OnTick"}));
}

TEST_F(MainFrameTest, NewSkinWhileMaximisedKeepsRowsCollapsedUntilRestored)
{
    Build();
    Send(ID_PLAYLIST_TOGGLE);
    // The hooks see these new heights when the next skin is loaded.
    mainHeight = 120;
    eqHeight = 60;
    app.m_strSkin = "Night";
    log.clear();
    Send(ID_SKIN_CHOSEN);
    // The skin is loaded before any pane applies it, and the selected row is shown last, after the
    // tools have their new look.
    EXPECT_EQ(log, (CallLog{"LoadSkin Night", "playlists.ApplySkin", "playlist.ApplySkin", "editor.ApplySkin",
                            "transport.ApplySkin", "equalizer.ApplySkin", "tools.ApplySkin",
                            "editorTools.ApplySkin", "playlist.ShowSelectedRow"}));
    // The flag is cleared although the rows stay collapsed, so it takes two toggles to restore
    // them: the first only sets the flag again, the second brings rows of 120 and 60.
    EXPECT_FALSE(frame->IsPlaylistMaximised());
    EXPECT_EQ(frame->GetPlaylistSplitter()->GetRect(), wxRect(0, 0, 240, 268));
    Send(ID_PLAYLIST_TOGGLE); // collapses again: nothing changes on screen
    EXPECT_EQ(frame->GetPlaylistSplitter()->GetRect(), wxRect(0, 0, 240, 268));
    Send(ID_PLAYLIST_TOGGLE);
    EXPECT_EQ(frame->GetMainControl()->GetRect(), wxRect(0, 0, 240, 120));
    EXPECT_EQ(frame->GetEqualizer()->GetRect(), wxRect(0, 120, 240, 60));
}

TEST_F(MainFrameTest, ModalWindowsSuspendFullScreen)
{
    Build();
    // Both start as the opposite of what the first window should see, so a hook that never ran
    // fails the test.
    bool modeDuring = true, screenDuring = false;
    // A copy of the hooks in use with only the three modal ones replaced, so the recorders stay in
    // place.
    CFrameHooks changed = FrameHooks();
    // Runs where the modal window would and samples two things: the frame's own mode flag and the
    // real full-screen state of the wxWidgets window.
    changed.runSkins = [&](CMainFrame& f) { modeDuring = f.IsFullScreenMode(); screenDuring = f.IsFullScreen(); };
    changed.runZones = changed.runSkins;
    changed.runSettings = changed.runSkins;
    ScopedFrameHooks scoped(changed);

    Send(MenuIdFor(ID_FULL_SCREEN));
    EXPECT_TRUE(frame->IsFullScreenMode());
    EXPECT_TRUE(frame->IsFullScreen());
    EXPECT_TRUE(frame->IsMenuItemChecked(ID_FULL_SCREEN));

    for (int command : {ID_SKINS, ID_ZONES}) {
        Send(command);
        EXPECT_FALSE(modeDuring);
        EXPECT_TRUE(screenDuring); // only suspended: the task bar stays hidden
        EXPECT_TRUE(frame->IsFullScreenMode());
    }
    Send(ID_SETTINGS);
    EXPECT_FALSE(modeDuring);
    EXPECT_FALSE(screenDuring); // left for the sheet
    // Both are back once the sheet has closed, without a further command.
    EXPECT_TRUE(frame->IsFullScreenMode());
    EXPECT_TRUE(frame->IsFullScreen());

    Send(ID_FULL_SCREEN);
    EXPECT_FALSE(frame->IsFullScreenMode());
    EXPECT_FALSE(frame->IsMenuItemChecked(ID_FULL_SCREEN));
}

TEST(FullScreenDecisions, RefitOnceAfterASizeChange)
{
    bool refitting = false;
    // The flag is passed by reference and carries the state from call to call: the first call sets
    // it, the second finds it set and clears it, so the third fits again. Without it every fitting
    // would cause the next.
    EXPECT_TRUE(RefitAfterSize(true, refitting));  // a size change: fit again
    EXPECT_FALSE(RefitAfterSize(true, refitting)); // the size change the fitting caused
    EXPECT_TRUE(RefitAfterSize(true, refitting));
    refitting = true;
    // With a false first argument nothing is fitted, but a flag left set is still cleared, so it
    // cannot swallow a later size change.
    EXPECT_FALSE(RefitAfterSize(false, refitting));
    EXPECT_FALSE(refitting);
}

TEST(FullScreenDecisions, ReturningToTheWindowEndsFullScreen)
{
    // The only combination that ends full screen: the mode is on, the window is being activated,
    // not by a tap, and it was left before. Each line below flips one of these four and gets
    // false.
    EXPECT_TRUE(LeaveFullScreenOnActivate(true, true, false, true));
    EXPECT_FALSE(LeaveFullScreenOnActivate(true, true, true, true));   // a tap
    EXPECT_FALSE(LeaveFullScreenOnActivate(true, false, false, true)); // deactivation
    EXPECT_FALSE(LeaveFullScreenOnActivate(true, true, false, false)); // never left the window
    EXPECT_FALSE(LeaveFullScreenOnActivate(false, true, false, true));
}

TEST_F(MainFrameTest, ActivationAfterSwitchingAwayEndsFullScreen)
{
    Build();
    Send(ID_FULL_SCREEN);
    // Reason_Unknown stands for an activation without the mouse; one with the mouse would count as
    // a tap.
    wxActivateEvent focusIn(wxEVT_ACTIVATE, true, 0, wxActivateEvent::Reason_Unknown);
    frame->ProcessWindowEvent(focusIn); // no switch away yet
    EXPECT_TRUE(frame->IsFullScreenMode());
    // The frame remembers this deactivation, which makes the same activation event that did
    // nothing before end the mode now.
    wxActivateEvent away(wxEVT_ACTIVATE, false);
    frame->ProcessWindowEvent(away);
    wxActivateEvent back(wxEVT_ACTIVATE, true, 0, wxActivateEvent::Reason_Unknown);
    frame->ProcessWindowEvent(back);
    EXPECT_FALSE(frame->IsFullScreenMode());
}

TEST_F(MainFrameTest, ClosingWritesTheButtonsAndTheEqualizerRow)
{
    Build();
    EXPECT_FALSE(std::filesystem::exists(path)); // nothing written before
    // Every key gets a different value, so that mixed-up names would show, and the first gets -1
    // to prove that a negative number survives the file.
    for (int key = 0; key < BUTTON_COUNT; ++key)
        frame->SetButtonAction(key, key == 0 ? -1 : key + 1);
    Send(ID_SHOW_EQ);
    frame->SetCtrlLatched(true);
    Send(ID_APP_EXIT);
    // The values are compared only after the frame is gone, since closing is what writes them.
    ASSERT_TRUE(PumpUntil([&] { return destroyed; }, 2000));
    // The document outlives the frame here and must not keep a pointer to it.
    EXPECT_EQ(doc->GetFrame(), nullptr);
    // A second store reads the file afresh, so the checks are about what is on disk. The default
    // 99 is none of the expected values and gives away a missing entry.
    CSettingsStore again(path);
    for (int key = 0; key < BUTTON_COUNT; ++key)
        EXPECT_EQ(again.ReadInt("Btns", BUTTON_SETTINGS[key].name, 99), key == 0 ? -1 : key + 1)
            << BUTTON_SETTINGS[key].name;
    EXPECT_EQ(again.ReadInt("Clrs", "ShowEQ", 99), 0);
}

} // namespace
