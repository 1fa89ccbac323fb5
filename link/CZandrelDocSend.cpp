// The document's send path: records are encoded at once and handed to the system as far as it
// takes them; the rest waits in the document and goes out as the socket says it has room. A
// peer that reads slowly but steadily is never a loss; one that takes nothing for the
// inactivity limit, or lets more than the bound pile up, is.
#include "link/CZandrelDoc.h"

#include "base/MessageBox.h"

#include <algorithm>

namespace {

// The write buffer keeps its memory between records unless a record was unusually large.
constexpr std::size_t kKeptWriteCapacity = 64 * 1024;

// What waits, and the end record, get this long to go out when the connection is closed.
constexpr int kCloseFlushMs = 200;

} // namespace

void CZandrelDoc::SendCommand(int code, int value1, int value2)
{
    CMsg msg(code, value1, value2);
    SendMsg(msg);
}

void CZandrelDoc::SendMsg(CMsg& msg)
{
    if (!m_pArchiveOut || !m_pSocket)
        return;
    const bool waiting = SendBacklog() > 0;
    EncodeMsg(msg, *m_pArchiveOut);
    if (!waiting)
        m_lastSendProgress = std::chrono::steady_clock::now();
    // Records go out in the order they were sent: behind whatever waits.
    FlushOut();
}

std::size_t CZandrelDoc::SendBacklog() const
{
    return m_pArchiveOut ? m_pArchiveOut->size() - m_nOutPos : 0;
}

void CZandrelDoc::FlushOut()
{
    if (!m_pSocket || !m_pArchiveOut)
        return;
    std::vector<uint8_t>& out = *m_pArchiveOut;
    if (m_nOutPos < out.size()) {
        const long n = m_pSocket->WriteSome(out.data() + m_nOutPos, out.size() - m_nOutPos);
        if (n < 0) {
            SendFailed();
            return;
        }
        if (n > 0) {
            m_nOutPos += static_cast<std::size_t>(n);
            m_lastSendProgress = std::chrono::steady_clock::now();
        }
    }
    if (m_nOutPos == out.size()) {
        out.clear();
        m_nOutPos = 0;
        if (out.capacity() > kKeptWriteCapacity)
            out.shrink_to_fit();
        m_pSocket->WatchOutput(false);
        m_sendTimer.Stop();
        return;
    }
    if (SendBacklog() > m_nMaxBacklog) {
        SendFailed();
        return;
    }
    // Keep the waiting part at the front of the buffer, so that it does not grow with what went.
    if (m_nOutPos > out.size() / 2) {
        out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(m_nOutPos));
        m_nOutPos = 0;
    }
    m_pSocket->WatchOutput(true);
    if (!m_sendTimer.IsRunning())
        m_sendTimer.Start(std::clamp(m_nSendInactivityMs / 4, 10, 1000));
}

void CZandrelDoc::OnSocketWritable()
{
    FlushOut();
}

void CZandrelDoc::CheckSendProgress()
{
    if (!m_pSocket || SendBacklog() == 0) {
        m_sendTimer.Stop();
        return;
    }
    const auto idle = std::chrono::steady_clock::now() - m_lastSendProgress;
    if (idle >= std::chrono::milliseconds(m_nSendInactivityMs))
        SendFailed();
}

void CZandrelDoc::SendFailed()
{
    if (!m_pSocket)
        return;
    // Torn down before the box, so that nothing finds the same loss again while it is open.
    TearDown();
    ZMessageBox("Server has reset the connection", wxOK);
    OnConnectionLost();
}

void CZandrelDoc::FlushBeforeClose()
{
    std::vector<uint8_t>& out = *m_pArchiveOut;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseFlushMs);
    while (m_nOutPos < out.size()) {
        const long n = m_pSocket->WriteSome(out.data() + m_nOutPos, out.size() - m_nOutPos);
        if (n < 0)
            return;
        m_nOutPos += static_cast<std::size_t>(n);
        if (m_nOutPos == out.size())
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !m_pSocket->WaitWritable(static_cast<int>(left.count())))
            return;
    }
    m_pSocket->ShutdownOutput();
}
