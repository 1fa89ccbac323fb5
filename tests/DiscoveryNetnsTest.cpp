// Finding servers on the network, against real servers announcing themselves through a private
// avahi-daemon in a network namespace of the test's own: the browser lists them with name and
// port and drops one that ends; a first start with one server connects to it, with two it
// opens the settings sheet listing both.
#include "app/CMainFrame.h"
#include "app/CRemPropertySheet.h"
#include "app/CSettingsStore.h"
#include "app/CSetupDlg.h"
#include "app/CZandrelApp.h"
#include "app/CommandLine.h"
#include "app/SettingNames.h"
#include "link/CServerBrowser.h"
#include "link/CZandrelDoc.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/ExpectSheet.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/PrivateAvahi.h"
#include "tests/support/Pump.h"

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <memory>

namespace {

// A stand-in server in the namespace, bound to its address, with a state folder of its own
// (so each has its own instance id).
class NamespaceServer
{
public:
    bool Start(const NetNamespace& ns)
    {
        if (!m_process.Start(ns.Command({ZANDREL_BIN_DIR "/zandrel-server", "--bind", "10.77.0.1", "--port", "0"}),
                             {{"XDG_STATE_HOME", m_state.Path()}, {"DBUS_SYSTEM_BUS_ADDRESS", m_bus}}))
            return false;
        while (std::optional<std::string> line = m_process.ReadLine(10000))
            if (std::sscanf(line->c_str(), "listening on 10.77.0.1:%d", &m_port) == 1)
                return true;
        return false;
    }
    void SetBus(const std::string& bus) { m_bus = bus; }
    int Port() const { return m_port; }
    void Stop() { m_process.Stop(); }

private:
    TempDir m_state;
    std::string m_bus;
    ChildProcess m_process;
    int m_port = 0;
};

// The calling thread in the namespace for as long as it lives (the UI thread's connects go
// there; the window system is reached by a path, which namespaces do not change).
class InsideNamespace
{
public:
    explicit InsideNamespace(const NetNamespace& ns)
    {
        m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        const int fd = ::open(("/run/netns/" + ns.Name()).c_str(), O_RDONLY | O_CLOEXEC);
        m_entered = m_home >= 0 && fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
        if (fd >= 0)
            ::close(fd);
    }
    ~InsideNamespace()
    {
        if (m_entered)
            ::setns(m_home, CLONE_NEWNET);
        if (m_home >= 0)
            ::close(m_home);
    }
    bool Entered() const { return m_entered; }

private:
    int m_home = -1;
    bool m_entered = false;
};

class DiscoveryNetnsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!ns.Ok())
            GTEST_SKIP() << "skipped: " << ns.Why();
        ASSERT_TRUE(ns.AddAddress("zv0", "10.77.0.1/24"));
        avahi = std::make_unique<PrivateAvahi>(ns);
        if (!avahi->Ok())
            GTEST_SKIP() << "skipped: " << avahi->Why();
        for (NamespaceServer& s : servers)
            s.SetBus(avahi->BusAddress());
    }

    NetNamespace ns;
    std::unique_ptr<PrivateAvahi> avahi;
    NamespaceServer servers[2];
};

std::vector<FoundServer> Network(const CServerBrowser& browser)
{
    return browser.Found();
}

TEST_F(DiscoveryNetnsTest, FindsAServerWithItsNameAndPortAndLosesItWhenItEnds)
{
    ASSERT_TRUE(servers[0].Start(ns));
    CServerBrowser browser;
    browser.SetLocalServer("127.0.0.1", 0);
    int changes = 0;
    browser.AddListener([&] { ++changes; });
    browser.Start();
    ASSERT_TRUE(PumpUntil([&] { return Network(browser).size() == 1; }, 10000));
    const FoundServer found = Network(browser).front();
    EXPECT_TRUE(found.name.StartsWith("Zandrel on ")) << found.name;
    EXPECT_EQ(found.host, "10.77.0.1");
    EXPECT_EQ(found.port, servers[0].Port());
    EXPECT_EQ(found.player, "simulated");
    EXPECT_EQ(found.id.length(), 16u) << found.id;
    EXPECT_EQ(browser.FindById(found.id), found);
    EXPECT_GE(changes, 1);

    servers[0].Stop();
    EXPECT_TRUE(PumpUntil([&] { return Network(browser).empty(); }, 10000)) << "withdrawn at exit";
    EXPECT_FALSE(browser.FindById(found.id).has_value());
}

TEST_F(DiscoveryNetnsTest, AChosenServerIsFollowedByItsIdToANewAddress)
{
    ASSERT_TRUE(servers[0].Start(ns));
    auto browser = std::make_unique<CServerBrowser>();
    browser->SetLocalServer("127.0.0.1", 0);
    browser->Start();
    ASSERT_TRUE(PumpUntil([&] { return browser->Found().size() == 1; }, 10000));
    const FoundServer found = browser->Found().front();

    InsideNamespace inside(ns);
    ASSERT_TRUE(inside.Entered());
    MessageBoxRecorder boxes;
    CAppSettings app;
    // Stored when the server had another address (port 1: nothing listens there now).
    app.m_strServer = "10.77.0.1";
    app.m_nPort = 1;
    app.m_strServerId = found.id;
    CZandrelDoc doc(app);
    doc.SetBrowser(std::move(browser));
    doc.OnConnect();
    EXPECT_TRUE(doc.IsConnected());
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(app.m_nPort, servers[0].Port());
    doc.OnDisconnect();

    // Another id is not followed: the failure is reported for the address tried.
    app.m_nPort = 1;
    app.m_strServerId = "0000000000000000";
    doc.OnConnect();
    EXPECT_FALSE(doc.IsConnected());
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("Nothing listens on port 1 of 10.77.0.1."), wxString::npos) << boxes.boxes[0].text;
}

// The application as the program starts it, on a settings file of its own with nothing in it.
class FirstStart
{
public:
    FirstStart()
    {
        wxGetEnv("XDG_RUNTIME_DIR", &m_runtime);
        wxSetEnv("XDG_RUNTIME_DIR", m_dir.Path());
        m_testApp = wxApp::GetInstance();
        m_app = std::make_unique<CZandrelApp>();
        wxApp::SetInstance(m_testApp);
        m_app->EnableDiscovery(ClosedPort(), 2000);
    }
    ~FirstStart()
    {
        if (CMainFrame* frame = m_app->GetMainFrame()) {
            frame->Close();
            PumpUntil([&] { return m_app->GetMainFrame() == nullptr; }, 2000);
        }
        m_app->ExitInstance();
        m_app.reset();
        wxApp::SetInstance(m_testApp);
        wxSetEnv("XDG_RUNTIME_DIR", m_runtime);
    }
    bool Start() { return m_app->InitInstance(ParseCommandLine({}), std::make_unique<CSettingsStore>(Conf())); }
    CZandrelApp& App() { return *m_app; }
    std::string Conf() const { return m_dir / "Zandrel.conf"; }

private:
    TempDir m_dir;
    wxString m_runtime;
    wxAppConsole* m_testApp = nullptr;
    std::unique_ptr<CZandrelApp> m_app;
};

TEST_F(DiscoveryNetnsTest, AFirstStartWithOneServerConnectsToItAndStoresIt)
{
    ASSERT_TRUE(servers[0].Start(ns));
    InsideNamespace inside(ns);
    ASSERT_TRUE(inside.Entered());
    MessageBoxRecorder boxes;
    FirstStart start;
    ASSERT_TRUE(start.Start());
    CZandrelDoc& doc = *start.App().GetDocument();
    EXPECT_TRUE(PumpUntil([&] { return doc.IsConnected(); }, 4000)) << "connected within the wait and a second";
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(start.App().Settings().m_strServer, "10.77.0.1");
    EXPECT_EQ(start.App().Settings().m_nPort, servers[0].Port());
    CSettingsStore stored(start.Conf());
    EXPECT_EQ(stored.ReadString(SECTION_CNCT, VALUE_SERVER, ""), "10.77.0.1");
    EXPECT_EQ(stored.ReadInt(SECTION_CNCT, VALUE_PORT, 0), servers[0].Port());
    EXPECT_EQ(stored.ReadString(SECTION_CNCT, VALUE_SERVER_ID, "").length(), 16u);
    EXPECT_EQ(stored.ReadString(SECTION_CNCT, VALUE_MRU1, ""), "10.77.0.1");
}

TEST_F(DiscoveryNetnsTest, AFirstStartWithTwoServersOpensTheSheetListingBoth)
{
    ASSERT_TRUE(servers[0].Start(ns));
    ASSERT_TRUE(servers[1].Start(ns));
    InsideNamespace inside(ns);
    ASSERT_TRUE(inside.Entered());
    MessageBoxRecorder boxes;
    FirstStart start;
    std::vector<wxString> listed;
    wxString server;
    wxString port;
    bool opened = false;
    wxTEST_DIALOG(
        {
            ASSERT_TRUE(start.Start());
            // Both are announced before the wait ends; the sheet opens after it.
            PumpUntil([&] { return opened; }, 8000);
        },
        wxExpectModal<CRemPropertySheet>([&](CRemPropertySheet& sheet) {
            opened = true;
            CSetupDlg& page = *dynamic_cast<CSetupDlg*>(sheet.GetBookCtrl()->GetPage(0));
            wxComboBox& box = *page.GetServerCombo();
            for (unsigned i = 0; i < box.GetCount(); ++i)
                listed.push_back(box.GetString(i));
            // Picking the second found server fills the fields as typing them would.
            box.SetSelection(5);
            wxCommandEvent picked(wxEVT_COMBOBOX, box.GetId());
            picked.SetEventObject(&box);
            picked.SetInt(5);
            box.GetEventHandler()->ProcessEvent(picked);
            server = box.GetValue();
            port = page.GetPortEdit()->GetValue();
            return sheet.TryOk() ? wxID_OK : wxID_CANCEL;
        }));
    ASSERT_TRUE(opened) << "the sheet instead of a box";
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_TRUE(start.App().GetDocument()->IsConnected()) << "the server named in the sheet is tried at once";
    ASSERT_EQ(listed.size(), 6u) << "the four recent servers, then the two found";
    EXPECT_TRUE(listed[4].StartsWith("Zandrel on "));
    EXPECT_TRUE(listed[5].StartsWith("Zandrel on "));
    EXPECT_NE(listed[4], listed[5]);
    EXPECT_EQ(server, "10.77.0.1");
    EXPECT_TRUE(port == wxString::Format("%d", servers[0].Port()) || port == wxString::Format("%d", servers[1].Port()))
        << port;
    CSettingsStore stored(start.Conf());
    EXPECT_EQ(stored.ReadString(SECTION_CNCT, VALUE_SERVER, ""), "10.77.0.1");
    EXPECT_EQ(wxString::Format("%d", stored.ReadInt(SECTION_CNCT, VALUE_PORT, 0)), port);
    EXPECT_EQ(stored.ReadString(SECTION_CNCT, VALUE_SERVER_ID, "").length(), 16u) << "stored with its id";
}

} // namespace
