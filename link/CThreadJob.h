// CThreadJob: the one-second play clock. A worker thread posts `msg` to a window once a second
// while it runs; the two flags are shared with the UI thread without a lock.
#pragma once

#include <wx/event.h>

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

class CThreadJob
{
public:
    CThreadJob() = default;
    virtual ~CThreadJob(); // stops the loop and waits for every thread it started
    CThreadJob(const CThreadJob&) = delete;
    CThreadJob& operator=(const CThreadJob&) = delete;

    // Starts a worker thread running Run(); does not check whether one already runs (a second
    // thread then finds the loop running and ends at once). The window must outlive the loop:
    // stop and wait before destroying it.
    bool Start(wxEvtHandler* window, unsigned msg);
    // Asks the loop to end; it ends promptly, without a further tick.
    void Stop();
    bool IsRunning() const { return m_bRunning.load(); }
    // After Stop: waits until every thread has ended. Without a Stop it returns at once.
    void WaitUntilStopped();

    // The loop: returns 0 at once if a loop already runs; otherwise ticks every 1000 ms
    // until stopped. The first tick comes one second after the start.
    virtual int Run();
    // Posts the message to the window when both are set.
    void Notify(long wParam, long lParam);

    int GetResult() const { return m_nResult.load(); }

private:
    // One started thread; `done` is set when its function has returned.
    struct Worker
    {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void ThreadFunction(Worker& worker);
    void JoinFinished();

    std::list<Worker> m_pThread; // the worker threads started and not yet joined
    std::atomic<wxEvtHandler*> m_hWnd{nullptr};
    std::atomic<unsigned> m_nMsg{0};
    std::atomic<int> m_nResult{0};
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bRunning{false};
    // Lets Stop wake the sleeping loop instead of waiting out the second.
    std::mutex m_sleepMutex;
    std::condition_variable m_sleep;
};
