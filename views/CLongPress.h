// CLongPress: the tap-and-hold gesture on a desktop. A right click is a long press at once; a
// left press held still for the hold time is one too (the pen on the handheld), reported when
// the button is released. The owner feeds it the pointer events of the window the user presses
// (in that window's coordinates) and gets the press point in screen coordinates.
#pragma once

#include <wx/event.h>
#include <wx/timer.h>

#include <functional>

class wxWindow;

class CLongPress : public wxEvtHandler
{
public:
    using Handler = std::function<void(const wxPoint& screenPoint)>;
    CLongPress(wxWindow& window, Handler onLongPress);
    ~CLongPress() override;

    void LeftDown(const wxPoint& p);
    void Motion(const wxPoint& p);
    void LeftUp();
    void RightUp(const wxPoint& p);
    // Forgets a press in progress (a drag began, the window lost the pointer).
    void Cancel();
    // True once the last left press has been held long enough: its release is a long press,
    // not a tap.
    bool Fired() const { return m_bFired; }

private:
    void OnTimer(wxTimerEvent& event);

    wxWindow& m_window;
    Handler m_onLongPress;
    wxTimer m_timer;
    wxPoint m_ptDown;
    bool m_bDown = false;  // a left press that may still become a hold
    bool m_bFired = false; // the left press was held long enough
};
