/*
 * Starts and ends the program around one document and one main frame. Before the toolkit runs,
 * InitApplication settles the cases that need no window; otherwise OnInit parses the arguments
 * again, and InitInstance reads the settings, builds document and frame, wires up discovery and
 * desktop services, and begins listening for forwarded commands. Helpers that use the frame or
 * document are released when the frame is destroyed, in ExitInstance or in the destructor,
 * whichever comes first, so the teardown steps must bear repetition.
 */
#include "app/CZandrelApp.h"

#include "app/CStallProbe.h"
#include "app/FirstStart.h"

#include "app/CAboutDlg.h"
#include "app/CMainFrame.h"
#include "app/CMprisPlayer.h"
#include "app/CTrackNotifier.h"
#include "base/CommandIds.h"
#include "app/Forwarding.h"
#include "base/MessageBox.h"
#include "base/ProgramFiles.h"
#include "app/CScreenshotJob.h"
#include "app/Screenshot.h"
#include "app/SettingNames.h"
#include "link/CZandrelDoc.h"
#include "link/WindowMessage.h"
#include "link/ZeroconfService.h"

#include <wx/log.h>
#include <wx/socket.h>
#include <wx/utils.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <thread>

namespace {

// The lambdas hold their own copy of the path, since the returned environment outlives this
// function's locals. InitInstance listens on the same InstanceSocketPath, which is how a
// forwarding process finds the main one.
ForwardingEnv SocketForwarding()
{
    const wxString path = InstanceSocketPath();
    ForwardingEnv env;
    env.findInstance = [path] { return IsInstanceListening(path); };
    env.post = [path](int command) { PostToRunningInstance(path, command); };
    env.ownAddress = [] { return GetOwnAddress(); };
    env.sleep = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    return env;
}

} // namespace

CZandrelApp::CZandrelApp()
{
    Bind(ZEVT_FORWARDED_COMMAND, &CZandrelApp::OnForwardedCommand, this);
    // Id, int and extra long carry the parts of the message. With no frame, before it is built or
    // after it is destroyed, the message is dropped.
    Bind(ZEVT_WINDOW_MESSAGE, [this](wxThreadEvent& event) {
        if (m_pFrame)
            PostWindowMessage(m_pFrame, event.GetId(), event.GetInt(), event.GetExtraLong());
    });
    Bind(wxEVT_MENU, &CZandrelApp::OnMenu, this, ID_APP_ABOUT);
}

// When OnInit returns false the toolkit does not call OnExit, so ExitInstance may not have run. If
// it has, the resets find null pointers and do nothing.
CZandrelApp::~CZandrelApp()
{
    m_pMpris.reset();
    m_pNotifier.reset();
    m_channel.Stop();
    m_memoryWatch.Stop();
}

// The forwarding modes are handled first, ahead of option errors, and end with exit code 0. An
// error wins over --help and --version, goes to the standard error with the usage text and gives
// 2.
bool CZandrelApp::InitApplication(const std::vector<wxString>& args, int& exitCode)
{
    const CommandLine line = ParseCommandLine(args);
    exitCode = 0;
    switch (line.mode) {
    case StartMode::DeviceChange:
        RunDeviceChangeForwarding(line.whole, SocketForwarding());
        return false;
    case StartMode::CableDetect:
        RunCableDetectForwarding(SocketForwarding());
        return false;
    case StartMode::Normal:
        break;
    }
    if (!line.error.empty()) {
        std::fprintf(stderr, "zandrel: %s\n\n%s", line.error.utf8_str().data(), UsageText().utf8_str().data());
        exitCode = 2;
        return false;
    }
    if (line.help) {
        std::fputs(UsageText().utf8_str().data(), stdout);
        return false;
    }
    if (line.version) {
        std::printf("%s\n", VersionText().utf8_str().data());
        return false;
    }
    return true;
}

void CZandrelApp::ReadSettings(const CSettingsStore& store, CAppSettings& settings)
{
    settings.m_strSkin = store.ReadString(SECTION_MISC, VALUE_SKIN, DEFAULT_SKIN);
    settings.m_strServer = store.ReadString(SECTION_CNCT, VALUE_SERVER, DEFAULT_SERVER);
    settings.m_nPort = store.ReadInt(SECTION_CNCT, VALUE_PORT, DEFAULT_PORT);
    settings.m_bAutoConnect = store.ReadInt(SECTION_CNCT, VALUE_AUTOCONN, DEFAULT_AUTOCONN) != 0;
    settings.m_bNotifyTrack = store.ReadInt(SECTION_MISC, VALUE_NOTIFY_TRACK, DEFAULT_NOTIFY_TRACK) != 0;
}

void CZandrelApp::ApplyCommandLine(const CommandLine& line, CAppSettings& settings)
{
    if (line.server)
        settings.m_strServer = *line.server;
    if (line.port)
        settings.m_nPort = *line.port;
}

bool CZandrelApp::OnInit()
{
    // The toolkit's debug-level messages (focus bookkeeping and the like) are for its own
    // developers, not for the terminal the user started the program from.
    wxLog::SetLogLevel(wxLOG_Info);
    std::vector<wxString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    const CommandLine line = ParseCommandLine(args);
    // Has to precede InitInstance, which can already raise a message box, for instance when the
    // sockets fail to start.
    if (!line.screenshotFile.empty())
        RunUnattended();
    EnableDiscovery(zeroconf::kDefaultServerPort, CFirstStart::kWaitMs);
    return InitInstance(line);
}

void CZandrelApp::EnableDiscovery(int localPort, int firstStartWaitMs)
{
    m_bDiscovery = true;
    m_nLocalServerPort = localPort;
    m_nFirstStartWaitMs = firstStartWaitMs;
}

void CZandrelApp::RunUnattended()
{
    SetMessageBoxHandler([](const wxString& text, long style) {
        std::fprintf(stderr, "zandrel: %s\n", text.utf8_str().data());
        return UnattendedAnswer(style);
    });
    // SetActiveTarget hands back the previous target, which then belongs to the caller, hence the
    // delete.
    delete wxLog::SetActiveTarget(new wxLogStderr);
}

bool CZandrelApp::InitInstance(const CommandLine& line, std::unique_ptr<CSettingsStore> store)
{
    wxBusyCursor busy;
    if (!wxSocketBase::IsInitialized() && !wxSocketBase::Initialize()) {
        ZMessageBox("Windows sockets initialization failed.", wxOK);
        return false;
    }
    m_pStore = store ? std::move(store) : std::make_unique<CSettingsStore>();
    m_pStore->RemoveStaleTemporaryFiles();
    ReadSettings(*m_pStore, m_settings);
    // A server given on the command line was typed, not found.
    if (!line.server)
        m_settings.m_strServerId = m_pStore->ReadString(SECTION_CNCT, VALUE_SERVER_ID, wxString());
    ApplyCommandLine(line, m_settings);
    // Used as the default, this marker tells a missing server from a stored empty one: with
    // nothing stored the read returns the marker and serverStored is false, while a stored empty
    // name differs from it and counts as stored.
    const wxString unset = "\x01";
    const bool serverStored = m_pStore->ReadString(SECTION_CNCT, VALUE_SERVER, unset) != unset;
    m_settings.m_bServerUnset = !serverStored && !line.server;

    m_pDoc = std::make_unique<CZandrelDoc>(m_settings);
    auto* frame = new CMainFrame(*m_pDoc, m_settings, *m_pStore);
    if (!frame->Create()) {
        frame->Destroy();
        return false;
    }
    m_pFrame = frame;
    // Destroy events of child windows propagate up to the frame's handlers, so the source is
    // compared before the helpers that use the frame are released.
    frame->Bind(wxEVT_DESTROY, [this, frame](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame) {
            m_pMpris.reset();
            m_pFirstStart.reset();
            m_pNotifier.reset();
            m_pFrame = nullptr;
        }
        event.Skip();
    });
    m_pDoc->SetFrame(frame);
    if (const char* probe = std::getenv("ZANDREL_PROBE"); probe && *probe)
        m_pProbe = std::make_unique<CStallProbe>(*m_pDoc, wxString::FromUTF8(probe));
    SetTopWindow(frame);
    if (m_bDiscovery) {
        auto browser = std::make_unique<CServerBrowser>();
        browser->SetLocalServer("127.0.0.1", m_nLocalServerPort);
        browser->Start();
        m_pDoc->SetBrowser(std::move(browser));
        // A screenshot run has nobody to pick a server.
        if (line.screenshotFile.empty() &&
            IsFirstStart(serverStored, line.server.has_value(), m_settings.m_bAutoConnect)) {
            m_pFirstStart = std::make_unique<CFirstStart>(*frame, *m_pDoc->Browser(), m_nFirstStartWaitMs);
            // Set before OnNewDocument. The pointer is tested at call time because destroying the
            // frame resets m_pFirstStart while the document lives on.
            m_pDoc->SetAutoConnectHandler([this] { return m_pFirstStart && m_pFirstStart->Begin(); });
        }
    }
    if (!m_pDoc->OnNewDocument()) {
        frame->Destroy();
        return false;
    }
    frame->Show();
    frame->Update();
    // Queued rather than run here: the command is handled once the event loop is running.
    if (line.screenCommand)
        wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, line.screenCommand));
    // A screenshot run is over in a moment: it stays out of the desktop's media panel.
    if (line.screenshotFile.empty())
        StartMediaPlayerService(frame);

    m_channel.Listen(InstanceSocketPath(), this);
    m_memoryWatch.Start(this);

    if (!line.screenshotFile.empty()) {
        // The job may fire after this function has returned, so the lambda takes a copy of the
        // name and not a reference into `line`.
        const wxString file = line.screenshotFile;
        m_pScreenshot = std::make_unique<CScreenshotJob>([this, file] { TakeScreenshot(file); });
        m_pScreenshot->Start(line.screenshotDelayMs);
    }
    return true;
}

int CZandrelApp::OnExit()
{
    const int code = ExitInstance();
    wxApp::OnExit();
    return code;
}

int CZandrelApp::ExitInstance()
{
    // The helpers go while the document they were given still exists. There is no document to
    // empty when InitInstance failed before creating one.
    m_pMpris.reset();
    m_pFirstStart.reset();
    m_pNotifier.reset();
    m_pProbe.reset();
    m_pScreenshot.reset();
    m_channel.Stop();
    m_memoryWatch.Stop();
    if (m_pDoc)
        m_pDoc->DeleteContents();
    m_settings.ClearZones();
    // Start-on-event entries do not exist on this platform: nothing to remove.
    return m_nExitCode;
}

void CZandrelApp::StartMediaPlayerService(CMainFrame* frame)
{
    const auto isSocket = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
    };
    const std::optional<std::string> address =
        SessionBusAddress(std::getenv("DBUS_SESSION_BUS_ADDRESS"), std::getenv("XDG_RUNTIME_DIR"), isSocket);
    // Without a session bus neither the media player nor the track notifier is created; both
    // pointers stay null.
    if (!address)
        return;
    CMprisPlayer::Hooks hooks;
    // These callbacks keep a bare frame pointer, so the player must not outlive the frame; the
    // frame's destroy handler resets m_pMpris for that reason.
    hooks.raise = [frame] {
        frame->Show();
        frame->Iconize(false);
        frame->Raise();
    };
    hooks.quit = [frame] { frame->Close(); };
    m_pMpris = std::make_unique<CMprisPlayer>(
        *m_pDoc, [frame]() -> IMainControlPane& { return frame->MainControlPane(); }, *address, std::move(hooks));
    // The system bus is optional: without its address the player is still there, only sleep is not
    // watched.
    if (const std::optional<std::string> system = SystemBusAddress(std::getenv("DBUS_SYSTEM_BUS_ADDRESS"), isSocket))
        m_pMpris->WatchSleep(*system);
    // The setting is read at each call, so switching it takes effect without rebuilding the
    // notifier.
    m_pNotifier = std::make_unique<CTrackNotifier>(
        *m_pDoc, [this] { return m_settings.m_bNotifyTrack; }, [frame] { return frame->IsActive(); }, *address);
}

void CZandrelApp::OnForwardedCommand(wxThreadEvent& event)
{
    if (m_pFrame)
        m_pFrame->PostCommand(event.GetId());
}

void CZandrelApp::OnMenu(wxCommandEvent& event)
{
    if (event.GetId() == ID_APP_ABOUT)
        OnAppAbout();
}

void CZandrelApp::OnAppAbout()
{
    CAboutDlg dialog(m_pFrame);
    dialog.ShowModal();
}

void CZandrelApp::TakeScreenshot(const wxString& file)
{
    if (!m_pFrame)
        return;
    if (!SaveWindowScreenshot(m_pFrame, file)) {
        std::fprintf(stderr, "zandrel: cannot save the screenshot to %s\n", file.utf8_str().data());
        // Kept for ExitInstance to return. The frame is closed after a failure too, so the run
        // still ends.
        m_nExitCode = 1;
    }
    m_pFrame->Close();
}
