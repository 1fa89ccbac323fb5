// The settings sheet: the recent-server list, the number fields and the enable rules as plain
// decisions; then the sheet opened by "Settings..." in the real main frame and driven through the
// toolkit's modal test hook, against a socket peer and the stand-in server.
#include "app/CHardwarePage.h"
#include "app/CMainFrame.h"
#include "app/CRemPropertySheet.h"
#include "app/CSettingsStore.h"
#include "app/CSetupDlg.h"
#include "app/CZandrelApp.h"
#include "app/HardwareKeys.h"
#include "app/SettingNames.h"
#include "app/SettingsDecisions.h"
#include "base/CommandIds.h"
#include "link/MsgCodes.h"
#include "skin/MainControl.h"
#include "skin/CSkinnedSlider.h"
#include "tests/support/ExpectSheet.h"
#include "tests/support/MainFrameRig.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/PeerRecords.h"
#include "tests/support/Pump.h"
#include "tests/support/ServerRunner.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>


namespace {

// The cast yields null if page 0 is of another type, so these two helpers depend on the order in
// which the sheet adds its pages: connection first, buttons second.
CSetupDlg& SetupPage(CRemPropertySheet& sheet)
{
    return *dynamic_cast<CSetupDlg*>(sheet.GetBookCtrl()->GetPage(0));
}
CHardwarePage& ButtonsPage(CRemPropertySheet& sheet)
{
    return *dynamic_cast<CHardwarePage*>(sheet.GetBookCtrl()->GetPage(1));
}

// Presses OK as a user would: OK when the sheet takes it, otherwise what `refused` answers.
int PressOk(CRemPropertySheet& sheet, int refused = wxID_CANCEL)
{
    // When the sheet refuses, the hook still has to return some result to end the modal call, and
    // the caller chooses it through `refused`.
    return sheet.TryOk() ? wxID_OK : refused;
}

// SetSelection changes the list without sending an event, so the event a user would cause is built
// by hand. ProcessEvent runs the handlers before it returns, and the effect can be checked on the
// next line.
void Choose(wxChoice& list, int index)
{
    list.SetSelection(index);
    wxCommandEvent event(wxEVT_CHOICE, list.GetId());
    event.SetEventObject(&list);
    event.SetInt(index);
    list.GetEventHandler()->ProcessEvent(event);
}

void Click(wxCheckBox& box)
{
    // SetValue sends no event either, so the box is flipped first and the event then carries the
    // new state.
    box.SetValue(!box.GetValue());
    wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
    event.SetEventObject(&box);
    event.SetInt(box.GetValue());
    box.GetEventHandler()->ProcessEvent(event);
}

TEST(RecentServers, ConfirmedServerComesFirstUnlessListed)
{
    // The list has exactly four places. The defaults fill three and leave the fourth empty, which
    // makes the empty text a listed entry.
    const RecentServers defaults{"desktop", "mediapc.local", "192.168.0.2", ""};
    const RecentServers full{"a", "b", "c", "d"};
    struct Case
    {
        const char* name;
        RecentServers list;
        const char* typed;
        std::optional<RecentServers> expected;
    };
    // std::nullopt means that the list needs no change, because the typed text is already in it at
    // some place. Otherwise the text goes to the front, the rest move down by one and the fourth
    // drops out. The comparison is exact, so "Desktop" and "a " count as new.
    const Case cases[] = {
        {"third entry keeps the order", defaults, "192.168.0.2", std::nullopt},
        {"first entry", defaults, "desktop", std::nullopt},
        {"new name first, the fourth dropped", full, "e", RecentServers{"e", "a", "b", "c"}},
        {"letter case makes it new", defaults, "Desktop", RecentServers{"Desktop", "desktop", "mediapc.local", "192.168.0.2"}},
        {"empty field equals the empty fourth", defaults, "", std::nullopt},
        {"empty field is new in a full list", full, "", RecentServers{"", "a", "b", "c"}},
        {"spaces count", full, "a ", RecentServers{"a ", "a", "b", "c"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateRecentServers(c.list, c.typed), c.expected) << c.name;
}

TEST(NumberFields, RangeAndFormChecks)
{
    struct Case
    {
        const char* text;
        int min, max;
        IntField result;
        int value;
    };
    // Blanks around the number and a plus sign are accepted, a blank inside it is not. Twenty
    // nines are still a number, only too large for any integer type, so they count as out of range
    // and not as malformed. The last column matters only in the rows that are accepted.
    const Case cases[] = {
        {"706", 1, 65535, IntField::Ok, 706},
        {"1", 1, 65535, IntField::Ok, 1},
        {"65535", 1, 65535, IntField::Ok, 65535},
        {" 80 ", 1, 65535, IntField::Ok, 80},
        {"+80", 1, 65535, IntField::Ok, 80},
        {"0", 1, 65535, IntField::OutOfRange, 0},
        {"65536", 1, 65535, IntField::OutOfRange, 0},
        {"-1", 1, 65535, IntField::OutOfRange, 0},
        {"99999999999999999999", 1, 65535, IntField::OutOfRange, 0},
        {"70a", 1, 65535, IntField::NotANumber, 0},
        {"", 1, 65535, IntField::NotANumber, 0},
        {"-", 1, 65535, IntField::NotANumber, 0},
        {"7 0", 1, 65535, IntField::NotANumber, 0},
        {"0x50", 1, 65535, IntField::NotANumber, 0},
        {"100", 100, 600000, IntField::Ok, 100},
        {"600000", 100, 600000, IntField::Ok, 600000},
        {"99", 100, 600000, IntField::OutOfRange, 0},
        {"600001", 100, 600000, IntField::OutOfRange, 0},
    };
    for (const Case& c : cases) {
        int value = 0;
        EXPECT_EQ(ParseIntField(c.text, c.min, c.max, value), c.result) << c.text;
        // A refused text promises nothing about the output value, so it is compared only after
        // success.
        if (c.result == IntField::Ok) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    EXPECT_EQ(IntFieldMessage(IntField::NotANumber, 1, 65535), "Please enter an integer.");
    EXPECT_EQ(IntFieldMessage(IntField::OutOfRange, 1, 65535), "Please enter an integer between 1 and 65535.");
    EXPECT_EQ(IntFieldMessage(IntField::OutOfRange, 100, 600000), "Please enter an integer between 100 and 600000.");
}

TEST(ConnectionPageDecisions, RefreshControlsAndIdentification)
{
    // The first argument says whether there is a connection, the second whether refreshing is on.
    // Without a connection everything is off, whatever the second says; with one, only the
    // interval field depends on the refresh setting.
    const RefreshEnable off = RefreshControlsEnabled(false, true);
    EXPECT_FALSE(off.checkBox || off.labels || off.interval);
    const RefreshEnable noRefresh = RefreshControlsEnabled(true, false);
    EXPECT_TRUE(noRefresh.checkBox && noRefresh.labels);
    EXPECT_FALSE(noRefresh.interval);
    EXPECT_TRUE(RefreshControlsEnabled(true, true).interval);

    // Only the first address is shown, even if the host has several. With no name or no address
    // the fixed text takes the place of the whole line.
    EXPECT_EQ(FormatClientIdentification("handheld.lan", {{192, 168, 0, 7}, {10, 0, 0, 1}}),
              "handheld.lan --> 192.168.0.7\n");
    EXPECT_EQ(FormatClientIdentification("box", {{127, 0, 1, 1}}), "box --> 127.0.1.1\n"); // loopback too
    EXPECT_EQ(FormatClientIdentification("box", {}), "Hostname Unavailable");
    EXPECT_EQ(FormatClientIdentification("", {{10, 0, 0, 1}}), "Hostname Unavailable");
    // The result depends on the machine the test runs on, so only its form is checked.
    const wxString own = GetClientIdentification();
    EXPECT_TRUE(own == "Hostname Unavailable" || own.Contains(" --> ")) << own;
}

// The sheet in the real main frame, with a settings file of its own and a peer to connect to.
class SettingsSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // These values go in before the frame is built, and the first test looks for them on the
        // page. The port is taken from the peer, which is already listening when SetUp runs.
        rig.app.m_strServer = "127.0.0.1";
        rig.app.m_nPort = peer.Port();
        rig.app.m_bAutoConnect = true;
        rig.app.m_nRefreshInterval = 2500;
        ASSERT_TRUE(rig.Build());
    }
    void ConnectToPeer()
    {
        // Waits for both ends: the document reports the connection, and the peer has seen the
        // client arrive.
        rig.doc->OnConnect();
        ASSERT_TRUE(rig.doc->IsConnected());
        ASSERT_TRUE(peer.WaitForClient());
    }
    void Open(std::function<int(CRemPropertySheet&)> action)
    {
        bool ran = false;
        // The menu command opens a modal sheet and would block. The hook steps in at that point,
        // runs `action` on the sheet and uses its return value as the result of the dialog.
        wxTEST_DIALOG(Send(ID_SETTINGS), wxExpectModal<CRemPropertySheet>([&](CRemPropertySheet& sheet) {
                          ran = true;
                          return action(sheet);
                      }));
        // The checks inside `action` prove nothing if it never runs, so the call itself is
        // confirmed.
        EXPECT_TRUE(ran);
    }
    void Send(int command)
    {
        wxCommandEvent event(wxEVT_MENU, command);
        rig.frame->ProcessWindowEvent(event);
    }
    std::vector<CMsg> Sent() { return PeerRecords(peer); }
    std::string SettingsFile() const
    {
        // A file that does not exist reads as empty, so comparing before and after also works when
        // nothing has been stored yet.
        return std::filesystem::exists(rig.store.GetPath().utf8_string()) ? ReadFileBytes(rig.store.GetPath().utf8_string())
                                                                            : std::string();
    }

    // Members are destroyed in reverse order. The rig goes first, while the peer it may be
    // connected to and the recorder for message boxes still exist.
    MessageBoxRecorder boxes;
    TestPeer peer;
    MainFrameRig rig;
};

TEST_F(SettingsSheet, OpensOnTheConnectionPageFilledFromTheApplication)
{
    Open([&](CRemPropertySheet& sheet) {
        EXPECT_EQ(sheet.GetTitle(), "Settings...");
        EXPECT_EQ(sheet.GetBookCtrl()->GetPageCount(), 2u);
        EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(0), "Connection");
        EXPECT_EQ(sheet.GetBookCtrl()->GetPageText(1), "Buttons");
        EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 0);
        CSetupDlg& page = SetupPage(sheet);
        EXPECT_EQ(page.GetServerCombo()->GetValue(), "127.0.0.1");
        EXPECT_EQ(page.GetPortEdit()->GetValue(), wxString::Format("%d", peer.Port()));
        EXPECT_EQ(page.GetIntervalEdit()->GetValue(), "2500");
        EXPECT_TRUE(page.GetAutoConnectCheck()->GetValue());
        EXPECT_FALSE(page.GetAutoRefreshCheck()->GetValue());
        // The recent servers with their defaults, the empty fourth included.
        EXPECT_EQ(page.GetServerCombo()->GetStrings(),
                  wxArrayString(4, std::array<wxString, 4>{"desktop", "mediapc.local", "192.168.0.2", ""}.data()));
        // Not connected: every refresh control is disabled.
        EXPECT_FALSE(page.GetAutoRefreshCheck()->IsEnabled());
        EXPECT_FALSE(page.GetIntervalLabel()->IsEnabled());
        EXPECT_FALSE(page.GetIntervalEdit()->IsEnabled());
        EXPECT_FALSE(page.GetAfterInterval()->IsEnabled());
        EXPECT_EQ(page.GetClientIdText()->GetLabel(), GetClientIdentification());
        // The frame knows the page only while the sheet is open. After the sheet closes the
        // pointer must be null again, or a later report from the server would be passed to a
        // destroyed window.
        EXPECT_EQ(rig.frame->GetSetupPage(), &page);
        return wxID_CANCEL;
    });
    EXPECT_EQ(rig.frame->GetSetupPage(), nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SettingsSheet, OkStoresTheConnectionAndTheRecentServers)
{
    Open([&](CRemPropertySheet& sheet) {
        CSetupDlg& page = SetupPage(sheet);
        page.GetServerCombo()->SetValue("mediapc");
        page.GetPortEdit()->SetValue("7070");
        Click(*page.GetAutoConnectCheck());
        return PressOk(sheet);
    });
    EXPECT_EQ(rig.app.m_strServer, "mediapc");
    EXPECT_EQ(rig.app.m_nPort, 7070);
    EXPECT_FALSE(rig.app.m_bAutoConnect);
    // The interval field is disabled without a connection, so OK leaves this value as it was.
    EXPECT_EQ(rig.app.m_nRefreshInterval, 2500);
    // A second store on the same path reads what has reached the file, not what the first one
    // holds in memory.
    CSettingsStore again(rig.store.GetPath());
    EXPECT_EQ(again.ReadString("Cnct", "server", ""), "mediapc");
    EXPECT_EQ(again.ReadInt("Cnct", "port", 0), 7070);
    // The fallback 9 is neither 0 nor 1, so a missing entry cannot pass for a stored "off".
    EXPECT_EQ(again.ReadInt("Cnct", "AutoConn", 9), 0);
    // The new name has pushed the three default names down by one, and the empty fourth entry has
    // dropped out.
    const char* mru[] = {"mediapc", "desktop", "mediapc.local", "192.168.0.2"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(again.ReadString("Cnct", wxString::Format("MRU%d", i + 1), "?"), mru[i]);

    // Next time the list holds the new entry; picking a listed one leaves the order.
    Open([&](CRemPropertySheet& sheet) {
        CSetupDlg& page = SetupPage(sheet);
        EXPECT_EQ(page.GetServerCombo()->GetString(0), "mediapc");
        // This name is already third in the list, so the stored order stays, although the current
        // server does change.
        page.GetServerCombo()->SetValue("mediapc.local");
        return PressOk(sheet);
    });
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CSettingsStore(rig.store.GetPath()).ReadString("Cnct", wxString::Format("MRU%d", i + 1), "?"), mru[i]);
    EXPECT_EQ(rig.app.m_strServer, "mediapc.local");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(SettingsSheet, TheTrackNotificationIsOffUntilTheUserTurnsItOn)
{
    Open([&](CRemPropertySheet& sheet) {
        CSetupDlg& page = SetupPage(sheet);
        EXPECT_FALSE(page.GetNotifyTrackCheck()->GetValue());
        EXPECT_EQ(page.GetNotifyTrackCheck()->GetLabel(), "Show a notification on track change");
        Click(*page.GetNotifyTrackCheck());
        return PressOk(sheet);
    });
    EXPECT_TRUE(rig.app.m_bNotifyTrack);
    // Checked twice: as the raw entry in the file, with 9 for "missing", and below through the
    // application's own reading of its settings, which must use the same section and key.
    EXPECT_EQ(CSettingsStore(rig.store.GetPath()).ReadInt("Misc", "NotifyTrack", 9), 1);
    CAppSettings read;
    CZandrelApp::ReadSettings(CSettingsStore(rig.store.GetPath()), read);
    EXPECT_TRUE(read.m_bNotifyTrack);
}

TEST_F(SettingsSheet, CancelChangesNothingOfTheConnection)
{
    // Writes an entry first, so that there is a real file to compare. The comparison is over all
    // its bytes, so even a harmless rewrite with other contents would show.
    rig.store.WriteString("Cnct", "MRU1", "kept");
    const std::string before = SettingsFile();
    Open([&](CRemPropertySheet& sheet) {
        CSetupDlg& page = SetupPage(sheet);
        page.GetServerCombo()->SetValue("elsewhere");
        page.GetPortEdit()->SetValue("1234");
        Click(*page.GetAutoConnectCheck());
        return wxID_CANCEL;
    });
    EXPECT_EQ(SettingsFile(), before);
    EXPECT_EQ(rig.app.m_strServer, "127.0.0.1");
    EXPECT_EQ(rig.app.m_nPort, peer.Port());
    EXPECT_TRUE(rig.app.m_bAutoConnect);
}

TEST_F(SettingsSheet, RefusedNumbersKeepTheSheetOpenOnTheField)
{
    struct Case
    {
        const char* port;
        const char* interval;
        const char* message;
        bool portField;
    };
    // The rows with a bad interval use the valid port 706, so the message can only come from the
    // interval field. The last column tells which field must get the focus back.
    const Case cases[] = {
        {"0", "2500", "Please enter an integer between 1 and 65535.", true},
        {"65536", "2500", "Please enter an integer between 1 and 65535.", true},
        {"-1", "2500", "Please enter an integer between 1 and 65535.", true},
        {"70a", "2500", "Please enter an integer.", true},
        {"", "2500", "Please enter an integer.", true},
        {"706", "99", "Please enter an integer between 100 and 600000.", false},
        {"706", "600001", "Please enter an integer between 100 and 600000.", false},
        {"706", "", "Please enter an integer.", false},
    };
    // The interval field is enabled only while connected and with refreshing on. Without these two
    // steps the interval rows would not be checked at all, as the test after this one shows.
    ConnectToPeer();
    rig.app.m_bAutoRefresh = true; // the interval field is in use
    const std::string before = SettingsFile();
    for (const Case& c : cases) {
        // The recorder collects across sheets, so it is emptied for each row to make the count
        // below meaningful.
        boxes.boxes.clear();
        Open([&](CRemPropertySheet& sheet) {
            CSetupDlg& page = SetupPage(sheet);
            EXPECT_TRUE(page.GetIntervalEdit()->IsEnabled());
            page.GetPortEdit()->SetValue(c.port);
            page.GetIntervalEdit()->SetValue(c.interval);
            // Refused once here and once more by SelectPage below. Each attempt shows its own
            // message box, which gives the two boxes counted after the sheet has closed.
            EXPECT_FALSE(sheet.TryOk()) << c.port << "/" << c.interval;
            PumpFor(10); // the focus goes back once the box has gone
            wxTextCtrl* field = c.portField ? page.GetPortEdit() : page.GetIntervalEdit();
            EXPECT_EQ(wxWindow::FindFocus(), field) << c.port << "/" << c.interval;
            // Leaving the page is refused the same way.
            EXPECT_FALSE(sheet.SelectPage(1));
            EXPECT_EQ(sheet.GetBookCtrl()->GetSelection(), 0);
            return wxID_CANCEL;
        });
        ASSERT_EQ(boxes.boxes.size(), 2u) << c.port << "/" << c.interval;
        EXPECT_EQ(boxes.boxes[0].text, c.message);
        EXPECT_EQ(boxes.boxes[0].style, wxOK | wxICON_EXCLAMATION);
    }
    // Eight refused sheets, all cancelled, must leave neither a trace in the file nor a changed
    // interval in memory.
    EXPECT_EQ(SettingsFile(), before);
    EXPECT_EQ(rig.app.m_nRefreshInterval, 2500);
    // The edges are taken.
    Open([&](CRemPropertySheet& sheet) {
        // Both values are the highest their ranges allow, so an upper bound that is off by one
        // would fail here.
        SetupPage(sheet).GetPortEdit()->SetValue("65535");
        SetupPage(sheet).GetIntervalEdit()->SetValue("600000");
        return PressOk(sheet);
    });
    EXPECT_EQ(rig.app.m_nPort, 65535);
    EXPECT_EQ(rig.app.m_nRefreshInterval, 600000);
}

TEST_F(SettingsSheet, ADisabledIntervalIsNotHeldAgainstTheUser)
{
    rig.app.m_nRefreshInterval = 50; // reported by a server earlier, outside the range
    Open([&](CRemPropertySheet& sheet) {
        // With the field enabled, 50 would be refused, as the lower bound is 100. A field the user
        // cannot edit must not block OK.
        EXPECT_FALSE(SetupPage(sheet).GetIntervalEdit()->IsEnabled());
        return PressOk(sheet);
    });
    EXPECT_TRUE(boxes.boxes.empty());
    // The value is neither corrected nor replaced when the sheet closes.
    EXPECT_EQ(rig.app.m_nRefreshInterval, 50);
}

TEST_F(SettingsSheet, WhileConnectedTheRefreshSettingGoesToTheServer)
{
    ConnectToPeer();
    Open([&](CRemPropertySheet& sheet) {
        CSetupDlg& page = SetupPage(sheet);
        EXPECT_TRUE(page.GetAutoRefreshCheck()->IsEnabled());
        EXPECT_TRUE(page.GetIntervalLabel()->IsEnabled());
        EXPECT_TRUE(page.GetAfterInterval()->IsEnabled());
        EXPECT_FALSE(page.GetIntervalEdit()->IsEnabled()); // refresh off
        Click(*page.GetAutoRefreshCheck());
        // The field follows the check box while the sheet is open, without waiting for OK;
        // otherwise the interval could not be typed in the same visit.
        EXPECT_TRUE(page.GetIntervalEdit()->IsEnabled()); // at once
        page.GetIntervalEdit()->SetValue("4000");
        page.GetPortEdit()->SetValue("9"); // for the next connect only
        return PressOk(sheet);
    });
    // The condition asks for exactly one record, so the new port must not cause any message of its
    // own.
    ASSERT_TRUE(PumpUntil([&] { return Sent().size() == 1; }));
    const CMsg sent = Sent()[0];
    EXPECT_EQ(sent.m_nCode, MSG_AUTO_REFRESH);
    // The first value is the refresh switch, the second the interval.
    EXPECT_EQ(sent.m_nValue1, 1);
    EXPECT_EQ(sent.m_nValue2, 4000);
    EXPECT_TRUE(rig.app.m_bAutoRefresh);
    // The open connection is not touched.
    PumpFor(50);
    // The short wait above gives an unwanted disconnect time to show at either end before this is
    // checked.
    EXPECT_TRUE(rig.doc->IsConnected());
    EXPECT_FALSE(peer.ClientClosed());
    EXPECT_EQ(rig.app.m_nPort, 9);
}

TEST_F(SettingsSheet, RefreshReportWhileOpenUpdatesThePage)
{
    ConnectToPeer();
    Open([&](CRemPropertySheet& sheet) {
        CSetupDlg& page = SetupPage(sheet);
        std::vector<uint8_t> bytes;
        // The report comes from the peer while the sheet is open. Pumping events inside the hook
        // lets the document receive it and pass it on to the page.
        EncodeMsg(CMsg(MSG_AUTO_REFRESH, 1, 750), bytes);
        EXPECT_TRUE(peer.Send(bytes));
        EXPECT_TRUE(PumpUntil([&] { return page.GetIntervalEdit()->GetValue() == "750"; }));
        EXPECT_TRUE(page.GetAutoRefreshCheck()->GetValue());
        EXPECT_TRUE(page.GetIntervalEdit()->IsEnabled());
        // Cleared so that the second send holds the new record alone and does not repeat the
        // first.
        bytes.clear();
        EncodeMsg(CMsg(MSG_AUTO_REFRESH, 0, 900), bytes);
        EXPECT_TRUE(peer.Send(bytes));
        // The interval is updated even though this report switches refreshing off and the field
        // ends up disabled.
        EXPECT_TRUE(PumpUntil([&] { return page.GetIntervalEdit()->GetValue() == "900"; }));
        EXPECT_FALSE(page.GetAutoRefreshCheck()->GetValue());
        EXPECT_FALSE(page.GetIntervalEdit()->IsEnabled());
        return wxID_CANCEL;
    });
    // Reported values live in memory only.
    EXPECT_FALSE(rig.app.m_bAutoRefresh);
    // Cancel does not undo a value the server reported, because it never was an edit of the
    // user's.
    EXPECT_EQ(rig.app.m_nRefreshInterval, 900);
    EXPECT_EQ(SettingsFile().find("900"), std::string::npos);
}

TEST_F(SettingsSheet, ButtonsPageTakesEffectAtOnceAndSurvivesCancel)
{
    rig.frame->SetButtonAction(KEY_RIGHT, 42); // a damaged value shows no entry
    Open([&](CRemPropertySheet& sheet) {
        EXPECT_TRUE(sheet.SelectPage(1));
        CHardwarePage& page = ButtonsPage(sheet);
        // One expected selection for each key, in the order of the key constants. The right arrow
        // holds 42, which matches no action, so its list has nothing selected.
        const int expected[KEY_COUNT] = {0, 0, 0, 0, 8, 9, 7, wxNOT_FOUND, 10};
        for (int key = 0; key < KEY_COUNT; ++key) {
            EXPECT_EQ(page.GetList(key)->GetCount(), unsigned(ACTION_COUNT));
            EXPECT_EQ(page.GetList(key)->GetSelection(), expected[key]) << key;
            // The list ids must agree with the key table, because the page has to find the key
            // that belongs to a list when its event arrives.
            EXPECT_EQ(page.GetList(key)->GetId(), KeyInfo(key).listId);
        }
        EXPECT_EQ(page.GetList(0)->GetString(ACTION_PLAY), "Play");
        Choose(*page.GetList(KEY_APP1), ACTION_PLAY);
        // Checked while the sheet is still open: a choice reaches the frame at once, together with
        // the registration of the hot key. Choosing no action takes the registration away again.
        EXPECT_EQ(rig.frame->GetButtonAction(KEY_APP1), ACTION_PLAY);
        EXPECT_TRUE(rig.frame->IsHotKeyRegistered(KEY_APP1));
        Choose(*page.GetList(KEY_UP), ACTION_NONE);
        EXPECT_EQ(rig.frame->GetButtonAction(KEY_UP), ACTION_NONE);
        EXPECT_FALSE(rig.frame->IsHotKeyRegistered(KEY_UP));
        return wxID_CANCEL;
    });
    // Cancel closes the sheet but takes back neither choice, unlike on the connection page.
    EXPECT_EQ(rig.frame->GetButtonAction(KEY_APP1), ACTION_PLAY);
    EXPECT_EQ(rig.frame->GetButtonAction(KEY_UP), ACTION_NONE);
    // Stored only when the frame closes.
    EXPECT_EQ(CSettingsStore(rig.store.GetPath()).ReadInt("Btns", "btn1", -5), -5);
    rig.frame->Close();
    // wxWidgets destroys a closed top-level window later, from the event loop. The pumping lets
    // that happen, and the pointer is then cleared because it no longer refers to a window.
    PumpFor(20);
    rig.frame = nullptr;
    CSettingsStore again(rig.store.GetPath());
    EXPECT_EQ(again.ReadInt("Btns", "btn1", -5), ACTION_PLAY);
    EXPECT_EQ(again.ReadInt("Btns", "btnUp", -5), ACTION_NONE);
    // The damaged value is written back as it was read; showing no entry on the page does not turn
    // it into "no action".
    EXPECT_EQ(again.ReadInt("Btns", "btnRgt", -5), 42);
}

// The demo's roads against the stand-in server.
class SettingsWithTheServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Listening());
        rig.app.m_strServer = "127.0.0.1";
        rig.app.m_nPort = server.Port();
        ASSERT_TRUE(rig.Build());
        rig.doc->OnConnect();
        ASSERT_TRUE(rig.doc->IsConnected());
        transport = dynamic_cast<MainControl*>(rig.frame->GetMainControl());
        ASSERT_NE(transport, nullptr);
        // Waits for the volume from the server's greeting to reach the slider. From here on the
        // tests can count on a starting volume of 160.
        ASSERT_TRUE(PumpUntil([&] { return transport->GetVolumeSlider()->GetPos() == 160; }));
    }
    void Key(wxEventType type, int code)
    {
        wxWindow* target = rig.frame->GetPlaylistControl();
        // A key press is delivered as wxEVT_CHAR_HOOK and a release under its own type. Both start
        // at the playlist control, as if it had the focus, so the test also shows that the key
        // gets past that control.
        wxKeyEvent event(type == wxEVT_KEY_DOWN ? wxEventType(wxEVT_CHAR_HOOK) : type);
        event.m_keyCode = code;
        event.SetEventObject(target);
        target->ProcessWindowEvent(event);
    }

    MessageBoxRecorder boxes;
    // Declared before the rig and so destroyed after it: the client goes away while the server is
    // still running.
    ServerRunner server;
    MainFrameRig rig;
    MainControl* transport = nullptr;
};

TEST_F(SettingsWithTheServer, PlayOnF1StartsThePlayer)
{
    wxTEST_DIALOG(rig.frame->OnSettings(), wxExpectModal<CRemPropertySheet>([&](CRemPropertySheet& sheet) {
                      sheet.SelectPage(1);
                      Choose(*ButtonsPage(sheet).GetList(KEY_APP1), ACTION_PLAY);
                      return PressOk(sheet);
                  }));
    // Assigning the action must not start the player by itself; only the key press that follows
    // may do so.
    EXPECT_EQ(transport->GetPlayState(), 0);
    Key(wxEVT_KEY_DOWN, WXK_F1);
    Key(wxEVT_KEY_UP, WXK_F1);
    EXPECT_TRUE(PumpUntil([&] { return transport->GetPlayState() == 1; }));
}

TEST_F(SettingsWithTheServer, RightArrowStepsTheVolumeOnEachRepeat)
{
    // Three presses with a single release are what a held key produces. Each press steps the
    // volume by 5, from 160 to 175.
    for (int i = 0; i < 3; ++i)
        Key(wxEVT_KEY_DOWN, WXK_RIGHT);
    Key(wxEVT_KEY_UP, WXK_RIGHT);
    EXPECT_TRUE(PumpUntil([&] { return transport->GetVolumeSlider()->GetPos() == 175; }));
    // Waits on after the value is reached, so that a further step, such as one caused by the
    // release, would still be noticed.
    PumpFor(100);
    EXPECT_EQ(transport->GetVolumeSlider()->GetPos(), 175);
}

TEST_F(SettingsWithTheServer, NewPortIsUsedByTheNextConnect)
{
    ServerRunner other;
    ASSERT_TRUE(other.Listening());
    wxTEST_DIALOG(rig.frame->OnSettings(), wxExpectModal<CRemPropertySheet>([&](CRemPropertySheet& sheet) {
                      SetupPage(sheet).GetPortEdit()->SetValue(wxString::Format("%d", other.Port()));
                      return PressOk(sheet);
                  }));
    // Pressing OK keeps the open connection to the first server, and the second has not seen a
    // client so far.
    EXPECT_TRUE(rig.doc->IsConnected());
    EXPECT_EQ(other.Server().ClientsServed(), 0);
    // The new port is read when connecting, so it takes a disconnect and a new connect for the
    // second server to count its first client.
    rig.doc->OnDisconnect();
    rig.doc->OnConnect();
    ASSERT_TRUE(rig.doc->IsConnected());
    EXPECT_TRUE(PumpUntil([&] { return other.Server().ClientsServed() == 1; }));
    EXPECT_TRUE(boxes.boxes.empty());
}

} // namespace
