// CFdWatchThread: a worker thread that waits for events on one descriptor and that Stop can
// wake at any time, so that its owner can shut it down without closing the descriptor under it.
#pragma once

#include <functional>
#include <thread>

class CFdWatchThread
{
public:
    CFdWatchThread() = default;
    ~CFdWatchThread(); // Stop()
    CFdWatchThread(const CFdWatchThread&) = delete;
    CFdWatchThread& operator=(const CFdWatchThread&) = delete;

    // Runs `onEvent(revents)` on the worker thread for every poll result of `fd` waiting for
    // `events`; the loop ends when it returns false or poll fails. False when the wake pipe
    // cannot be made. The descriptor stays the caller's.
    bool Start(int fd, short events, std::function<bool(short revents)> onEvent);
    // Wakes the thread and joins it; nothing runs on it afterwards.
    void Stop();

private:
    void Run(int fd, short events);

    std::function<bool(short)> m_onEvent;
    int m_wakeFd[2] = {-1, -1};
    std::thread m_thread;
};
