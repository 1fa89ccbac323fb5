#include "link/CZandrelDoc.h"

#include "base/CommandIds.h"
#include "base/MessageBox.h"
#include "link/MsgCodes.h"

#include <wx/app.h>
#include <wx/socket.h>
#include <wx/utils.h>

#include <optional>

namespace {

// Bytes read per socket notification before the rest waits for the next turn of the event
// loop, so that a flooding peer cannot starve the user interface.
constexpr std::size_t kReadBudget = 256 * 1024;

// The write buffer keeps its memory between records unless a record was unusually large.
constexpr std::size_t kKeptWriteCapacity = 64 * 1024;

const int kDocumentCommands[] = {ID_CONNECT, ID_DISCONNECT, ID_REFRESH, ID_AUTO_CONNECT};
const int kEnabledCommands[] = {ID_CONNECT,           ID_DISCONNECT,      ID_REFRESH,
                                ID_LOAD_INTO_PLAYLIST, ID_ADD_TO_PLAYLIST, ID_SAVE_THIS_LIST};

} // namespace

CZandrelDoc::CZandrelDoc(CAppSettings& app) : m_app(app)
{
    for (int id : kDocumentCommands)
        Bind(wxEVT_MENU, &CZandrelDoc::OnCommand, this, id);
    for (int id : kEnabledCommands)
        Bind(wxEVT_UPDATE_UI, &CZandrelDoc::OnUpdateCommand, this, id);
    Bind(wxEVT_SOCKET, &CZandrelDoc::OnSocketEvent, this);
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
    if (IsConnected())
        return;
    if (!ConnectSocket()) {
        ZMessageBox("Unable to connect.\n Please check the connection settings or try again.", wxOK);
        return;
    }
    if (m_pFrame)
        m_pFrame->OnConnectionUp();
    if (m_pObserver)
        m_pObserver->OnConnectionChanged();
}

bool CZandrelDoc::ConnectSocket()
{
    // The start-on-event entries are renewed on every attempt, whatever its outcome.
    ++m_nStartOnEventRenewals;

    std::unique_ptr<CClientSocket, CClientSocket::Deleter> socket(new CClientSocket(this, ++m_nSocketId));
    if (!socket->ConnectTo(m_app.m_strServer, m_app.m_nPort, kConnectTimeoutMs))
        return false;
    m_pSocket = std::move(socket);
    m_pArchiveIn = std::make_unique<CMsgReader>();
    m_pArchiveOut = std::make_unique<std::vector<uint8_t>>();
    m_bInRead = false;
    m_bReadAgain = false;
    m_bPeerGone = false;
    m_bDisconnectPosted = false;
    // Bytes may have arrived before the notifications were on.
    CallAfter([this, id = m_nSocketId] {
        if (m_pSocket && id == m_nSocketId)
            ProcessPendingRead();
    });
    return true;
}

void CZandrelDoc::OnDisconnect()
{
    wxBusyCursor wait;
    m_clock.Stop();
    DeleteContents();
    m_app.ClearZones();
    if (m_pFrame)
        m_pFrame->OnConnectionDown();
    if (m_pObserver)
        m_pObserver->OnConnectionChanged();
}

void CZandrelDoc::OnRefresh()
{
    SendCommand(MSG_REFRESH, 0, 0);
}

void CZandrelDoc::OnAutoConnect()
{
    if (m_app.m_bAutoConnect)
        OnConnect();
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
        m_pArchiveOut->clear();
        EncodeMsg(end, *m_pArchiveOut);
        // A failure here only means the server is gone already.
        if (m_pSocket->WriteAll(m_pArchiveOut->data(), m_pArchiveOut->size()))
            m_pSocket->ShutdownOutput();
    }
    TearDown();
}

void CZandrelDoc::TearDown()
{
    m_pArchiveIn.reset();
    m_pArchiveOut.reset();
    m_pSocket.reset();
    m_bPeerGone = false;
    m_bDisconnectPosted = false;
}

void CZandrelDoc::SendCommand(int code, int value1, int value2)
{
    CMsg msg(code, value1, value2);
    SendMsg(msg);
}

void CZandrelDoc::SendMsg(CMsg& msg)
{
    if (!m_pArchiveOut || !m_pSocket)
        return;
    std::vector<uint8_t>& out = *m_pArchiveOut;
    out.clear();
    EncodeMsg(msg, out);
    const bool written = m_pSocket->WriteAll(out.data(), out.size());
    out.clear();
    if (out.capacity() > kKeptWriteCapacity)
        out.shrink_to_fit();
    if (!written) {
        TearDown();
        ZMessageBox("Server has reset the connection", wxOK);
        OnDisconnect();
    }
}

void CZandrelDoc::ProcessPendingRead()
{
    if (!m_pSocket)
        return;
    if (m_bInRead) {
        // Called again from inside a dispatch (a message box runs the event loop): the outer
        // call reads these bytes once the current record is done.
        m_bReadAgain = true;
        return;
    }
    wxBusyCursor wait;
    // Cleared however the loop is left, or no record would ever be read again.
    struct InRead
    {
        bool& flag;
        explicit InRead(bool& f) : flag(f) { flag = true; }
        ~InRead() { flag = false; }
    };
    std::optional<InRead> reading(std::in_place, m_bInRead);
    const int id = m_nSocketId;
    auto current = [&] { return m_pSocket && m_nSocketId == id; };
    bool more = false;
    do {
        m_bReadAgain = false;
        const CClientSocket::ReadResult result = m_pSocket->ReadAvailable(*m_pArchiveIn, kReadBudget);
        while (current() && ReceiveMsg()) {
        }
        if (!current())
            break;
        if (result == CClientSocket::ReadResult::Failed) {
            ReceiveFailed();
            break;
        }
        if (result == CClientSocket::ReadResult::Closed) {
            m_bPeerGone = true;
            break;
        }
        more = result == CClientSocket::ReadResult::More;
    } while (m_bReadAgain);
    reading.reset();
    if (!current())
        return;
    if (m_bPeerGone) {
        PeerClosed();
    } else if (more) {
        // Let the event loop breathe, then go on with what is waiting.
        CallAfter([this, id] {
            if (m_pSocket && id == m_nSocketId)
                ProcessPendingRead();
        });
    }
}

bool CZandrelDoc::ReceiveMsg()
{
    if (!m_pArchiveIn)
        return false;
    CMsg msg;
    if (!m_pArchiveIn->Next(msg))
        return false;
    if (msg.m_bEnd != 0) {
        // The server ends the connection; the record says nothing else.
        TearDown();
        OnDisconnect();
        return true;
    }
    DoDispatch(msg);
    if (m_pObserver)
        m_pObserver->OnRecordHandled(msg);
    return true;
}

void CZandrelDoc::ReceiveFailed()
{
    TearDown();
    OnDisconnect();
}

void CZandrelDoc::OnSocketEvent(wxSocketEvent& event)
{
    // Late events of a connection that is gone are dropped.
    if (!m_pSocket || event.GetId() != m_nSocketId)
        return;
    switch (event.GetSocketEvent()) {
    case wxSOCKET_INPUT:
        m_pSocket->OnReceive();
        break;
    case wxSOCKET_LOST:
        m_pSocket->OnClose();
        break;
    default:
        break;
    }
}

void CZandrelDoc::OnSocketClosed()
{
    if (!m_pSocket)
        return;
    m_bPeerGone = true;
    if (m_bInRead) {
        // The running read finishes the records that are complete, then handles the close.
        m_bReadAgain = true;
        return;
    }
    // Read what arrived before the close first; it is handled there.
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
    if (!m_bDisconnectPosted) {
        m_bDisconnectPosted = true;
        PostCommand(ID_DISCONNECT);
    }
}

void CZandrelDoc::PostCommand(int id)
{
    if (m_pFrame)
        m_pFrame->PostCommand(id);
    else
        wxQueueEvent(this, new wxCommandEvent(wxEVT_MENU, id));
}
