// The document after a loss of the connection: the same tear-down as a disconnect, then
// automatic tries in the background, each a non-blocking connect, with the pauses of
// ReconnectBackoff between them. And the watch over a server that stops answering.
#include "link/CZandrelDoc.h"

#include "link/MsgCodes.h"
#include "link/ReceiveStatus.h"

namespace {
// How often a background try looks whether its connect has come through.
constexpr int kTryPollMs = 20;
} // namespace

void CZandrelDoc::OnConnectionLost()
{
    wxBusyCursor wait;
    // A server that accepts and ends at once must not be tried in a tight loop; one that
    // said goodbye after it served (a restart) is tried again at once.
    const auto lasted = std::chrono::steady_clock::now() - m_connectedAt;
    const bool goodbye = m_bServerEnded && m_nRecordsReceived > 0;
    if (lasted < std::chrono::milliseconds(kQuickLossMs) && !goodbye)
        m_backoff.NoteQuickLoss();
    else
        m_backoff.Reset();
    EndProgress();
    // As a disconnect does, including the end record: the peer may only have half closed.
    EndConnection();
    if (m_app.m_bAutoConnect)
        StartReconnecting();
}

void CZandrelDoc::StartReconnecting()
{
    m_bReconnecting = true;
    ShowStatus(kReconnectingText);
    SchedulePause(m_backoff.Next());
}

void CZandrelDoc::StopReconnecting()
{
    m_pauseTimer.Stop();
    m_tryTimer.Stop();
    m_pTrySocket.reset();
    if (m_bReconnecting) {
        m_bReconnecting = false;
        ShowStatus({});
    }
}

void CZandrelDoc::SchedulePause(int delayMs)
{
    if (m_pauseScheduler) {
        m_pauseScheduler(delayMs);
        return;
    }
    m_pauseTimer.StartOnce(std::max(delayMs, 1));
}

void CZandrelDoc::TryReconnect()
{
    if (!m_bReconnecting || IsConnected() || m_pTrySocket || m_bConnecting)
        return;
    ++m_nStartOnEventRenewals;
    ISocketListener& listener = *this;
    m_pTrySocket = std::make_unique<CClientSocket>(listener);
    m_pTrySocket->BeginConnect(m_app.m_strServer, m_app.m_nPort);
    m_tryDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nConnectTimeoutMs);
    PollTry();
}

void CZandrelDoc::PollTry()
{
    if (!m_pTrySocket)
        return;
    const CClientSocket::ConnectState state = m_pTrySocket->StepConnect(0);
    if (state == CClientSocket::ConnectState::Pending && std::chrono::steady_clock::now() < m_tryDeadline) {
        if (!m_tryTimer.IsRunning())
            m_tryTimer.Start(kTryPollMs);
        return;
    }
    m_tryTimer.Stop();
    std::unique_ptr<CClientSocket> socket = std::move(m_pTrySocket);
    if (state != CClientSocket::ConnectState::Connected) {
        SchedulePause(m_backoff.Next());
        return;
    }
    Adopt(std::move(socket));
    StopReconnecting();
    if (m_pFrame)
        m_pFrame->OnConnectionUp();
    TellConnectionChanged();
}

void CZandrelDoc::ShowStatus(const wxString& text)
{
    if (m_pFrame)
        m_pFrame->ShowStatus(text);
}

void CZandrelDoc::CheckPeer()
{
    if (!m_pSocket) {
        m_peerTimer.Stop();
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    const wxString server = m_app.m_strServer + ":" + wxString::Format("%d", m_app.m_nPort);
    if (HasExtension(ext::kPing))
        m_strPingServer = server;
    else if (m_nRecordsReceived > 0 || server != m_strPingServer)
        return; // a server that does not answer pings is left as it is
    // Records that wait in the reader, or on the worker, are signs of life not read yet.
    if (m_bPreparing || (m_pArchiveIn && m_pArchiveIn->HasBufferedBytes()))
        m_peerWatch.Arrived(now);
    switch (m_peerWatch.Check(now)) {
    case PeerWatch::Action::None:
        break;
    case PeerWatch::Action::SendPing:
        SendCommand(MSG_PING, 0, 0);
        break;
    case PeerWatch::Action::Lost:
        TearDown();
        OnConnectionLost();
        break;
    }
}
