// The main frame's hardware keys: key messages of the frame and of every window inside it are
// caught before their window sees them and turned into the actions assigned to the keys; then
// the desktop's keys (Escape, F11, Space, Delete: app/DesktopKeys.h).
#include "app/CMainFrame.h"

#include "app/DesktopKeys.h"
#include "app/HardwareKeys.h"
#include "base/CommandIds.h"
#include "link/CZandrelDoc.h"
#include "link/PlayState.h"
#include "skin/ControlIds.h"

#include <wx/event.h>
#include <wx/eventfilter.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace {

void PostMenuCommand(wxWindow* target, int id)
{
    if (target)
        wxQueueEvent(target, new wxCommandEvent(wxEVT_MENU, id));
}

} // namespace

// Every event passes here first, whichever window it is for. Key presses come as the char-hook
// event (sent before the focused window's own key-down), releases as key-up.
class CHardwareKeyFilter : public wxEventFilter
{
public:
    explicit CHardwareKeyFilter(CMainFrame& frame) : m_frame(frame) { wxEvtHandler::AddFilter(this); }
    ~CHardwareKeyFilter() override { wxEvtHandler::RemoveFilter(this); }

    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        if (type != wxEVT_CHAR_HOOK && type != wxEVT_KEY_DOWN && type != wxEVT_KEY_UP)
            return Event_Skip;
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (!window || wxGetTopLevelParent(window) != &m_frame)
            return Event_Skip;
        // Typing in a text field (the library's search) keeps its arrows, Enter, Space, Delete
        // and Escape; only F11, which types nothing, still switches full screen there.
        auto& key = static_cast<wxKeyEvent&>(event);
        if (dynamic_cast<wxTextEntry*>(window))
            return type == wxEVT_CHAR_HOOK && key.GetKeyCode() == WXK_F11 && m_frame.RunDesktopKey(key) ? Event_Processed
                                                                                                      : Event_Skip;
        if (m_frame.FilterHardwareKey(key))
            return Event_Processed;
        return type == wxEVT_CHAR_HOOK && m_frame.RunDesktopKey(key) ? Event_Processed : Event_Skip;
    }

private:
    CMainFrame& m_frame;
};

void CMainFrame::InstallKeyFilter()
{
    m_pKeyFilter = std::make_unique<CHardwareKeyFilter>(*this);
}

bool CMainFrame::FilterHardwareKey(const wxKeyEvent& event)
{
    const int key = KeyForCode(event.GetKeyCode());
    if (key < 0)
        return false;
    const int action = m_nButtonAction[key];
    const KeyDispatch run = DispatchKey(key, action, event.GetEventType() != wxEVT_KEY_UP);
    if (run.runDown)
        RunKeyDownAction(action);
    if (run.runUp)
        RunKeyUpAction(action);
    return run.taken;
}

bool CMainFrame::RunDesktopKey(const wxKeyEvent& event)
{
    const DesktopKey key = DesktopKeyFor(event.GetKeyCode(), event.GetModifiers(), GetScreen(), m_bFullScreen,
                                         m_bToolsShown, wxWindow::GetCapture() != nullptr);
    switch (key) {
    case DesktopKey::None: return false;
    case DesktopKey::LeaveFullScreen:
    case DesktopKey::ToggleFullScreen: PostCommand(ID_FULL_SCREEN); return true;
    case DesktopKey::PlayPause: {
        const int state = MainControlPane().GetPlayState();
        const bool going = state == PLAY_STATE_PLAYING || state == PLAY_STATE_PAUSED;
        PostMenuCommand(GetMainControl(), going ? TransportIds::Pause : TransportIds::Play);
        return true;
    }
    case DesktopKey::RemoveRows:
        PostMenuCommand(GetScreen() == Screen::Maker ? GetEditor() : GetPlaylistControl(), MenuIdFor(ID_REMOVE_ITEM));
        return true;
    }
    return false;
}

void CMainFrame::RunKeyDownAction(int action)
{
    const KeyDecision d = KeyDownEffect(action, GetScreen());
    switch (d.effect) {
    case KeyEffect::VolumeUp: MainControlPane().VolumeUp(); break;
    case KeyEffect::VolumeDown: MainControlPane().VolumeDown(); break;
    case KeyEffect::PlaylistsPrevious: PlaylistsPane().SelectPrevious(); break;
    case KeyEffect::PlaylistsNext: PlaylistsPane().SelectNext(); break;
    case KeyEffect::PlaylistsActivate: PlaylistsPane().ActivateFocused(); break;
    case KeyEffect::PlaylistPrevious: PlaylistPane().SelectPrevious(); break;
    case KeyEffect::PlaylistNext: PlaylistPane().SelectNext(); break;
    case KeyEffect::PlaylistActivate: PlaylistPane().ActivateFocused(); break;
    case KeyEffect::EditorToolBarUp:
    case KeyEffect::EditorToolBarDown: PostMenuCommand(GetEditorToolBar(), d.command); break;
    case KeyEffect::TransportCommand: PostMenuCommand(GetMainControl(), d.command); break;
    default: break;
    }
}

void CMainFrame::RunKeyUpAction(int action)
{
    const KeyDecision d = KeyUpEffect(action, GetScreen(), m_doc.IsConnected());
    switch (d.effect) {
    case KeyEffect::TransportCommand: PostMenuCommand(GetMainControl(), d.command); break;
    case KeyEffect::LoadList: OnLoadList(); break;
    case KeyEffect::FrameCommand: PostCommand(d.command); break;
    default: break;
    }
}
