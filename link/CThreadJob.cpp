/*
 * Posts a window message about once a second from a worker thread until told to stop. Start
 * launches a thread that enters Run, Stop sets a flag and wakes the sleeping loop, and
 * WaitUntilStopped joins the threads. The stop flag is written under m_sleepMutex, which the loop
 * also holds while testing it, so a wake-up cannot be missed.
 */
#include "link/CThreadJob.h"

#include "link/WindowMessage.h"

#include <chrono>
#include <system_error>

CThreadJob::~CThreadJob()
{
    // A thread left behind would run into freed members; join every one of them.
    Stop();
    for (Worker& worker : m_pThread)
        if (worker.thread.joinable())
            worker.thread.join();
}

bool CThreadJob::Start(wxEvtHandler* window, unsigned msg)
{
    JoinFinished();
    m_hWnd = window;
    m_nMsg = msg;
    {
        std::lock_guard<std::mutex> lock(m_sleepMutex);
        m_bStop = false;
    }
    m_nResult = 0;
    // The thread keeps a reference to its entry, which a std::list does not move when others are
    // added or erased.
    Worker& worker = m_pThread.emplace_back();
    try {
        worker.thread = std::thread([this, &worker] { ThreadFunction(worker); });
    } catch (const std::system_error&) {
        m_pThread.pop_back();
        return false;
    }
    return true;
}

void CThreadJob::ThreadFunction(Worker& worker)
{
    m_nResult = Run();
    // Set last: JoinFinished may join and erase the entry once it sees this.
    worker.done = true;
}

void CThreadJob::JoinFinished()
{
    for (auto it = m_pThread.begin(); it != m_pThread.end();) {
        if (it->done) {
            if (it->thread.joinable())
                it->thread.join();
            it = m_pThread.erase(it);
        } else {
            ++it;
        }
    }
}

int CThreadJob::Run()
{
    // exchange, so that two threads started together cannot both enter the loop
    if (m_bRunning.exchange(true))
        return 0;
    const auto period = std::chrono::milliseconds(1000);
    std::unique_lock<std::mutex> lock(m_sleepMutex);
    while (!m_bStop) {
        if (m_sleep.wait_for(lock, period, [this] { return m_bStop.load(); }))
            break;
        // Released while posting, so Stop does not have to wait for the message.
        lock.unlock();
        Notify(0, 0);
        lock.lock();
    }
    m_bRunning = false;
    return 0;
}

void CThreadJob::Notify(long wParam, long lParam)
{
    wxEvtHandler* window = m_hWnd;
    const unsigned msg = m_nMsg;
    if (window && msg)
        PostWindowMessage(window, static_cast<int>(msg), wParam, lParam);
}

void CThreadJob::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_sleepMutex);
        m_bStop = true;
    }
    m_sleep.notify_all();
}

void CThreadJob::WaitUntilStopped()
{
    // Without a Stop the joins below would wait on a loop that has not been told to end.
    if (!m_bStop)
        return;
    for (Worker& worker : m_pThread)
        if (worker.thread.joinable())
            worker.thread.join();
    m_pThread.clear();
}
