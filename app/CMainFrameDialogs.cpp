// The frame's dialogs stay above it. With no window manager to keep an owned window over its
// owner, the frame itself raises its shown dialogs again whenever something may have put it on
// top: a raise (the desktop's media panel, a second start), its activation, a connection that
// came or went while a dialog was open.
#include "app/CMainFrame.h"

#include <wx/dialog.h>

void CMainFrame::Raise()
{
    wxFrame::Raise();
    RaiseDialogs();
}

void CMainFrame::RaiseDialogs()
{
    // In the order they were opened, so that a dialog opened from another stays above it.
    for (wxWindow* window : wxTopLevelWindows)
        if (window != this && window->IsShown() && dynamic_cast<wxDialog*>(window) && window->GetParent() &&
            wxGetTopLevelParent(window->GetParent()) == this)
            window->Raise();
}
