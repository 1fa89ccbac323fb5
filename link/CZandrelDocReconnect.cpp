// The document after a loss of the connection: the same tear-down as a disconnect, then
// automatic tries in the background, each a non-blocking connect, with the pauses of
// ReconnectBackoff between them.
#include "link/CZandrelDoc.h"

#include "link/ReceiveStatus.h"

namespace {
// How often a background try looks whether its connect has come through.
constexpr int kTryPollMs = 20;
} // namespace

void CZandrelDoc::OnConnectionLost()
{
    wxBusyCursor wait;
    EndProgress();
    // As a disconnect does, including the end record: the peer may only have half closed.
    EndConnection();
    if (m_app.m_bAutoConnect)
        StartReconnecting();
}

void CZandrelDoc::StartReconnecting()
{
    m_bReconnecting = true;
    m_backoff.Reset();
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
