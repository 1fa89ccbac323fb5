// Window messages of the program's own, carried as one wx event type whose id is the message
// number (UM_PLAY_TICK, the low-memory message, ...). Posting is safe from any thread.
#pragma once

#include <wx/event.h>

wxDECLARE_EVENT(ZEVT_WINDOW_MESSAGE, wxThreadEvent);

inline constexpr int WM_HIBERNATE_MSG = 0x3FF; // the system asks programs to free memory

// Posts (never sends) message `msg` to `target`; wParam and lParam travel as the event's
// int and extra long.
void PostWindowMessage(wxEvtHandler* target, int msg, long wParam = 0, long lParam = 0);
