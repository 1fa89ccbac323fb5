#include "app/CMemoryPressureWatch.h"

#include "app/MemoryPressure.h"
#include "link/WindowMessage.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {
// Tasks stalled on memory for 150 ms within a 2 s window: the system is short of memory. A
// window of 2 s is the shortest the kernel grants to unprivileged users.
constexpr char kTrigger[] = "some 150000 2000000";
constexpr std::uint64_t kStallUs = 150000;

std::optional<std::uint64_t> ReadStallTotal(const std::string& file)
{
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return SomeStallTotal(text.str());
}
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
    std::string file(pressureFile);
    const bool started = m_watch.Start(fd, POLLPRI, [this, file, before = ReadStallTotal(file)](short revents) mutable {
        if (revents & POLLERR)
            return false; // the trigger went away
        if (revents & POLLPRI) {
            const std::optional<std::uint64_t> now = ReadStallTotal(file);
            if (StallConfirmed(before, now, kStallUs))
                PostWindowMessage(m_pTarget, WM_HIBERNATE_MSG);
            before = now;
        }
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
