// CMemoryPressureWatch: turns the kernel's memory-pressure reports into the low-memory window
// message for the main frame. A PSI trigger on /proc/pressure/memory is watched by a thread of
// its own; where the kernel offers no PSI (or refuses the trigger) nothing is ever posted. A
// report is passed on only when the stall total really grew by the trigger's threshold.
#pragma once

#include "app/CFdWatchThread.h"

#include <wx/event.h>

class CMemoryPressureWatch
{
public:
    CMemoryPressureWatch() = default;
    ~CMemoryPressureWatch(); // Stop()
    CMemoryPressureWatch(const CMemoryPressureWatch&) = delete;
    CMemoryPressureWatch& operator=(const CMemoryPressureWatch&) = delete;

    // Posts WM_HIBERNATE_MSG to `target` each time the trigger fires. False when no trigger
    // could be set up.
    bool Start(wxEvtHandler* target, const char* pressureFile = "/proc/pressure/memory");
    void Stop();

private:
    wxEvtHandler* m_pTarget = nullptr;
    int m_fd = -1;
    CFdWatchThread m_watch;
};
