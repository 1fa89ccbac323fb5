// CMemoryPressureWatch: turns the kernel's memory-pressure reports into the low-memory window
// message for the main frame. A PSI trigger on /proc/pressure/memory is watched by a thread of
// its own; where the kernel offers no PSI (or refuses the trigger) nothing is ever posted.
#pragma once

#include <wx/event.h>

#include <thread>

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
    void Run();

    wxEvtHandler* m_pTarget = nullptr;
    int m_fd = -1;
    int m_wakeFd[2] = {-1, -1};
    std::thread m_thread;
};
