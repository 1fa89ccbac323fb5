// The document's receive path: reading in slices that leave the event loop its turn, records
// dispatched one at a time in the order they arrived, large records readied on a worker.
//
// How the order is kept: records are taken out of the reader one after another and each is
// dispatched before the next is taken. A record with a large text (streamed to UTF-8 as it
// arrives) goes to the worker; until it comes back and has been dispatched, no record is taken
// out behind it: the bytes that follow wait in the reader (and, past a bound, in the system's
// buffers). Records sent from inside a dispatch go out at once, as before.
#include "link/CZandrelDoc.h"

#include "base/CommandIds.h"
#include "base/MessageBox.h"
#include "link/MsgCodes.h"
#include "media/CXmlDocument.h"

#include <wx/utils.h>

#include <chrono>
#include <optional>

namespace {

// Bytes read per turn before the rest waits for the next turn of the event loop, so that a
// flooding peer cannot starve the user interface.
constexpr std::size_t kReadBudget = 256 * 1024;

// Time spent dispatching small records per turn, for the same reason.
constexpr auto kDispatchSlice = std::chrono::milliseconds(8);

// Bytes the reader holds unread at most (records not yet dispatched, or behind a large record
// being readied); beyond that reading pauses and the peer waits, so a flood cannot fill the
// memory faster than the records are handled.
constexpr std::size_t kMaxUnread = 1024 * 1024;

// Progress of a long transfer is told at most this often.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// Cleared however the loop is left, or no record would ever be read again.
struct InRead
{
    bool& flag;
    explicit InRead(bool& f) : flag(f) { flag = true; }
    ~InRead() { flag = false; }
};

} // namespace

void CZandrelDoc::ProcessPendingRead()
{
    if (!m_pSocket)
        return;
    if (m_bInRead) {
        // Called again from inside a dispatch (a message box runs the event loop): the outer
        // call reads these bytes once the current record is done. Until then the socket need
        // not say again that it has data.
        m_bReadAgain = true;
        m_pSocket->WatchInput(false);
        return;
    }
    wxBusyCursor wait;
    std::optional<InRead> reading(std::in_place, m_bInRead);
    const int id = m_nSocketId;
    auto current = [&] { return m_pSocket && m_nSocketId == id; };
    bool more = false;
    do {
        m_bReadAgain = false;
        CClientSocket::ReadResult result = CClientSocket::ReadResult::Drained;
        const bool held = m_pArchiveIn->BufferedBytes() >= kMaxUnread;
        if (!held && !m_bPeerGone)
            result = m_pSocket->ReadAvailable(*m_pArchiveIn, kReadBudget);
        const bool outOfTime = DispatchBuffered();
        if (!current())
            break;
        TellProgress();
        if (result == CClientSocket::ReadResult::Failed) {
            ReceiveFailed();
            break;
        }
        if (result == CClientSocket::ReadResult::Closed)
            m_bPeerGone = true;
        more = result == CClientSocket::ReadResult::More || outOfTime || held;
    } while (m_bReadAgain && current());
    reading.reset();
    RunPendingLowMemory();
    if (!current())
        return;
    if (IsPreparing()) {
        // The worker's answer goes on from here; meanwhile the reader takes in what fits.
        const bool held = m_pArchiveIn->BufferedBytes() >= kMaxUnread;
        m_pSocket->WatchInput(!held && !m_bPeerGone);
        return;
    }
    if (m_bPeerGone) {
        m_pSocket->WatchInput(false);
        PeerClosed();
    } else if (more) {
        // Let the event loop breathe (input, painting, timers, posted commands), then go on
        // with what is waiting.
        m_pSocket->ResumeInputWhenIdle();
    } else {
        m_pSocket->WatchInput(true);
    }
}

bool CZandrelDoc::DispatchBuffered()
{
    const auto start = std::chrono::steady_clock::now();
    const int id = m_nSocketId;
    while (m_pSocket && m_nSocketId == id && !IsPreparing() && ReceiveMsg()) {
        if (std::chrono::steady_clock::now() - start >= kDispatchSlice)
            return true;
    }
    return false;
}

bool CZandrelDoc::ReceiveMsg()
{
    if (!m_pArchiveIn || IsPreparing())
        return false;
    ReceivedRecord record;
    switch (m_pArchiveIn->Read(record)) {
    case CMsgReader::Status::Incomplete:
        return false;
    case CMsgReader::Status::TooLarge:
        RecordTooLarge();
        return true;
    case CMsgReader::Status::Record:
        break;
    }
    if (record.msg.m_bEnd != 0) {
        // The server ends the connection; the record says nothing else.
        m_bServerEnded = true;
        EndProgress();
        TearDown();
        OnConnectionLost();
        return true;
    }
    if (record.streamed[0] || record.streamed[1]) {
        StartPreparing(std::move(record));
        return true;
    }
    ++m_nRecordsReceived;
    DoDispatch(record.msg);
    TellRecordHandled(record.msg);
    return true;
}

void CZandrelDoc::StartPreparing(ReceivedRecord&& record)
{
    // The scanner looked through this record's library text, if it has one.
    const int text = LibraryTextIndex(record.msg.m_nCode);
    std::shared_ptr<XmlFaultScanner> scanner = std::move(m_pStreamScanner);
    if (text < 0 || !record.streamed[text])
        scanner.reset();
    m_bPreparing = true;
    const int id = m_nSocketId;
    m_preparer.Start(std::move(record), std::move(scanner), [this, id](PreparedRecord&& prepared) {
        if (m_pSocket && id == m_nSocketId)
            OnPrepared(std::move(prepared));
    });
    EndProgress(); // all of it is in
}

void CZandrelDoc::OnPrepared(PreparedRecord&& prepared)
{
    m_bPreparing = false;
    {
        // Dispatched as any record is: one at a time, nothing read in between.
        wxBusyCursor wait;
        InRead reading(m_bInRead);
        m_pPrepared = &prepared;
        ++m_nRecordsReceived;
        DoDispatch(prepared.record.msg);
        m_pPrepared = nullptr;
        if (m_pSocket)
            TellRecordHandled(prepared.record.msg);
    }
    StartIndexing(); // a library just taken in
    RunPendingLowMemory();
    if (!m_pSocket)
        return;
    // What waited behind the record now goes on.
    m_bReadAgain = false;
    ProcessPendingRead();
}

void CZandrelDoc::TellProgress()
{
    std::size_t done = 0, total = 0;
    if (!m_pArchiveIn || !m_pArchiveIn->StreamProgress(done, total) || total == 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    const int permille = static_cast<int>(done * 1000 / total);
    if (m_bProgressShown && (now - m_lastProgress < kProgressInterval || permille == m_nProgress))
        return;
    m_bProgressShown = true;
    m_lastProgress = now;
    m_nProgress = permille;
    if (m_pFrame)
        m_pFrame->ShowReceiveProgress(permille);
}

void CZandrelDoc::EndProgress()
{
    if (!m_bProgressShown)
        return;
    m_bProgressShown = false;
    m_nProgress = -1;
    if (m_pFrame)
        m_pFrame->ShowReceiveProgress(-1);
    if (!m_strPlayerStatus.empty() && !m_bReconnecting)
        ShowStatus(m_strPlayerStatus);
}

void CZandrelDoc::RecordTooLarge()
{
    EndProgress();
    TearDown();
    // Once until someone connects: the automatic tries would meet the same record again.
    if (!m_bTooLargeShown) {
        m_bTooLargeShown = true;
        ZMessageBox(wxString::Format("The server sent a record larger than %u MB, more than Zandrel accepts. "
                                     "The connection was closed.",
                                     static_cast<unsigned>(kMaxRecordBytes / (1024 * 1024))),
                    wxOK | wxICON_ERROR);
    }
    OnConnectionLost();
}

void CZandrelDoc::ReceiveFailed()
{
    EndProgress();
    TearDown();
    OnConnectionLost();
}

void CZandrelDoc::OnSocketReadable()
{
    m_peerWatch.Arrived(std::chrono::steady_clock::now());
    ProcessPendingRead();
}

void CZandrelDoc::PeerClosed()
{
    if (!m_pSocket)
        return;
    if (m_pArchiveIn && m_pArchiveIn->HasBufferedBytes()) {
        ReceiveFailed();
        return;
    }
    // Not the Disconnect command: that one means someone asked for it.
    OnConnectionLost();
}
