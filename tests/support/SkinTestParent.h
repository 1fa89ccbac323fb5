// A shown frame with a panel that records what skinned controls notify to their parent.
#pragma once

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include <vector>

struct RecordedMessage
{
    int msg;
    int wParam;
    long lParam;
};

struct RecordedRelease
{
    wxObject* sender;
    int orientation;
};

class SkinTestParent
{
public:
    SkinTestParent();
    ~SkinTestParent();
    wxPanel* Panel() const { return m_panel; }

    std::vector<int> commands;              // wxEVT_BUTTON ids, in order
    std::vector<RecordedMessage> messages;  // ZEVT_WINDOW_MESSAGE
    std::vector<RecordedRelease> releases;  // wxEVT_SCROLL_THUMBRELEASE
    std::vector<int> order;                 // 0 command, 1 message, 2 release, as they came

private:
    wxFrame* m_frame;
    wxPanel* m_panel;
};

// Sends a synthetic mouse event of `type` at x, y to `window`'s own handler.
void SendMouse(wxWindow* window, wxEventType type, int x, int y, bool leftDown = false);
