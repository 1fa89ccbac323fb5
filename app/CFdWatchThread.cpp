/*
 * Waits in poll on a worker thread for either the caller's descriptor or a pipe, into which Stop
 * writes one byte to end the wait.
 */
#include "app/CFdWatchThread.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

CFdWatchThread::~CFdWatchThread()
{
    Stop();
}

bool CFdWatchThread::Start(int fd, short events, std::function<bool(short)> onEvent)
{
    Stop();
    if (pipe2(m_wakeFd, O_CLOEXEC) != 0)
        return false;
    m_onEvent = std::move(onEvent);
    m_thread = std::thread([this, fd, events] { Run(fd, events); });
    return true;
}

void CFdWatchThread::Stop()
{
    if (m_thread.joinable()) {
        const char byte = 0;
        (void)write(m_wakeFd[1], &byte, 1);
        // Run uses the pipe and the callback until it returns, so both are released after the
        // join. The callback itself must not call Stop.
        m_thread.join();
    }
    for (int& fd : m_wakeFd) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    m_onEvent = nullptr;
}

void CFdWatchThread::Run(int fd, short events)
{
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {m_wakeFd[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Checked first, so a stop wins over an event that arrived with it.
        if (fds[1].revents)
            return;
        if (fds[0].revents && !m_onEvent(fds[0].revents))
            return;
    }
}
