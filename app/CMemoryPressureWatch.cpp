#include "app/CMemoryPressureWatch.h"

#include "link/WindowMessage.h"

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
    if (write(fd, kTrigger, std::strlen(kTrigger) + 1) < 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    m_pTarget = target;
    const bool started = m_watch.Start(fd, POLLPRI, [this](short revents) {
        if (revents & POLLERR)
            return false; // the trigger went away
        if (revents & POLLPRI)
            PostWindowMessage(m_pTarget, WM_HIBERNATE_MSG);
        return true;
    });
    if (!started)
        Stop();
    return started;
}

void CMemoryPressureWatch::Stop()
{
    m_watch.Stop();
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
    m_pTarget = nullptr;
}
