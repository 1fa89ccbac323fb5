/*
 * Stands in as the parent of skinned controls: their events travel up to the panel, whose handlers
 * store the details by kind and add a kind number to one shared list, so a test can check the
 * order across kinds.
 */
#include "tests/support/SkinTestParent.h"

#include "link/WindowMessage.h"

SkinTestParent::SkinTestParent()
{
    m_frame = new wxFrame(nullptr, wxID_ANY, "skin test", wxDefaultPosition, wxSize(240, 200));
    m_panel = new wxPanel(m_frame, wxID_ANY, wxPoint(0, 0), wxSize(240, 200));
    m_panel->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) {
        commands.push_back(e.GetId());
        order.push_back(0);
    });
    m_panel->Bind(ZEVT_WINDOW_MESSAGE, [this](wxThreadEvent& e) {
        messages.push_back({e.GetId(), e.GetInt(), e.GetExtraLong()});
        order.push_back(1);
    });
    m_panel->Bind(wxEVT_SCROLL_THUMBRELEASE, [this](wxScrollEvent& e) {
        releases.push_back({e.GetEventObject(), e.GetOrientation()});
        order.push_back(2);
    });
    m_frame->Show();
}

SkinTestParent::~SkinTestParent()
{
    m_frame->Destroy();
}

void SendMouse(wxWindow* window, wxEventType type, int x, int y, bool leftDown)
{
    wxMouseEvent event(type);
    event.SetPosition(wxPoint(x, y));
    event.SetLeftDown(leftDown);
    event.SetEventObject(window);
    event.SetId(window->GetId());
    // ProcessEvent runs the handlers before it returns, so results can be checked at once, without
    // pumping an event loop.
    window->GetEventHandler()->ProcessEvent(event);
}
