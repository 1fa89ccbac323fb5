// CZandrelApp: the application object. Decides at start whether this process is the main
// instance or a short-lived forwarding instance, reads the settings, builds the document and
// the main frame, and cleans up at exit. It owns the settings values (CAppSettings), the
// settings store and the document.
#pragma once

#include "app/CInstanceChannel.h"
#include "app/CMemoryPressureWatch.h"
#include "app/CSettingsStore.h"
#include "app/CommandLine.h"
#include "link/CAppSettings.h"

#include <wx/app.h>

#include <memory>
#include <vector>

class CMainFrame;
class CMprisPlayer;
class CTrackNotifier;
class CScreenshotJob;
class CZandrelDoc;

class CZandrelApp : public wxApp
{
public:
    CZandrelApp();
    ~CZandrelApp() override;

    // Before the toolkit starts: handles --help, --version and bad options, and runs the two
    // forwarding modes. Returns false when the process is to end now, with `exitCode`.
    static bool InitApplication(const std::vector<wxString>& args, int& exitCode);

    // The normal start, after the toolkit started: settings, document, frame, shown window.
    // `store` is the settings store to use (the user's file when null).
    bool InitInstance(const CommandLine& line, std::unique_ptr<CSettingsStore> store = nullptr);
    // After the main window closed: empties the document and the zones; returns the exit code.
    int ExitInstance();

    // Reads "Misc"/"Skin", "Cnct"/"server", "Cnct"/"port", "Cnct"/"AutoConn", in that order.
    static void ReadSettings(const CSettingsStore& store, CAppSettings& settings);
    // --server and --port replace the values read, for this run only.
    static void ApplyCommandLine(const CommandLine& line, CAppSettings& settings);

    // Browse for servers on the network from the next InitInstance on, with "This computer"
    // looked for at 127.0.0.1:`localPort`, and run the first start's look for servers when no
    // server is stored. The program does; tests that do not ask for it get neither.
    void EnableDiscovery(int localPort, int firstStartWaitMs);

    // 57664: the About box.
    void OnAppAbout();

    CAppSettings& Settings() { return m_settings; }
    CSettingsStore* Store() { return m_pStore.get(); }
    CZandrelDoc* GetDocument() { return m_pDoc.get(); }
    CMainFrame* GetMainFrame() { return m_pFrame; }

    // wxApp
    bool OnInit() override;
    int OnExit() override;

private:
    void OnForwardedCommand(wxThreadEvent& event);
    void OnMenu(wxCommandEvent& event);
    void TakeScreenshot(const wxString& file);
    // The desktop's media-player service, when a session bus is there.
    void StartMediaPlayerService(CMainFrame* frame);
    // A --screenshot run has nobody at the screen: message boxes and log messages go to the
    // standard error instead of waiting for a click.
    void RunUnattended();

    CAppSettings m_settings;
    std::unique_ptr<CSettingsStore> m_pStore;
    std::unique_ptr<CZandrelDoc> m_pDoc;
    CMainFrame* m_pFrame = nullptr;
    std::unique_ptr<CMprisPlayer> m_pMpris; // declared after the document: destroyed before it
    std::unique_ptr<CTrackNotifier> m_pNotifier; // the same
    std::unique_ptr<class CStallProbe> m_pProbe; // only for the benchmark script (ZANDREL_PROBE)
    std::unique_ptr<class CFirstStart> m_pFirstStart;
    bool m_bDiscovery = false;
    int m_nLocalServerPort = 0;
    int m_nFirstStartWaitMs = 0;
    CInstanceChannel m_channel;
    CMemoryPressureWatch m_memoryWatch;
    std::unique_ptr<CScreenshotJob> m_pScreenshot;
    int m_nExitCode = 0;
};

