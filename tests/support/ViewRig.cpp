/*
 * Hosts the real transport and equalizer controls in a frame, wired to a real document, and
 * records what the controls ask for. A control's send goes through RigHost into m_sent and on to
 * the document, while a posted command is queued and comes back through OnMenu. Connection changes
 * are passed from the rig to both controls. The helpers at the end build mouse events and feed
 * records from a test peer.
 */
#include "tests/support/ViewRig.h"

#include "base/CommandIds.h"
#include "link/MsgCodes.h"
#include "link/WindowMessage.h"
#include "skin/CEqualizer.h"
#include "skin/IViewHost.h"
#include "skin/MainControl.h"
#include "tests/support/Pump.h"
#include "tests/support/TestPeer.h"
#include "views/TrackMeta.h"

#include <pugixml.hpp>

#include <algorithm>

namespace {

// The views' host: records every send and passes it on to the real document.
class RigHost : public IViewHost
{
public:
    explicit RigHost(ViewRig& rig) : m_rig(rig) {}
    const CSkinFile* GetSkin() const override { return &m_rig.m_skin; }
    void SendCommand(int code, int value1, int value2) override
    {
        // Recorded before the document sees it, so m_sent keeps the order of the calls even if
        // handling one command leads to another.
        m_rig.m_sent.push_back({code, value1, value2});
        m_rig.m_pDoc->SendCommand(code, value1, value2);
    }
    bool IsAutoRefresh() const override { return m_rig.m_app.m_bAutoRefresh; }
    // Queued, not handled at once: the control's own call finishes before OnMenu runs, which
    // matters when the command reloads the skin. The queue takes ownership of the event.
    void PostCommand(int id) override { wxQueueEvent(&m_rig, new wxCommandEvent(wxEVT_MENU, id)); }
    wxWindow* GetMainWindow() const override { return &m_rig; }
    bool SuspendFullScreen() override
    {
        const bool was = m_rig.m_bFullScreen;
        m_rig.m_bFullScreen = false;
        return was;
    }
    void SkinFailed() override { m_rig.m_skin.FallBackToEmpty(); }
    int GetZoom() const override { return m_rig.m_nZoom; }

private:
    ViewRig& m_rig;
};

} // namespace

wxString RigPlaylist::GetCurrentRowText() const
{
    // The sign is tested before the cast, since -1 as size_t would become a huge index.
    if (m_nCurrent < 0 || static_cast<size_t>(m_nCurrent) >= m_titles.size())
        return {};
    return m_titles[static_cast<size_t>(m_nCurrent)];
}

TrackInfo RigPlaylist::GetCurrentTrack() const
{
    if (m_nCurrent < 0 || static_cast<size_t>(m_nCurrent) >= m_titles.size())
        return {};
    const auto row = static_cast<size_t>(m_nCurrent);
    // A row without metadata still gives a track, unpacked from its title and an empty string.
    return UnpackTrackMeta(m_titles[row].utf8_string(), row < m_meta.size() ? m_meta[row] : std::string());
}

void RigPlaylist::LoadItemsXml(const wxString& xml)
{
    // Cleared before parsing, so text that fails to parse leaves an empty list, while the document
    // keeps its earlier stamp.
    m_titles.clear();
    m_meta.clear();
    pugi::xml_document doc;
    if (!doc.load_string(xml.utf8_str().data()))
        return;
    const pugi::xml_node root = doc.document_element();
    m_doc.SetPlaylistStamp(wxString::FromUTF8(root.attribute("id").value()));
    for (pugi::xml_node item : root.children())
    {
        m_titles.push_back(wxString::FromUTF8(item.attribute("title").value()));
        m_meta.push_back(PackTrackMeta(item));
    }
}

ViewRig::ViewRig(const wxString& skinFolder, const wxString& skin, int zoom)
    : wxFrame(nullptr, wxID_ANY, "Zandrel", wxDefaultPosition, wxSize(260 * zoom, 260 * zoom)),
      m_pDoc(std::make_unique<CZandrelDoc>(m_app)), m_strSkinFolder(skinFolder), m_playlist(*m_pDoc)
{
    m_nZoom = zoom;
    m_app.m_strSkin = skin;
    // Loaded before the controls are made, because their heights come from the skin.
    m_skin.LoadSkin(skinFolder, skin);
    m_pTransport = new MainControl(this, wxID_ANY, wxSize(240 * zoom, m_skin.GetMainHeight() * zoom),
                                   std::make_unique<RigHost>(*this));
    m_pTransport->SetPosition(wxPoint(0, 0));
    m_pEqualizer = new CEqualizer(this, wxID_ANY, wxSize(240 * zoom, m_skin.GetEqHeight() * zoom),
                                  std::make_unique<RigHost>(*this));
    // The equalizer starts where the transport ends: a main height of 100 at zoom 2 puts it at y
    // 200.
    m_pEqualizer->SetPosition(wxPoint(0, m_skin.GetMainHeight() * zoom));
    Bind(wxEVT_MENU, &ViewRig::OnMenu, this);
    Bind(ZEVT_WINDOW_MESSAGE, &ViewRig::OnWindowMessage, this);
    m_pDoc->SetFrame(this);
    Show();
    PumpFor(20);
}

ViewRig::~ViewRig()
{
    // The document goes first: its clock and socket must not reach a half-destroyed frame.
    m_pDoc->SetFrame(nullptr);
    m_pDoc.reset();
    // Done here, not left to the base class destructor, which runs after m_skin and the other
    // members are gone; the controls' hosts still refer to them.
    DestroyChildren();
}

bool ViewRig::Connect(int port)
{
    m_app.m_strServer = "127.0.0.1";
    m_app.m_nPort = port;
    m_pDoc->OnConnect();
    return m_pDoc->IsConnected();
}

void ViewRig::OnConnectionUp()
{
    m_pTransport->OnConnected();
    m_pEqualizer->OnConnected();
}

void ViewRig::OnConnectionDown()
{
    m_pTransport->OnDisconnected();
    m_pEqualizer->OnDisconnected();
}

ITransportView& ViewRig::Transport() { return *m_pTransport; }
IEqualizerView& ViewRig::Equalizer() { return *m_pEqualizer; }

int ViewRig::CountSent(const SentCommand& command) const
{
    return static_cast<int>(std::count(m_sent.begin(), m_sent.end(), command));
}

void ViewRig::OnMenu(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case ID_REFRESH:
        ++m_nRefreshPosts;
        m_pDoc->OnRefresh();
        break;
    case ID_FULL_SCREEN:
        ++m_nFullScreenPosts;
        m_bFullScreen = true;
        break;
    case ID_SKIN_CHOSEN:
        ++m_nSkinChanges;
        // The new skin must be in m_skin before either ApplySkin, as both controls reach it
        // through their host's GetSkin. The name is read from m_app, so it has to be set before
        // the command is handled.
        m_skin.LoadSkin(m_strSkinFolder, m_app.m_strSkin);
        m_pTransport->ApplySkin();
        m_pEqualizer->ApplySkin();
        break;
    default:
        // Connect, Disconnect and the rest belong to the document, as in the main frame.
        if (!m_pDoc->ProcessEvent(event))
            event.Skip();
    }
}

void ViewRig::OnWindowMessage(wxThreadEvent& event)
{
    if (event.GetId() == UM_PLAY_TICK)
        m_pTransport->OnTick();
    else
        event.Skip();
}

wxMouseEvent PenEvent(wxEventType type, int x, int y, bool leftDown)
{
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    // The event type alone does not set the button state; wx counts a motion event as dragging
    // only while a button is marked down.
    event.m_leftDown = leftDown;
    return event;
}

bool FeedRecord(TestPeer& peer, const CMsg& msg, const std::function<bool()>& done)
{
    if (!peer.Send(EncodeMsg(msg)))
        return false;
    // A successful send only means the bytes left the peer, so the event loop is pumped until
    // `done` holds. False therefore means either a failed send or a condition not met in time.
    return PumpUntil(done, 1000);
}
