// CThreadJob: the one-second play clock. A worker thread posts `msg` to a window once a second
// while it runs; the two flags are shared with the UI thread without a lock.
#pragma once

#include <wx/event.h>

#include <atomic>
#include <thread>

class CThreadJob
{
public:
    CThreadJob() = default;
    virtual ~CThreadJob(); // stops the loop and waits for the thread
    CThreadJob(const CThreadJob&) = delete;
    CThreadJob& operator=(const CThreadJob&) = delete;

    // Starts a worker thread running Run(); does not check whether one already runs.
    bool Start(wxEvtHandler* window, unsigned msg);
    void Stop();
    bool IsRunning() const { return m_bRunning.load(); }
    // Waits until the loop has ended (it ends within about one second of Stop).
    void WaitUntilStopped();

    // The loop: returns 0 at once if a loop already runs; otherwise ticks every 1000 ms
    // until stopped.
    virtual int Run();
    // Posts the message to the window when both are set.
    void Notify(long wParam, long lParam);

private:
    wxEvtHandler* m_hWnd = nullptr;
    unsigned m_nMsg = 0;
    int m_nResult = 0;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bRunning{false};
};
