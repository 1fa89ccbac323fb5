// Stand-in bodies until the connection lands: never connected, no play clock. Only the parts
// the application shell relies on behave as the real document will (enable states, the
// auto-connect post).
#include "link/CZandrelDoc.h"

#include "app/CommandIds.h"

class CClientSocket
{
};


CZandrelDoc::CZandrelDoc(CAppSettings& app) : m_app(app)
{
    Bind(wxEVT_MENU, &CZandrelDoc::OnCommand, this, ID_CONNECT, ID_REFRESH);
    Bind(wxEVT_MENU, &CZandrelDoc::OnCommand, this, ID_AUTO_CONNECT);
}
CZandrelDoc::~CZandrelDoc() = default;

void CZandrelDoc::SetFrame(IFrame* frame) { m_pFrame = frame; }
void CZandrelDoc::OnConnect() {}
void CZandrelDoc::OnDisconnect()
{
    m_app.ClearZones();
    if (m_pFrame)
        m_pFrame->OnConnectionDown();
}
void CZandrelDoc::OnRefresh() { SendCommand(800, 0, 0); }
void CZandrelDoc::OnAutoConnect()
{
    if (m_app.m_bAutoConnect)
        OnConnect();
}
bool CZandrelDoc::IsConnected() const { return m_pSocket != nullptr; }
void CZandrelDoc::SendMsg(CMsg&) {}
void CZandrelDoc::SendCommand(int code, int value1, int value2)
{
    CMsg msg(code, value1, value2);
    SendMsg(msg);
}
void CZandrelDoc::ProcessPendingRead() {}
bool CZandrelDoc::ReceiveMsg() { return false; }
bool CZandrelDoc::OnNewDocument()
{
    DeleteContents();
    if (m_pFrame)
        m_pFrame->PostCommand(ID_AUTO_CONNECT);
    return true;
}
void CZandrelDoc::DeleteContents() { m_pSocket.reset(); }

bool CZandrelDoc::GetCommandEnabled(int id, bool& enabled) const
{
    const bool connected = IsConnected();
    switch (id) {
    case ID_CONNECT: enabled = !connected; return true;
    case ID_DISCONNECT: enabled = connected; return true;
    case ID_REFRESH: enabled = connected && !m_app.m_bAutoRefresh; return true;
    case ID_LOAD_INTO_PLAYLIST:
    case ID_ADD_TO_PLAYLIST:
    case ID_SAVE_THIS_LIST: enabled = connected; return true;
    default: return false;
    }
}

void CZandrelDoc::OnCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_CONNECT: OnConnect(); break;
    case ID_DISCONNECT: OnDisconnect(); break;
    case ID_REFRESH: OnRefresh(); break;
    case ID_AUTO_CONNECT: OnAutoConnect(); break;
    }
}

void CZandrelDoc::TearDown() { m_pSocket.reset(); }
