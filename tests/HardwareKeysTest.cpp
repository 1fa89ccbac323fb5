// The hardware keys: which key messages are taken and what each action does on each screen (plain
// decisions), then the real main frame with recording panes, fed key events as the toolkit
// delivers them and real key presses through the X server.
#include "app/CMainFrame.h"
#include "app/CRemSplitterWnd.h"
#include "app/CSettingsStore.h"
#include "app/DesktopKeys.h"
#include "app/HardwareKeys.h"
#include "base/CommandIds.h"
#include "link/CZandrelDoc.h"
#include "skin/ControlIds.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/Pump.h"
#include "tests/support/RecordingPanes.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

TEST(HardwareKeyTable, ActionsKeysAndCodes)
{
    EXPECT_EQ(std::vector<std::string>(ACTION_NAMES.begin(), ACTION_NAMES.end()),
              (std::vector<std::string>{"<none>", "Rewind", "Play", "Pause", "Stop", "Forward", "Volume Up",
                                        "Volume Down", "Move Up in the List", "Move Down in the List",
                                        "Select List Item", "Fast Forward 5 Secs", "Fast Rewind 5 Secs",
                                        "Connect/Disconnect"}));
    struct Row
    {
        const char* label;
        int labelId, listId, code;
    };
    const Row rows[KEY_COUNT] = {
        {"App Button 1", 1063, 1072, WXK_F1}, {"App Button 2", 1064, 1073, WXK_F2},
        {"App Button 3", 1065, 1074, WXK_F3}, {"App Button 4", 1066, 1075, WXK_F4},
        {"Up", 1067, 1076, WXK_UP},           {"Down", 1068, 1077, WXK_DOWN},
        {"Left", 1069, 1078, WXK_LEFT},       {"Right", 1070, 1079, WXK_RIGHT},
        {"Select", 1071, 1080, WXK_RETURN},
    };
    for (int key = 0; key < KEY_COUNT; ++key) {
        EXPECT_STREQ(KeyInfo(key).label, rows[key].label);
        EXPECT_EQ(KeyInfo(key).labelId, rows[key].labelId);
        EXPECT_EQ(KeyInfo(key).listId, rows[key].listId);
        EXPECT_EQ(KeyForCode(rows[key].code), key);
    }
    for (int other : {int(WXK_F5), int(WXK_NUMPAD_ENTER), int(WXK_SPACE), int('A'), int(WXK_ESCAPE)})
        EXPECT_EQ(KeyForCode(other), -1) << other;
}

TEST(HardwareKeyDecisions, WhichMessagesAreTakenAndWhatRuns)
{
    struct Case
    {
        int key, action;
        bool keyDown;
        bool taken, down, up;
    };
    const Case cases[] = {
        {KEY_UP, ACTION_MOVE_UP, true, true, true, false},     // pad: press runs the key-down action
        {KEY_UP, ACTION_MOVE_UP, false, true, false, true},    // release the key-up action
        {KEY_SELECT, ACTION_SELECT, true, true, true, false},
        {KEY_SELECT, ACTION_SELECT, false, true, false, true},
        {KEY_APP1, ACTION_PLAY, true, true, true, true},       // a button runs both, press and release
        {KEY_APP4, ACTION_VOLUME_UP, false, true, true, true},
        {KEY_RIGHT, ACTION_NONE, true, false, false, false},   // "<none>": the window gets the key
        {KEY_RIGHT, -1, false, false, false, false},
        {KEY_APP2, -1, true, false, false, false},
        {KEY_APP2, 42, true, false, false, false},             // a damaged setting runs nothing
        {KEY_DOWN, -7, true, false, false, false},
        {-1, ACTION_PLAY, true, false, false, false},          // any other key
    };
    for (const Case& c : cases) {
        const KeyDispatch d = DispatchKey(c.key, c.action, c.keyDown);
        EXPECT_EQ(d.taken, c.taken) << c.key << "/" << c.action << "/" << c.keyDown;
        EXPECT_EQ(d.runDown, c.down) << c.key << "/" << c.action << "/" << c.keyDown;
        EXPECT_EQ(d.runUp, c.up) << c.key << "/" << c.action << "/" << c.keyDown;
    }
}

TEST(HardwareKeyDecisions, KeyDownEffectsOnEachScreen)
{
    using E = KeyEffect;
    struct Case
    {
        int action;
        Screen screen;
        KeyEffect effect;
        int command;
    };
    const Case cases[] = {
        {ACTION_VOLUME_UP, Screen::Playlists, E::VolumeUp, 0},
        {ACTION_VOLUME_DOWN, Screen::Maker, E::VolumeDown, 0},
        {ACTION_MOVE_UP, Screen::Main, E::PlaylistPrevious, 0},
        {ACTION_MOVE_UP, Screen::Playlists, E::PlaylistsPrevious, 0},
        {ACTION_MOVE_UP, Screen::Maker, E::EditorToolBarUp, 1048},
        {ACTION_MOVE_DOWN, Screen::Main, E::PlaylistNext, 0},
        {ACTION_MOVE_DOWN, Screen::Playlists, E::PlaylistsNext, 0},
        {ACTION_MOVE_DOWN, Screen::Maker, E::EditorToolBarDown, 1049},
        {ACTION_SELECT, Screen::Main, E::PlaylistActivate, 0},
        {ACTION_SELECT, Screen::Maker, E::PlaylistActivate, 0}, // the current playlist, off screen
        {ACTION_SELECT, Screen::Playlists, E::PlaylistsActivate, 0},
        {ACTION_FAST_FORWARD_5S, Screen::Main, E::TransportCommand, TransportIds::FastForward5s},
        {ACTION_FAST_REWIND_5S, Screen::Maker, E::TransportCommand, TransportIds::FastRewind5s},
        {ACTION_PLAY, Screen::Main, E::None, 0}, // key-up actions do nothing on press
        {ACTION_CONNECT_DISCONNECT, Screen::Main, E::None, 0},
        {ACTION_NONE, Screen::Main, E::None, 0},
    };
    for (const Case& c : cases) {
        const KeyDecision d = KeyDownEffect(c.action, c.screen);
        EXPECT_EQ(d.effect, c.effect) << c.action << "/" << int(c.screen);
        EXPECT_EQ(d.command, c.command) << c.action << "/" << int(c.screen);
    }
}

TEST(HardwareKeyDecisions, KeyUpEffectsOnEachScreen)
{
    using E = KeyEffect;
    struct Case
    {
        int action;
        Screen screen;
        bool connected;
        KeyEffect effect;
        int command;
    };
    const Case cases[] = {
        {ACTION_REWIND, Screen::Main, false, E::TransportCommand, TransportIds::Rewind},
        {ACTION_PLAY, Screen::Playlists, false, E::TransportCommand, TransportIds::Play},
        {ACTION_PAUSE, Screen::Maker, true, E::TransportCommand, TransportIds::Pause},
        {ACTION_STOP, Screen::Main, true, E::TransportCommand, TransportIds::Stop},
        {ACTION_FORWARD, Screen::Main, true, E::TransportCommand, TransportIds::Forward},
        {ACTION_SELECT, Screen::Playlists, true, E::LoadList, 0},
        {ACTION_SELECT, Screen::Playlists, false, E::None, 0}, // nothing is loaded while disconnected
        {ACTION_SELECT, Screen::Main, true, E::None, 0},
        {ACTION_SELECT, Screen::Maker, true, E::None, 0},
        {ACTION_CONNECT_DISCONNECT, Screen::Main, true, E::FrameCommand, ID_DISCONNECT},
        {ACTION_CONNECT_DISCONNECT, Screen::Maker, false, E::FrameCommand, ID_CONNECT},
        {ACTION_VOLUME_UP, Screen::Main, true, E::None, 0}, // key-down actions do nothing on release
        {ACTION_MOVE_UP, Screen::Main, true, E::None, 0},
        {ACTION_FAST_FORWARD_5S, Screen::Main, true, E::None, 0},
    };
    for (const Case& c : cases) {
        const KeyDecision d = KeyUpEffect(c.action, c.screen, c.connected);
        EXPECT_EQ(d.effect, c.effect) << c.action << "/" << int(c.screen) << "/" << c.connected;
        EXPECT_EQ(d.command, c.command) << c.action << "/" << int(c.screen) << "/" << c.connected;
    }
}

// The real main frame with recording panes.
class HardwareKeysInTheFrame : public ::testing::Test
{
protected:
    void Build(const std::string& settingsText = "")
    {
        if (!settingsText.empty())
            WriteFileBytes(path, settingsText);
        store = std::make_unique<CSettingsStore>(path);
        app.m_strSkin = "Default_Skin";
        doc = std::make_unique<CZandrelDoc>(app);
        frame = new CMainFrame(*doc, app, *store);
        ASSERT_TRUE(frame->Create());
        frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
            destroyed |= e.GetEventObject() == frame;
            e.Skip();
        });
        doc->SetFrame(frame);
        frame->Show();
        PumpFor(20);
        // Key events the list itself receives are recorded: they show what was not taken.
        frame->GetPlaylistControl()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
            log.push_back("playlist.key " + std::to_string(e.GetKeyCode()));
        });
        log.clear();
    }
    void TearDown() override
    {
        if (frame && !destroyed) {
            frame->Destroy();
            PumpUntil([this] { return destroyed; }, 2000);
        }
    }

    // A key message as the toolkit delivers it to the focused window `target` (the list by
    // default): a press comes as the top-level window's char hook and then, if nobody took it,
    // the window's key-down; a release as key-up. Returns whether the window saw it.
    bool Deliver(wxEventType type, int keyCode, wxWindow* target = nullptr)
    {
        if (!target)
            target = frame->GetPlaylistControl();
        if (type == wxEVT_KEY_DOWN) {
            wxKeyEvent hook(wxEVT_CHAR_HOOK);
            hook.m_keyCode = keyCode;
            hook.SetEventObject(target);
            if (target->ProcessWindowEvent(hook) && !hook.IsNextEventAllowed())
                return false;
        }
        const size_t before = log.size();
        wxKeyEvent event(type);
        event.m_keyCode = keyCode;
        event.SetEventObject(target);
        target->ProcessWindowEvent(event);
        return std::count_if(log.begin() + static_cast<long>(before), log.end(),
                             [](const std::string& s) { return s.rfind("playlist.key", 0) == 0; }) > 0;
    }
    void Press(int keyCode) { Deliver(wxEVT_KEY_DOWN, keyCode); }
    void Release(int keyCode) { Deliver(wxEVT_KEY_UP, keyCode); }
    void Tap(int keyCode)
    {
        Press(keyCode);
        Release(keyCode);
    }
    // The log once the posted commands have arrived.
    CallLog Settled()
    {
        PumpFor(30);
        return log;
    }
    void SendCommand(int command)
    {
        wxCommandEvent event(wxEVT_MENU, command);
        frame->ProcessWindowEvent(event);
    }

    TempDir dir;
    std::string path = dir / "Zandrel.conf";
    CAppSettings app;
    CallLog log;
    int mainHeight = 100;
    int eqHeight = 75;
    ScopedFrameHooks hooks{RecordingHooks(log, mainHeight, eqHeight)};
    std::unique_ptr<CSettingsStore> store;
    std::unique_ptr<CZandrelDoc> doc;
    CMainFrame* frame = nullptr;
    bool destroyed = false;
};

TEST_F(HardwareKeysInTheFrame, DefaultsMoveInTheListAndStepTheVolume)
{
    Build();
    const std::vector<std::pair<int, CallLog>> cases = {
        {WXK_UP, {"playlist.SelectPrevious"}},
        {WXK_DOWN, {"playlist.SelectNext"}},
        {WXK_LEFT, {"transport.VolumeDown"}},
        {WXK_RIGHT, {"transport.VolumeUp"}},
        {WXK_RETURN, {"playlist.ActivateFocused"}}, // select on press; nothing to load on the main screen
        {WXK_F1, {"playlist.key " + std::to_string(WXK_F1)}}, // unassigned buttons reach the list
    };
    for (const auto& [code, expected] : cases) {
        log.clear();
        Tap(code);
        EXPECT_EQ(Settled(), expected) << code;
    }
    for (int key = 0; key < KEY_COUNT; ++key)
        EXPECT_EQ(frame->IsHotKeyRegistered(key), key >= KEY_UP) << key;
}

TEST_F(HardwareKeysInTheFrame, HeldKeyRepeatsItsKeyDownActionOnly)
{
    Build();
    for (int i = 0; i < 4; ++i)
        Press(WXK_RIGHT); // the platform's key repeat
    Release(WXK_RIGHT);
    EXPECT_EQ(Settled(), CallLog(4, "transport.VolumeUp"));
}

TEST_F(HardwareKeysInTheFrame, ApplicationButtonsRunOnPressAndOnRelease)
{
    Build("[Btns]\nbtn1=2\nbtn2=6\nbtn3=11\nbtn4=12\n");
    const std::vector<std::pair<int, CallLog>> cases = {
        {WXK_F1, CallLog(2, "transport.command 1004")}, // "Play" is posted twice
        {WXK_F2, CallLog(2, "transport.VolumeUp")},     // two steps
        {WXK_F3, CallLog(2, "transport.command 1082")},
        {WXK_F4, CallLog(2, "transport.command 1081")},
    };
    for (const auto& [code, expected] : cases) {
        log.clear();
        Tap(code);
        EXPECT_EQ(Settled(), expected) << code;
    }
}

TEST_F(HardwareKeysInTheFrame, TransportActionsOnReleaseOfAPadKey)
{
    Build("[Btns]\nbtnUp=1\nbtnDwn=3\nbtnLft=4\nbtnRgt=5\n");
    const std::vector<std::pair<int, int>> cases = {
        {WXK_UP, TransportIds::Rewind}, {WXK_DOWN, TransportIds::Pause},
        {WXK_LEFT, TransportIds::Stop}, {WXK_RIGHT, TransportIds::Forward}};
    for (const auto& [code, command] : cases) {
        log.clear();
        Press(code);
        Press(code);
        EXPECT_EQ(Settled(), CallLog{}) << code; // nothing on press, nor on its repeats
        Release(code);
        EXPECT_EQ(Settled(), CallLog{"transport.command " + std::to_string(command)}) << code;
    }
}

TEST_F(HardwareKeysInTheFrame, KeysWithoutAnActionReachTheFocusedWindowUnchanged)
{
    Build("[Btns]\nbtnUp=0\nbtnDwn=-1\nbtnLft=42\nbtnRgt=-3\n");
    for (int code : {WXK_UP, WXK_DOWN, WXK_LEFT, WXK_RIGHT}) {
        EXPECT_TRUE(Deliver(wxEVT_KEY_DOWN, code)) << code;
        Release(code);
    }
    EXPECT_EQ(Settled(), (CallLog{"playlist.key " + std::to_string(WXK_UP), "playlist.key " + std::to_string(WXK_DOWN),
                                  "playlist.key " + std::to_string(WXK_LEFT),
                                  "playlist.key " + std::to_string(WXK_RIGHT)}));
    EXPECT_FALSE(frame->IsHotKeyRegistered(KEY_UP));
    EXPECT_FALSE(frame->IsHotKeyRegistered(KEY_DOWN));
    // A damaged value is kept as it was read, for the file to keep.
    EXPECT_EQ(frame->GetButtonAction(KEY_LEFT), 42);
}

TEST_F(HardwareKeysInTheFrame, ListKeysFollowTheScreen)
{
    Build();
    SendCommand(ID_SHOW_PLAYLISTS);
    log.clear();
    Tap(WXK_UP);
    Tap(WXK_DOWN);
    Tap(WXK_RETURN); // selects; not connected, so nothing is loaded
    EXPECT_EQ(Settled(), (CallLog{"playlists.SelectPrevious", "playlists.SelectNext", "playlists.ActivateFocused"}));

    SendCommand(ID_SHOW_MEDIA_LIBRARY);
    log.clear();
    Tap(WXK_UP);
    Tap(WXK_DOWN);
    EXPECT_EQ(Settled(), (CallLog{"editorTools.command 1048", "editorTools.command 1049"}));
    log.clear();
    Tap(WXK_RETURN); // the current playlist, not on screen
    EXPECT_EQ(Settled(), (CallLog{"playlist.ActivateFocused"}));
}

TEST_F(HardwareKeysInTheFrame, SelectOnTheSavedPlaylistsLoadsOnReleaseWhileConnected)
{
    TestPeer peer;
    app.m_strServer = "127.0.0.1";
    app.m_nPort = peer.Port();
    Build();
    doc->OnConnect();
    ASSERT_TRUE(doc->IsConnected());
    SendCommand(ID_SHOW_PLAYLISTS);
    log.clear();
    Press(WXK_RETURN);
    EXPECT_EQ(Settled(), (CallLog{"playlists.ActivateFocused"}));
    Release(WXK_RETURN);
    // "Load into Playlist": the current playlist is emptied (no automatic refresh), the main
    // screen comes back and the chosen list is sent for.
    const CallLog after = Settled();
    ASSERT_GE(after.size(), 3u);
    EXPECT_EQ(after[1], "playlist.RemoveAllRows");
    EXPECT_EQ(after.back(), "playlists.SendSelected 0");
    EXPECT_EQ(frame->GetScreen(), Screen::Main);
}

TEST_F(HardwareKeysInTheFrame, ConnectDisconnectKeyFollowsTheConnection)
{
    MessageBoxRecorder boxes;
    TestPeer peer;
    app.m_strServer = "127.0.0.1";
    app.m_nPort = peer.Port();
    Build("[Btns]\nbtn3=13\n");
    Press(WXK_F3); // press and release both run it: connect...
    ASSERT_TRUE(PumpUntil([&] { return doc->IsConnected(); }));
    Release(WXK_F3); // ...then disconnect, as the connection is up by now
    ASSERT_TRUE(PumpUntil([&] { return !doc->IsConnected(); }));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(HardwareKeysInTheFrame, OnlyTheFramesOwnWindowsAreFiltered)
{
    Build();
    // A dialog of the program is a window of its own: its keys are its own.
    wxDialog dialog(frame, wxID_ANY, "Other");
    auto* edit = new wxTextCtrl(&dialog, wxID_ANY);
    int seen = 0;
    edit->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) { ++seen; e.Skip(); });
    wxKeyEvent down(wxEVT_KEY_DOWN);
    down.m_keyCode = WXK_RIGHT;
    down.SetEventObject(edit);
    edit->ProcessWindowEvent(down);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(Settled(), CallLog{});
    // Nested children of the frame are filtered like the frame itself.
    Deliver(wxEVT_KEY_DOWN, WXK_RIGHT, frame->GetMainSplitter());
    Deliver(wxEVT_KEY_DOWN, WXK_RIGHT, frame);
    EXPECT_EQ(Settled(), CallLog(2, "transport.VolumeUp"));
}

TEST_F(HardwareKeysInTheFrame, ClosingUnregistersEveryHotKeyAndWritesTheActions)
{
    Build("[Btns]\nbtn1=2\n");
    EXPECT_TRUE(frame->IsHotKeyRegistered(KEY_APP1));
    SendCommand(ID_APP_EXIT); // the window itself goes at the next idle time
    ASSERT_FALSE(destroyed);
    for (int key = 0; key < KEY_COUNT; ++key)
        EXPECT_FALSE(frame->IsHotKeyRegistered(key)) << key;
    ASSERT_TRUE(PumpUntil([&] { return destroyed; }, 2000));
    EXPECT_EQ(CSettingsStore(path).ReadInt("Btns", "btn1", 0), 2);
}

// Real key presses through the X server's test extension: the way a user's key arrives.
class RealKeyPresses : public HardwareKeysInTheFrame
{
protected:
    // Puts the pointer over the frame: without a window manager the window under the pointer
    // gets the keys.
    void Focus()
    {
        frame->Raise();
        frame->GetPlaylistControl()->SetFocus();
        sim.MouseMove(frame->GetScreenPosition() + wxPoint(120, 200));
        PumpFor(100);
    }
    wxUIActionSimulator sim;
};

TEST_F(RealKeyPresses, ButtonsAndPadReachTheirActions)
{
    Build("[Btns]\nbtn1=2\nbtnUp=0\n");
    Focus();
    sim.Char(WXK_F1);
    ASSERT_TRUE(PumpUntil([&] { return log.size() >= 2; }, 2000));
    EXPECT_EQ(Settled(), (CallLog{"transport.command 1004", "transport.command 1004"}));

    // Held down, the key repeats as the X server's key repeat sends it again: one step each.
    log.clear();
    sim.KeyDown(WXK_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return log.size() >= 3; }, 5000));
    sim.KeyUp(WXK_RIGHT);
    const CallLog held = Settled();
    EXPECT_GE(held.size(), 3u);
    EXPECT_EQ(held, CallLog(held.size(), "transport.VolumeUp"));
    PumpFor(200);
    EXPECT_EQ(log.size(), held.size()); // nothing on release, and the repeats stop

    log.clear();
    sim.Char(WXK_UP); // "<none>": the list sees it
    ASSERT_TRUE(PumpUntil([&] { return !log.empty(); }, 2000));
    EXPECT_EQ(Settled(), CallLog{"playlist.key " + std::to_string(WXK_UP)});
}

} // namespace

TEST(DesktopKeys, WhatEachKeyDoesOnEachScreen)
{
    struct Case
    {
        int key, modifiers;
        Screen screen;
        bool fullScreen, tools, dragging;
        DesktopKey expected;
    };
    const Case cases[] = {
        {WXK_ESCAPE, wxMOD_NONE, Screen::Main, true, false, false, DesktopKey::LeaveFullScreen},
        {WXK_ESCAPE, wxMOD_NONE, Screen::Main, false, false, false, DesktopKey::None},
        {WXK_ESCAPE, wxMOD_NONE, Screen::Maker, true, false, true, DesktopKey::None}, // ends the drag
        {WXK_F11, wxMOD_NONE, Screen::Playlists, false, false, false, DesktopKey::ToggleFullScreen},
        {WXK_F11, wxMOD_NONE, Screen::Main, true, false, false, DesktopKey::ToggleFullScreen},
        {WXK_SPACE, wxMOD_NONE, Screen::Maker, false, false, false, DesktopKey::PlayPause},
        {WXK_SPACE, wxMOD_CONTROL, Screen::Main, false, false, false, DesktopKey::None},
        {WXK_DELETE, wxMOD_NONE, Screen::Maker, false, false, false, DesktopKey::RemoveRows},
        {WXK_NUMPAD_DELETE, wxMOD_NONE, Screen::Maker, false, false, false, DesktopKey::RemoveRows},
        {WXK_DELETE, wxMOD_NONE, Screen::Main, false, true, false, DesktopKey::RemoveRows},
        {WXK_DELETE, wxMOD_NONE, Screen::Main, false, false, false, DesktopKey::None}, // tools off
        {WXK_DELETE, wxMOD_NONE, Screen::Playlists, false, true, false, DesktopKey::None},
        {WXK_DELETE, wxMOD_SHIFT, Screen::Maker, false, false, false, DesktopKey::None},
        {'a', wxMOD_NONE, Screen::Main, true, true, false, DesktopKey::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopKeyFor(c.key, c.modifiers, c.screen, c.fullScreen, c.tools, c.dragging), c.expected)
            << c.key << " " << c.modifiers << " " << int(c.screen);
}
