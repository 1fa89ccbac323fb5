/*
 * Queues menu commands for the frame's event target; without one, the command is dropped.
 */
#include "link/IFrame.h"

#include <wx/event.h>

void IFrame::PostCommand(int id)
{
    if (wxEvtHandler* target = GetEventTarget())
        wxQueueEvent(target, new wxCommandEvent(wxEVT_MENU, id));
}
