// The "Zones" dialog: its two lists and their pictures, the server list file good and bad, a
// zone made current (the record reaches a socket peer, the title follows), and a switch to
// another server of the list against the stand-in server.
#include "app/CFrameHooks.h"
#include "app/CMainFrame.h"
#include "app/CZonesDlg.h"
#include "app/StateImages.h"
#include "base/CommandIds.h"
#include "link/MsgCodes.h"
#include "link/ServerList.h"
#include "link/ZoneList.h"
#include "tests/support/MainFrameRig.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/PeerRecords.h"
#include "tests/support/Pump.h"
#include "tests/support/ServerRunner.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPeer.h"

#include "tests/support/Stacking.h"
#include "app/CCommandBar.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/testing.h>

#include <functional>
#include <string>
#include <vector>

// Runs an action on the zones dialog in place of its modal loop, then closes it.
template <>
class wxExpectModal<CZonesDlg> : public wxExpectModalBase<CZonesDlg>
{
public:
    // The action may capture by reference, since it runs inside the statement that holds
    // wxTEST_DIALOG. What it refers to must live until that statement ends.
    explicit wxExpectModal(std::function<void(CZonesDlg&)> action) : m_action(std::move(action)) {}

protected:
    // The return value becomes the result of ShowModal. No modal loop runs around the action, so
    // an action that waits for something has to pump events itself.
    int OnInvoked(CZonesDlg* dlg) const override
    {
        m_action(*dlg);
        return wxID_OK;
    }

private:
    std::function<void(CZonesDlg&)> m_action;
};

namespace {

// Reads one column from top to bottom as UTF-8, so a whole list can be compared with a literal
// vector. In the server list, column 0 is the shown name and column 1 the address.
std::vector<std::string> Texts(const wxListCtrl& list, int column = 0)
{
    std::vector<std::string> texts;
    for (long row = 0; row < list.GetItemCount(); ++row)
        texts.push_back(list.GetItemText(row, column).utf8_string());
    return texts;
}

std::vector<int> Images(const wxListCtrl& list)
{
    std::vector<int> images;
    for (long row = 0; row < list.GetItemCount(); ++row)
        images.push_back(CZonesDlg::GetStateImage(list, row));
    return images;
}

// Selects exactly `rows` and double-taps the list.
void DoubleTap(wxListCtrl& list, std::initializer_list<long> rows)
{
    // A selection left by an earlier call would add to the new one and change how many rows are
    // selected.
    for (long row = 0; row < list.GetItemCount(); ++row)
        list.SetItemState(row, 0, wxLIST_STATE_SELECTED);
    for (long row : rows)
        list.SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // wxWidgets reports a double click or Enter on a row with this event. ProcessEvent runs the
    // handlers at once, so the dialog has acted by the time the helper returns, apart from the
    // commands it posts.
    wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, list.GetId());
    event.SetEventObject(&list);
    // The index names the first row even when several are selected. With {0, 1} it is 0 and still
    // nothing may happen, so the dialog must count the selection and not trust the index.
    event.m_itemIndex = rows.size() ? *rows.begin() : -1;
    list.GetEventHandler()->ProcessEvent(event);
}

// Records the commands the dialog posts.
class CommandSpy : public wxEvtHandler
{
public:
    // Bound without an id, so it takes whatever menu command reaches it. The ids are kept in order
    // of arrival, which lets a test check that a disconnect comes before a connect.
    CommandSpy() { Bind(wxEVT_MENU, [this](wxCommandEvent& e) { commands.push_back(e.GetId()); }); }
    std::vector<int> commands;
};

// Tests the dialog without a main frame: the spy stands where the frame would receive the
// commands. Each test holds its dialog in a local, so the dialog is gone before the settings, the
// spy and the folder it was given.
class ZonesDialog : public ::testing::Test
{
protected:
    // Writes the list file afresh and builds the dialog on it. The zones and the current server
    // must be set in app before the call, because the tests expect both lists to be filled and
    // marked when it returns.
    std::unique_ptr<CZonesDlg> Open(const std::string& fileText = "<Servers/>")
    {
        WriteFileBytes(path, fileText);
        return std::make_unique<CZonesDlg>(nullptr, app, &spy, path);
    }

    TempDir dir;
    // Initialised from dir, so it has to be declared after it.
    std::string path = dir / "Zandrel.ini";
    CAppSettings app;
    CommandSpy spy;
    // A member, so that it is in place before a dialog is built: a bad list file is reported
    // during construction.
    MessageBoxRecorder boxes;
};

// The zone text is a run of name:flag: pairs. Kitchen has flag 1 and shows on, Hall has 0 and
// shows off, and Patio shows the current picture in place of the one for its flag.
TEST_F(ZonesDialog, ZoneRowsShowCurrentOnAndOff)
{
    app.SetZoneList("Kitchen:1:Patio:0:Hall:0:", "Patio");
    auto dlg = Open();
    wxListCtrl& zones = *dlg->GetZoneList();
    EXPECT_EQ(Texts(zones), (std::vector<std::string>{"Kitchen", "Patio", "Hall"}));
    EXPECT_EQ(Images(zones), (std::vector<int>{STATE_IMAGE_ON, STATE_IMAGE_CURRENT, STATE_IMAGE_OFF}));
    // GetColumn fills in the fields named by the mask, so the text has to be requested before the
    // call.
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    ASSERT_TRUE(zones.GetColumn(0, column));
    EXPECT_EQ(column.GetText(), "Audio Zones");
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(spy.commands.empty()); // opening acts on nothing
    // Commands are posted and arrive when the event loop runs, so the check above would miss one
    // still in the queue. Pumping first makes the second check count.
    PumpFor(20);
    EXPECT_TRUE(spy.commands.empty());
}

// The dialog opens on the servers when an entry carries a preference attribute, whatever its
// value: "no" counts here too. The button names the list that is hidden, the caption the one that
// is shown.
TEST_F(ZonesDialog, ToggleShowsTheOtherListEachTime)
{
    struct Shown
    {
        bool zones, servers;
        const char* button;
        const char* caption;
    };
    // Takes the visibility alone. The button and caption stay blank here, as the loop reads them
    // straight from the dialog.
    auto now = [](const CZonesDlg& d) {
        return Shown{d.GetZoneList()->IsShown(), d.GetServerList()->IsShown(), "", ""};
    };
    for (const bool preference : {false, true}) {
        auto dlg = Open(preference ? "<S><Server address=\"a\" preference=\"no\"/></S>" : "<S><Server address=\"a\"/></S>");
        const Shown expected[] = {{true, false, "Servers", "Zones"}, {false, true, "Zones", "Servers"}};
        // Three rounds show that two presses lead back to the first view. The click comes after
        // the checks, so round 0 sees the dialog as it opened.
        for (int press = 0; press < 3; ++press) {
            // With a preference the index starts at 1: rounds 0, 1 and 2 expect servers, zones,
            // servers. Without one it starts at 0 and they expect zones, servers, zones.
            const Shown& e = expected[(press + (preference ? 1 : 0)) % 2];
            const Shown s = now(*dlg);
            EXPECT_EQ(s.zones, e.zones) << preference << press;
            EXPECT_EQ(s.servers, e.servers) << preference << press;
            EXPECT_EQ(dlg->GetToggleButton()->GetLabel(), e.button);
            EXPECT_EQ(dlg->GetTitle(), e.caption);
            wxCommandEvent click(wxEVT_BUTTON, CZonesDlg::IDC_TOGGLE);
            click.SetEventObject(dlg->GetToggleButton());
            dlg->GetToggleButton()->GetEventHandler()->ProcessEvent(click);
        }
    }
}

// Of the four entries "Lost" has no address and gets no row, and the one without an alias shows
// its address instead. The other three appear last to first, which the row numbers in the tests
// below rely on.
TEST_F(ZonesDialog, ServerRowsInReverseFileOrderWithTheCurrentMarked)
{
    app.m_strServer = "10.0.0.2";
    auto dlg = Open("<Servers><Server alias=\"One\" address=\"10.0.0.1\"/><Server address=\"10.0.0.2\"/>"
                    "<Server alias=\"Lost\"/><Server alias=\"Three\" address=\"10.0.0.3\"/></Servers>");
    const wxListCtrl& servers = *dlg->GetServerList();
    EXPECT_EQ(Texts(servers), (std::vector<std::string>{"Three", "10.0.0.2", "One"}));
    EXPECT_EQ(Texts(servers, 1), (std::vector<std::string>{"10.0.0.3", "10.0.0.2", "10.0.0.1"}));
    EXPECT_EQ(Images(servers), (std::vector<int>{STATE_IMAGE_OFF, STATE_IMAGE_CURRENT, STATE_IMAGE_OFF}));
    // The address column has no width: code can read it from the row while the user sees the name
    // alone.
    EXPECT_EQ(servers.GetColumnWidth(1), 0);
    EXPECT_GT(servers.GetColumnWidth(0), 0);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ZonesDialog, BadServerFilesAreReportedAndGiveAnEmptyList)
{
    struct Case
    {
        const char* name;
        const char* text; // null: no file at all
        std::vector<std::string> boxes;
        std::size_t rows;
    };
    // A missing file gives two boxes, first for opening and then for loading; a file that opens
    // but cannot be parsed gives the second alone. A byte that is not valid UTF-8 does not stop
    // the load, and entries without an address are skipped with no message. The "8-bit text"
    // literal is split because the c of "che" is a hex digit and would otherwise be read as part
    // of the escape.
    const Case cases[] = {
        {"missing", nullptr, {"Error Opening XML Data file", "Error loading server list"}, 0},
        {"empty", "", {"Error loading server list"}, 0},
        {"not well-formed", "<Servers><Server address=\"a\">", {"Error loading server list"}, 0},
        {"8-bit text", "<S><Server alias=\"K\xFC" "che\" address=\"a\"/></S>", {}, 1},
        {"no address anywhere", "<S><Server/><Server alias=\"x\"/></S>", {}, 0},
    };
    app.SetZoneList("Kitchen:1:", "Kitchen");
    for (const Case& c : cases) {
        // The recorder gathers boxes over the whole test, so each case starts from an empty list.
        boxes.boxes.clear();
        std::unique_ptr<CZonesDlg> dlg;
        if (c.text) {
            dlg = Open(c.text);
        } else {
            // Open would create the file. The folder "none" was never made, so this path cannot
            // exist.
            dlg = std::make_unique<CZonesDlg>(nullptr, app, &spy, dir / "none/Zandrel.ini");
        }
        std::vector<std::string> texts;
        for (const RecordedBox& b : boxes.boxes)
            texts.push_back(b.text.utf8_string());
        EXPECT_EQ(texts, c.boxes) << c.name;
        // True for the missing file alone: the box about opening has no icon, the one about
        // loading has the error icon.
        if (c.boxes.size() == 2) {
            EXPECT_EQ(boxes.boxes[0].style, wxOK);
            EXPECT_EQ(boxes.boxes[1].style, wxOK | wxICON_ERROR);
        }
        EXPECT_EQ(static_cast<std::size_t>(dlg->GetServerList()->GetItemCount()), c.rows) << c.name;
        // The dialog opens in any case, on its zones.
        EXPECT_TRUE(dlg->GetZoneList()->IsShown()) << c.name;
        EXPECT_EQ(dlg->GetZoneList()->GetItemCount(), 1) << c.name;
    }
}

TEST_F(ZonesDialog, DoubleTapNeedsExactlyOneRow)
{
    app.SetZoneList("Kitchen:1:Patio:0:", "Patio");
    auto dlg = Open("<S><Server address=\"a\"/><Server address=\"b\"/></S>");
    // Set after opening, to a value that is no row's address, so a write by the dialog would show.
    app.m_strServer = "keep";
    DoubleTap(*dlg->GetZoneList(), {});
    DoubleTap(*dlg->GetZoneList(), {0, 1});
    DoubleTap(*dlg->GetServerList(), {});
    DoubleTap(*dlg->GetServerList(), {0, 1});
    PumpFor(20);
    EXPECT_TRUE(spy.commands.empty());
    EXPECT_EQ(app.GetCurrentZoneName(), "Patio");
    EXPECT_EQ(app.m_strServer, "keep");
    EXPECT_EQ(Images(*dlg->GetZoneList()), (std::vector<int>{STATE_IMAGE_ON, STATE_IMAGE_CURRENT}));
}

// Picking Hall changes two things: the current zone, and Hall's own flag from 1 to 0. Kitchen
// keeps its 1, so several zones can be on beside the current one.
TEST_F(ZonesDialog, PickingAZoneMarksItAndTurnsItsFlagOff)
{
    app.SetZoneList("Kitchen:1:Patio:0:Hall:1:", "Patio");
    auto dlg = Open();
    DoubleTap(*dlg->GetZoneList(), {2});
    // The old current row shows off, whatever its flag; the picked zone is current and off.
    EXPECT_EQ(Images(*dlg->GetZoneList()), (std::vector<int>{STATE_IMAGE_ON, STATE_IMAGE_OFF, STATE_IMAGE_CURRENT}));
    EXPECT_EQ(app.GetCurrentZoneName(), "Hall");
    EXPECT_EQ(app.GetZoneListText(), "Kitchen:1:Patio:0:Hall:0:");
    // The command is posted, so it arrives only while pumping. Comparing the whole vector also
    // rules out a second command ahead of it.
    EXPECT_TRUE(PumpUntil([&] { return spy.commands == std::vector<int>{ID_ZONE_CHOSEN}; }, 1000));
}

TEST_F(ZonesDialog, RowsOfZonesThatAreGoneDoNothing)
{
    app.SetZoneList("Kitchen:1:Patio:0:", "Patio");
    auto dlg = Open();
    // The connection went down: the zones are gone before the list is reloaded.
    app.ClearZones();
    // Both rows are still in the list here, so the pick reaches the dialog with a row that has no
    // zone behind it.
    DoubleTap(*dlg->GetZoneList(), {0});
    EXPECT_EQ(app.m_pCurrentZone, nullptr);
    PumpFor(20);
    EXPECT_TRUE(spy.commands.empty());
    // The reload empties the list.
    wxCommandEvent reload(wxEVT_MENU, ID_RELOAD);
    // Sent to the dialog itself, which handles the reload and fills the list from the settings,
    // now without zones.
    dlg->ProcessWindowEvent(reload);
    EXPECT_EQ(dlg->GetZoneList()->GetItemCount(), 0);
}

TEST_F(ZonesDialog, PickingAServerSetsItForTheNextConnectAndPostsTheSwitch)
{
    app.m_strServer = "a";
    app.m_nPort = 7060;
    app.SetZoneList("Kitchen:1:", "Kitchen");
    auto dlg = Open("<S><Server address=\"a\" alias=\"A\"/><Server address=\"b\" alias=\"B\"/></S>");
    EXPECT_EQ(Images(*dlg->GetServerList()), (std::vector<int>{STATE_IMAGE_OFF, STATE_IMAGE_CURRENT}));
    // Rows run in reverse file order, so row 0 is B with address "b" and row 1 is A, the current
    // one.
    DoubleTap(*dlg->GetServerList(), {0});
    EXPECT_EQ(app.m_strServer, "b");
    // An entry of the file names no port, so the one in use stays.
    EXPECT_EQ(app.m_nPort, 7060);
    EXPECT_EQ(Images(*dlg->GetServerList()), (std::vector<int>{STATE_IMAGE_CURRENT, STATE_IMAGE_OFF}));
    // The zones belong to the server being left, so they go at the pick itself, before a command
    // has been handled.
    EXPECT_EQ(dlg->GetZoneList()->GetItemCount(), 0);
    EXPECT_TRUE(PumpUntil([&] { return spy.commands.size() == 2; }, 1000));
    // The order matters: the old connection has to be taken down before connecting with the new
    // address.
    EXPECT_EQ(spy.commands, (std::vector<int>{ID_DISCONNECT, ID_CONNECT}));
}

TEST_F(ZonesDialog, FoundServersFollowTheFileAndBringTheirPortAndId)
{
    // This address is not in the file, so the current mark can come only from a found server.
    app.m_strServer = "10.0.0.9";
    app.m_nPort = 7061;
    app.m_strServerId = "stale";
    auto dlg = Open("<S><Server address=\"a\" alias=\"A\"/></S>");
    // The second entry has the address and port in use but another id than "stale". It is marked
    // current all the same, so a differing id does not prevent the mark.
    const std::vector<FoundServer> found = {{"Zandrel on pc", "10.0.0.8", 7070, "0123456789abcdef", "mpd"},
                                            {"Zandrel on den", "10.0.0.9", 7061, "fedcba9876543210", "simulated"}};
    dlg->SetFoundServers(found);
    wxListCtrl& list = *dlg->GetServerList();
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"A", "Zandrel on pc", "Zandrel on den"}));
    EXPECT_EQ(Texts(list, 1), (std::vector<std::string>{"a", "10.0.0.8", "10.0.0.9"}));
    EXPECT_EQ(Images(list), (std::vector<int>{STATE_IMAGE_OFF, STATE_IMAGE_OFF, STATE_IMAGE_CURRENT}));

    // The list changes while the dialog is open: the found rows follow, the file's stay.
    dlg->SetFoundServers({found[0]});
    // Each call replaces the found rows of the one before. The row of the current server goes as
    // well when that server is no longer found.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"A", "Zandrel on pc"}));

    DoubleTap(list, {1});
    EXPECT_EQ(app.m_strServer, "10.0.0.8");
    EXPECT_EQ(app.m_nPort, 7070) << "a found server brings its port";
    EXPECT_EQ(app.m_strServerId, "0123456789abcdef");
    // A row of the file brings no id, so the id of the found server picked before is cleared. The
    // port 7070 that came with that server stays.
    DoubleTap(list, {0});
    EXPECT_EQ(app.m_strServer, "a");
    EXPECT_EQ(app.m_nPort, 7070) << "a server of the file keeps the port";
    EXPECT_TRUE(app.m_strServerId.empty());
}

// The real main frame, connected to a peer that plays the server.
class ZonesInTheFrame : public ::testing::Test
{
protected:
    // The address and port must be in the settings before OnConnect uses them. The last wait is
    // needed because a TCP connect can succeed on the client before the peer has accepted it, and
    // the peer can send only after that.
    void SetUp() override
    {
        rig.app.m_strServer = "127.0.0.1";
        rig.app.m_nPort = peer.Port();
        ASSERT_TRUE(rig.Build());
        rig.doc->OnConnect();
        ASSERT_TRUE(rig.doc->IsConnected());
        ASSERT_TRUE(peer.WaitForClient());
    }
    // Plays the server's part: encodes one zone list record and writes it to the client. The frame
    // sees it once events are pumped, so callers wait for an effect and not for this call.
    void SendZones(const char* list, const char* current)
    {
        std::vector<uint8_t> bytes;
        EncodeMsg(CMsg(MSG_ZONE_LIST, 0, 0, list, current), bytes);
        ASSERT_TRUE(peer.Send(bytes));
    }
    // Gives what the peer has received so far. A record stays in the result on later calls, so a
    // test can wait for the count and then read the entry.
    std::vector<CMsg> Sent() { return PeerRecords(peer); }

    // Members go in reverse order of declaration, so the frame is destroyed while the peer and the
    // box recorder still exist.
    MessageBoxRecorder boxes;
    TestPeer peer;
    MainFrameRig rig;
};

TEST_F(ZonesInTheFrame, ZoneListFromTheServerPickedAndSentBack)
{
    SendZones("Kitchen:1:Patio:0:", "Patio");
    ASSERT_TRUE(PumpUntil([&] { return rig.frame->GetTitle() == "Zandrel - Patio"; }));

    bool ran = false;
    // OnZones builds the dialog and shows it; the action then runs in place of the modal loop. A
    // failed ASSERT inside leaves the lambda alone, not the test.
    wxTEST_DIALOG(rig.frame->OnZones(), wxExpectModal<CZonesDlg>([&](CZonesDlg& dlg) {
                      ran = true;
                      wxListCtrl& zones = *dlg.GetZoneList();
                      EXPECT_EQ(Images(zones), (std::vector<int>{STATE_IMAGE_ON, STATE_IMAGE_CURRENT}));
                      DoubleTap(zones, {0});
                      // The pick posts a command, and the frame sends the record when that command
                      // is handled. Pumping here lets both happen.
                      ASSERT_TRUE(PumpUntil([&] { return Sent().size() == 1; }));
                      const CMsg sent = Sent()[0];
                      EXPECT_EQ(sent.m_nCode, MSG_SELECT_ZONES);
                      // Kitchen came with flag 1 and is sent back with 0, because picking a zone
                      // turns its flag off. The second text names the new current zone.
                      EXPECT_EQ(sent.m_strText1, "Kitchen:0:Patio:0:");
                      EXPECT_EQ(sent.m_strText2, "Kitchen");
                      EXPECT_EQ(rig.frame->GetTitle(), "Zandrel - Kitchen");
                      EXPECT_EQ(Images(zones), (std::vector<int>{STATE_IMAGE_CURRENT, STATE_IMAGE_OFF}));

                      // The server's answer refills the open dialog.
                      SendZones("Kitchen:0:Patio:1:Attic:1:", "Kitchen");
                      // The answer has one zone more than before, so the count alone tells that
                      // the list was refilled.
                      ASSERT_TRUE(PumpUntil([&] { return zones.GetItemCount() == 3; }));
                      EXPECT_EQ(Images(zones),
                                (std::vector<int>{STATE_IMAGE_CURRENT, STATE_IMAGE_ON, STATE_IMAGE_ON}));

                      // A lost connection empties it.
                      peer.Close();
                      ASSERT_TRUE(PumpUntil([&] { return zones.GetItemCount() == 0; }));
                      EXPECT_EQ(rig.frame->GetTitle(), "Zandrel");
                  }));
    // Set inside the action, so it shows that the checks above were run.
    EXPECT_TRUE(ran);
    // The frame forgot the dialog when it closed: a zone list now only sets the title.
    rig.app.SetZoneList("Hall:1:", "Hall");
    // Called directly, as the peer has closed and no record can come from it any more.
    rig.frame->OnZoneChanged();
    PumpFor(20);
    EXPECT_EQ(rig.frame->GetTitle(), "Zandrel - Hall");
    EXPECT_TRUE(boxes.boxes.empty());
}

namespace {
// The real frame connected to the in-process server, with a server list of two entries for the
// same server: by address and by name.
class ServerSwitch : public ::testing::Test
{
protected:
    // IsConnected turns true before the server's zone list has arrived. Waiting for its two zones
    // gives each test the same starting point.
    void SetUp() override
    {
        ASSERT_TRUE(server.Listening());
        // Both entries lead to the same listener but differ as text, so picking the other one is a
        // real switch that needs no second server.
        WriteFileBytes(path, "<Servers><Server alias=\"Loopback\" address=\"127.0.0.1\"/>"
                             "<Server alias=\"By name\" address=\"localhost\"/></Servers>");
        rig.app.m_strServer = "127.0.0.1";
        rig.app.m_nPort = server.Port();
        ASSERT_TRUE(rig.Build());
        rig.doc->OnConnect();
        ASSERT_TRUE(rig.doc->IsConnected());
        ASSERT_TRUE(PumpUntil([&] { return rig.app.m_zones.size() == 2; }));
    }

    MessageBoxRecorder boxes;
    ServerRunner server;
    TempDir dir;
    const std::string path = dir / "Zandrel.ini";
    MainFrameRig rig;
};
} // namespace

TEST_F(ServerSwitch, ReconnectsToTheNewAddressOnTheSamePort)
{
    EXPECT_EQ(rig.frame->GetTitle(), "Zandrel - Kitchen");

    // Built without a modal loop; the test pumps the events itself. The frame is the owner and
    // also receives the commands, and SetZonesDialog tells it which open dialog to refresh.
    CZonesDlg dlg(rig.frame, rig.app, rig.frame, path);
    rig.frame->SetZonesDialog(&dlg);
    wxListCtrl& servers = *dlg.GetServerList();
    ASSERT_EQ(Texts(servers), (std::vector<std::string>{"By name", "Loopback"}));
    EXPECT_EQ(Images(servers), (std::vector<int>{STATE_IMAGE_OFF, STATE_IMAGE_CURRENT}));
    EXPECT_EQ(dlg.GetZoneList()->GetItemCount(), 2);

    bool wentDown = false;
    // wxWidgets calls the handler bound last first. Skip passes the event on, so the frame's own
    // handling of the disconnect still takes place.
    rig.frame->Bind(wxEVT_MENU, [&](wxCommandEvent& e) {
        wentDown |= e.GetId() == ID_DISCONNECT;
        e.Skip();
    });
    DoubleTap(servers, {0});
    EXPECT_EQ(rig.app.m_strServer, "localhost");
    EXPECT_EQ(dlg.GetZoneList()->GetItemCount(), 0);
    // The second client shows that a new connection was made and the old one did not simply live
    // on. The two rows show that the new zone list reached the open dialog.
    ASSERT_TRUE(PumpUntil([&] { return server.Server().ClientsServed() == 2 && dlg.GetZoneList()->GetItemCount() == 2; }));
    EXPECT_TRUE(wentDown);
    EXPECT_TRUE(rig.doc->IsConnected());
    EXPECT_EQ(rig.app.m_nPort, server.Port());
    EXPECT_EQ(rig.frame->GetTitle(), "Zandrel - Kitchen");
    EXPECT_TRUE(boxes.boxes.empty());
    // The dialog is a local and ends before the frame, so the frame must let go of it here.
    rig.frame->SetZonesDialog(nullptr);
}

TEST_F(ServerSwitch, TheDialogStaysAboveTheFrameWhateverReconnects)
{
    // No window manager keeps a dialog over its owner here: the program must.
    CFrameHooks hooks = FrameHooks();
    CZonesDlg* dlg = nullptr;
    // Takes over the running of the dialog so that the test can reach it through dlg. The frame
    // knows the dialog just for the time ShowModal runs, and dlg is null again afterwards.
    hooks.runZones = [&](CMainFrame& frame) {
        CZonesDlg dialog(&frame, frame.GetApp(), &frame, path);
        dlg = &dialog;
        frame.SetZonesDialog(&dialog);
        dialog.ShowModal();
        frame.SetZonesDialog(nullptr);
        dlg = nullptr;
    };
    ScopedFrameHooks scoped(hooks);
    bool checked = false;
    // Queued before the dialog exists. It is run by the dialog's modal loop, once the menu command
    // at the end of the test has opened it.
    rig.frame->GetCommandBar()->CallAfter([&] {
        // Inside the dialog's modal loop, as the user has it.
        ASSERT_NE(dlg, nullptr);
        // Gives the new window time to be shown before its place in the stack is read.
        PumpFor(100);
        ASSERT_TRUE(IsStackedAbove(*dlg, *rig.frame));
        DoubleTap(*dlg->GetServerList(), {0});
        EXPECT_TRUE(PumpUntil([&] { return server.Server().ClientsServed() == 2 && dlg->GetZoneList()->GetItemCount() == 2; }));
        // Pumps on after the zones are back, so a late change in the stacking would still be seen.
        PumpFor(200);
        EXPECT_TRUE(IsStackedAbove(*dlg, *rig.frame));
        // Whatever raises the frame meanwhile (the desktop's media panel, a second start) takes
        // its dialog along.
        rig.frame->Raise();
        PumpFor(100);
        EXPECT_TRUE(IsStackedAbove(*dlg, *rig.frame));
        checked = true;
        // Ends the modal loop, so that the ProcessWindowEvent call below can return.
        dlg->EndModal(wxID_CANCEL);
    });
    wxCommandEvent zones(wxEVT_MENU, MenuIdFor(ID_ZONES));
    // Does not return until the dialog has closed, so the checks above are done by the next line.
    rig.frame->ProcessWindowEvent(zones);
    EXPECT_TRUE(checked);
}

TEST(ZonesServerSwitch, AnAddressThatCannotBeReachedShowsTheConnectMessage)
{
    MessageBoxRecorder boxes;
    TempDir dir;
    const std::string path = dir / "Zandrel.ini";
    // In reverse order row 0 is "pc:7060" and row 1 is "my host". Neither is a host name: one
    // carries a port, the other a space.
    WriteFileBytes(path, "<S><Server alias=\"Typo\" address=\"my host\"/><Server address=\"pc:7060\"/></S>");
    MainFrameRig rig;
    rig.app.m_strServer = "127.0.0.1";
    rig.app.m_nPort = 1;
    ASSERT_TRUE(rig.Build());
    for (long row : {0L, 1L}) {
        boxes.boxes.clear();
        CZonesDlg dlg(rig.frame, rig.app, rig.frame, path);
        DoubleTap(*dlg.GetServerList(), {row});
        // A lookup may use up the whole connect limit before the box appears, so the wait is two
        // seconds longer than that limit.
        ASSERT_TRUE(PumpUntil([&] { return !boxes.boxes.empty(); }, CZandrelDoc::kConnectTimeoutMs + 2000));
        // This opening is the one for a name that does not resolve, so the box blames the address
        // and not the port. It is the same for both rows.
        EXPECT_TRUE(boxes.boxes[0].text.StartsWith("Unable to connect.\nThe name \"")) << boxes.boxes[0].text;
        EXPECT_TRUE(boxes.boxes[0].text.EndsWith("\n Please check the connection settings or try again."));
        EXPECT_FALSE(rig.doc->IsConnected());
    }
}

} // namespace
