#include "link/CZandrelDoc.h"

#include "base/CommandIds.h"
#include "base/MessageBox.h"
#include "link/ConnectFailure.h"
#include "link/MsgCodes.h"

#include <glib.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>

#include <optional>

namespace {

// How often a low-memory request that had to wait looks again.
constexpr int kLowMemoryRetryMs = 200;

// How long one wait of a connect lasts before the window gets its turn to paint.
constexpr int kConnectSliceMs = 20;

// Lets the window repaint and re-lay itself out while the caller waits, and nothing else: input
// and posted commands wait until the caller is done, so no second command can start half-way
// through the first.
void KeepPainting()
{
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        if (!loop->IsYielding())
            loop->YieldFor(wxEVT_CATEGORY_UI);
}

const int kDocumentCommands[] = {ID_CONNECT, ID_DISCONNECT, ID_REFRESH, ID_AUTO_CONNECT};
const int kEnabledCommands[] = {ID_CONNECT,           ID_DISCONNECT,      ID_REFRESH,
                                ID_LOAD_INTO_PLAYLIST, ID_ADD_TO_PLAYLIST, ID_SAVE_THIS_LIST};

} // namespace

CZandrelDoc::CZandrelDoc(CAppSettings& app) : m_app(app)
{
    SetArtCacheDir(ArtCache::DefaultDir());
    m_lowMemoryTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { RunPendingLowMemory(); });
    m_sendTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CheckSendProgress(); });
    m_pauseTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { TryReconnect(); });
    m_tryTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { PollTry(); });
    m_peerTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { CheckPeer(); });
    for (int id : kDocumentCommands)
        Bind(wxEVT_MENU, &CZandrelDoc::OnCommand, this, id);
    for (int id : kEnabledCommands)
        Bind(wxEVT_UPDATE_UI, &CZandrelDoc::OnUpdateCommand, this, id);
}

CZandrelDoc::~CZandrelDoc()
{
    DeleteContents();
}

void CZandrelDoc::SetFrame(IFrame* frame)
{
    if (frame != m_pFrame) {
        m_clock.Stop();
        m_clock.WaitUntilStopped();
    }
    m_pFrame = frame;
}

void CZandrelDoc::OnCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_CONNECT:
        OnConnect();
        break;
    case ID_DISCONNECT:
        OnDisconnect();
        break;
    case ID_REFRESH:
        OnRefresh();
        break;
    case ID_AUTO_CONNECT:
        OnAutoConnect();
        break;
    default:
        event.Skip();
    }
}

void CZandrelDoc::OnUpdateCommand(wxUpdateUIEvent& event)
{
    bool enabled = false;
    if (GetCommandEnabled(event.GetId(), enabled))
        event.Enable(enabled);
    else
        event.Skip();
}

bool CZandrelDoc::GetCommandEnabled(int id, bool& enabled) const
{
    switch (id) {
    case ID_CONNECT:
        enabled = !IsConnected();
        return true;
    case ID_DISCONNECT:
        // Also while the automatic tries run: it stops them.
        enabled = IsConnected() || m_bReconnecting;
        return true;
    case ID_LOAD_INTO_PLAYLIST:
    case ID_ADD_TO_PLAYLIST:
    case ID_SAVE_THIS_LIST:
        enabled = IsConnected();
        return true;
    case ID_REFRESH:
        enabled = IsConnected() && !m_app.m_bAutoRefresh;
        return true;
    default:
        return false;
    }
}

bool CZandrelDoc::IsConnected() const
{
    return m_pSocket != nullptr;
}

void CZandrelDoc::OnConnect()
{
    wxBusyCursor wait;
    if (IsConnected() || m_bConnecting)
        return;
    // Asked for: the tries' own attempt gives way to this one, and a size box may show again.
    m_pTrySocket.reset();
    m_tryTimer.Stop();
    m_pauseTimer.Stop();
    m_bTooLargeShown = false;
    bool connected = ConnectSocket();
    if (!connected) {
        // A server chosen from the found ones may have a new address (DHCP): look for its id.
        connected = FollowServerId() && ConnectSocket();
    }
    if (!connected) {
        ZMessageBox(UnableToConnectText(LastConnectFailureText()), wxOK);
        if (m_bReconnecting && !IsConnected())
            SchedulePause(m_backoff.Next());
        return;
    }
    StopReconnecting();
    if (m_pFrame)
        m_pFrame->OnConnectionUp();
    TellConnectionChanged();
}

bool CZandrelDoc::ConnectSocket()
{
    // The start-on-event entries are renewed on every attempt, whatever its outcome.
    ++m_nStartOnEventRenewals;

    ISocketListener& listener = *this;
    auto socket = std::make_unique<CClientSocket>(listener);
    socket->BeginConnect(m_app.m_strServer, m_app.m_nPort);
    struct Connecting
    {
        bool& flag;
        explicit Connecting(bool& f) : flag(f) { flag = true; }
        ~Connecting() { flag = false; }
    } connecting(m_bConnecting);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nConnectTimeoutMs);
    CClientSocket::ConnectState state = socket->StepConnect(0);
    while (state == CClientSocket::ConnectState::Pending) {
        if (std::chrono::steady_clock::now() >= deadline) {
            m_lastConnect = socket->Outcome();
            m_lastConnect.timedOut = true;
            return false;
        }
        KeepPainting();
        state = socket->StepConnect(kConnectSliceMs);
    }
    m_lastConnect = socket->Outcome();
    if (state != CClientSocket::ConnectState::Connected)
        return false;
    Adopt(std::move(socket));
    return true;
}

wxString CZandrelDoc::LastConnectFailureText() const
{
    // Nobody has named a server yet and none was found: that is the reason, not the default name.
    if (m_app.m_bServerUnset && m_pBrowser && m_pBrowser->Found().empty())
        return ConnectFailureText(ConnectFailure::NoServerFound, m_app.m_strServer, m_app.m_nPort, m_nConnectTimeoutMs);
    return ConnectFailureText(DecideConnectFailure(m_lastConnect), m_app.m_strServer, m_app.m_nPort,
                              m_nConnectTimeoutMs, m_lastConnect.socketError);
}

void CZandrelDoc::Adopt(std::unique_ptr<CClientSocket> socket)
{
    m_pSocket = std::move(socket);
    m_pSocket->ApplyKeepAlive(m_keepAlive);
    ++m_nSocketId;
    m_pArchiveIn = std::make_unique<CMsgReader>();
    m_pArchiveIn->SetStreamFrom(m_nLargeTextBytes);
    // This thread only moves the bytes; a library text is looked through as it is decoded, so
    // that what the parser does not check costs nothing once the last byte is in.
    m_pArchiveIn->DecodeAway([this](int code, int text) -> StreamDecode::Watch {
        if (LibraryTextIndex(code) != text)
            return {};
        auto scanner = std::make_shared<XmlFaultScanner>();
        m_pStreamScanner = scanner;
        return [scanner](std::string_view utf8, bool complete) { scanner->Scan(utf8, complete); };
    });
    m_pArchiveOut = std::make_unique<std::vector<uint8_t>>();
    m_nOutPos = 0;
    m_bInRead = false;
    m_bReadAgain = false;
    m_bPeerGone = false;
    m_extensions.Clear();
    m_connectedAt = std::chrono::steady_clock::now();
    m_nRecordsReceived = 0;
    m_bServerEnded = false;
    m_peerWatch.Start(m_connectedAt);
    // Often enough to notice a ping's due time within a fraction of it.
    const auto period = std::min(m_peerWatch.Idle(), m_peerWatch.Answer()) / 4;
    m_peerTimer.Start(static_cast<int>(std::clamp<long long>(period.count(), 10, 1000)));
    m_pSocket->WatchInput(true);
}

void CZandrelDoc::OnDisconnect()
{
    wxBusyCursor wait;
    // Asked for: the automatic tries end here.
    StopReconnecting();
    EndConnection();
}

void CZandrelDoc::EndConnection()
{
    m_clock.Stop();
    DeleteContents();
    if (!m_strPlayerStatus.empty()) {
        // What the server said of its player held for its connection only.
        m_strPlayerStatus.clear();
        ShowStatus({});
    }
    ForgetNowPlaying();
    m_app.ClearZones();
    if (m_pFrame)
        m_pFrame->OnConnectionDown();
    TellConnectionChanged();
}

void CZandrelDoc::OnRefresh()
{
    SendCommand(MSG_REFRESH, 0, 0);
}

void CZandrelDoc::OnAutoConnect()
{
    if (!m_app.m_bAutoConnect)
        return;
    if (m_autoConnectHandler && m_autoConnectHandler())
        return;
    OnConnect();
}

bool CZandrelDoc::FollowServerId()
{
    if (!m_pBrowser || m_app.m_strServerId.empty())
        return false;
    const std::optional<FoundServer> found = m_pBrowser->FindById(m_app.m_strServerId);
    if (!found || (found->host == m_app.m_strServer && found->port == m_app.m_nPort))
        return false;
    m_app.m_strServer = found->host;
    m_app.m_nPort = found->port;
    return true;
}

bool CZandrelDoc::OnNewDocument()
{
    DeleteContents();
    PostCommand(ID_AUTO_CONNECT);
    return true;
}

void CZandrelDoc::DeleteContents()
{
    m_clock.Stop();
    m_clock.WaitUntilStopped();
    if (m_pSocket && m_pArchiveOut) {
        CMsg end;
        end.m_bEnd = 1;
        EncodeMsg(end, *m_pArchiveOut);
        // A failure here only means the server is gone already.
        FlushBeforeClose();
    }
    TearDown();
}

void CZandrelDoc::TearDown()
{
    EndProgress();
    // A record still on the worker belongs to this connection and is dropped with it.
    m_preparer.Cancel();
    m_bPreparing = false;
    m_pStreamScanner.reset();
    m_pArchiveIn.reset();
    m_pArchiveOut.reset();
    m_nOutPos = 0;
    m_sendTimer.Stop();
    m_peerTimer.Stop();
    m_pSocket.reset();
    m_bPeerGone = false;
    // What a server announced holds for its connection only: the next may offer others, or none.
    m_extensions.Clear();
    m_preparer.GiveBackMemory();
}


void CZandrelDoc::TellRecordHandled(const CMsg& msg)
{
    if (m_pObserver)
        m_pObserver->OnRecordHandled(msg);
    for (IDocObserver* observer : std::vector<IDocObserver*>(m_observers))
        observer->OnRecordHandled(msg);
}

void CZandrelDoc::TellNowPlayingChanged()
{
    if (m_pObserver)
        m_pObserver->OnNowPlayingChanged();
    for (IDocObserver* observer : std::vector<IDocObserver*>(m_observers))
        observer->OnNowPlayingChanged();
}

void CZandrelDoc::TellConnectionChanged()
{
    if (m_pObserver)
        m_pObserver->OnConnectionChanged();
    for (IDocObserver* observer : std::vector<IDocObserver*>(m_observers))
        observer->OnConnectionChanged();
}

bool CZandrelDoc::CanInvalidateNodes() const
{
    // A modal loop runs inside a dispatch of the main loop, so it shows as a second level.
    // The worker may be reading the library for its index.
    return !m_bInRead && !m_bConnecting && !m_bIndexing && !m_bDropping && g_main_depth() <= 1;
}

void CZandrelDoc::OnLowMemory()
{
    m_bLowMemoryPending = true;
    RunPendingLowMemory();
}

void CZandrelDoc::RunPendingLowMemory()
{
    if (!m_bLowMemoryPending)
        return;
    if (!CanInvalidateNodes()) {
        if (!m_lowMemoryTimer.IsRunning())
            m_lowMemoryTimer.Start(kLowMemoryRetryMs);
        return;
    }
    m_bLowMemoryPending = false;
    m_lowMemoryTimer.Stop();
    if (DropsTracksAway()) {
        StartDroppingTracks();
        return;
    }
    DropTracks();
    StartIndexing();
}

void CZandrelDoc::PostCommand(int id)
{
    if (m_pFrame)
        m_pFrame->PostCommand(id);
    else
        wxQueueEvent(this, new wxCommandEvent(wxEVT_MENU, id));
}
