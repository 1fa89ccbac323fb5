/*
 * Packs a message number and two values into a wxThreadEvent and queues it, so the handler runs
 * later.
 */
#include "link/WindowMessage.h"

wxDEFINE_EVENT(ZEVT_WINDOW_MESSAGE, wxThreadEvent);

void PostWindowMessage(wxEvtHandler* target, int msg, long wParam, long lParam)
{
    if (!target)
        return;
    auto* event = new wxThreadEvent(ZEVT_WINDOW_MESSAGE, msg);
    event->SetInt(static_cast<int>(wParam));
    event->SetExtraLong(lParam);
    // The queue takes ownership of the event.
    wxQueueEvent(target, event);
}
