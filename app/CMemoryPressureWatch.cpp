#include "app/CMemoryPressureWatch.h"

#include "link/WindowMessage.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
// Tasks stalled on memory for 150 ms within a 2 s window: the system is short of memory. A
// window of 2 s is the shortest the kernel grants to unprivileged users.
constexpr char kTrigger[] = "some 150000 2000000";
} // namespace

CMemoryPressureWatch::~CMemoryPressureWatch()
{
    Stop();
}

bool CMemoryPressureWatch::Start(wxEvtHandler* target, const char* pressureFile)
{
    Stop();
    if (!target)
        return false;
    const int fd = open(pressureFile, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (write(fd, kTrigger, std::strlen(kTrigger) + 1) < 0 || pipe2(m_wakeFd, O_CLOEXEC) != 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    m_pTarget = target;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CMemoryPressureWatch::Stop()
{
    if (m_thread.joinable()) {
        const char byte = 0;
        (void)write(m_wakeFd[1], &byte, 1);
        m_thread.join();
    }
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    for (int& fd : m_wakeFd) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
    m_pTarget = nullptr;
}

void CMemoryPressureWatch::Run()
{
    for (;;) {
        pollfd fds[2] = {{m_fd, POLLPRI, 0}, {m_wakeFd[0], POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        if (fds[0].revents & POLLERR)
            return; // the trigger went away
        if (fds[0].revents & POLLPRI)
            PostWindowMessage(m_pTarget, WM_HIBERNATE_MSG);
    }
}
