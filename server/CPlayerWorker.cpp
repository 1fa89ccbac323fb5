/*
 * Runs the player logic on one thread, fed by a job queue and answering through a result list,
 * both under m_mutex. Post and Deliver fill these and then signal an eventfd, m_wake towards the
 * thread and m_ready towards the caller's loop. Run is the one place here that calls the logic: it
 * takes a job, delivers its result, looks at the player, and sleeps once it has found the queue
 * empty.
 */
#include "server/CPlayerWorker.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace zserver {

namespace {
// The player's clock is looked at this often at least.
constexpr int kTickMs = 200;

void Signal(int fd)
{
    // An eventfd takes 8-byte values and adds them up, so several signals before a read leave it
    // readable once; the read in Drain sets it back to zero.
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(fd, &one, sizeof one);
}

void Drain(int fd)
{
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t n = ::read(fd, &count, sizeof count);
}
} // namespace

CPlayerWorker::CPlayerWorker(CServerLogic& logic) : m_logic(logic)
{
    // Non-blocking, so that draining an eventfd nobody has signalled returns at once instead of
    // hanging the caller.
    m_ready = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

CPlayerWorker::~CPlayerWorker()
{
    Stop();
    for (int fd : {m_ready, m_wake})
        if (fd >= 0)
            ::close(fd);
}

void CPlayerWorker::Start()
{
    if (!m_thread.joinable()) {
        m_stop = false;
        m_thread = std::thread([this] { Run(); });
    }
}

void CPlayerWorker::Stop()
{
    // The flag goes up before the signal, so that a thread woken by it sees the flag at the top of
    // its loop. Results already delivered stay for Take.
    m_stop = true;
    Signal(m_wake);
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.clear();
}

void CPlayerWorker::Post(PlayerJob job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    Signal(m_wake);
}

std::vector<PlayerResult> CPlayerWorker::Take()
{
    // Drained before the results are taken: one delivered in between signals again. The other way
    // round, its signal would be swallowed and it would wait unseen.
    Drain(m_ready);
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::exchange(m_results, {});
}

void CPlayerWorker::Deliver(PlayerResult result)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_results.push_back(std::move(result));
    }
    Signal(m_ready);
}

void CPlayerWorker::Run()
{
    auto lastTick = std::chrono::steady_clock::now();
    while (!m_stop.load()) {
        PlayerJob job;
        bool have = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_jobs.empty()) {
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
                have = true;
            }
        }
        auto now = std::chrono::steady_clock::now();
        if (have) {
            PlayerResult r;
            r.client = job.client;
            r.web = job.web;
            r.key = job.key;
            if (job.kind == PlayerJob::Kind::Connect) {
                r.connect = true;
                r.mine = m_logic.OnConnect(now, &r.others);
            } else {
                r.mine = m_logic.Handle(job.msg, now, &r.others);
                r.problem = m_logic.LastProblem();
            }
            r.notices = m_logic.TakeNotices();
            Deliver(std::move(r));
        }
        // The player's news between jobs, so that a flood of jobs does not hold them up.
        now = std::chrono::steady_clock::now();
        pollfd fds[2] = {{m_wake, POLLIN, 0}, {m_logic.WatchFd(), POLLIN, 0}};
        const bool news = fds[1].fd >= 0 && ::poll(&fds[1], 1, 0) > 0;
        if (news || now - lastTick >= std::chrono::milliseconds(kTickMs)) {
            lastTick = now;
            Records out = m_logic.Tick(now);
            std::vector<std::string> notices = m_logic.TakeNotices();
            if (!out.empty() || !notices.empty()) {
                PlayerResult r;
                r.others = std::move(out);
                r.notices = std::move(notices);
                Deliver(std::move(r));
            }
        }
        // No sleep after a job, as more may be queued. A job posted after the queue was found
        // empty has left m_wake readable, so the poll below returns at once.
        if (have)
            continue;
        const auto wait = std::chrono::milliseconds(kTickMs) - (std::chrono::steady_clock::now() - lastTick);
        // Rounded up, since 0.4 ms cut to 0 would make the loop spin until the tick is due; a tick
        // already overdue gives 0, not a negative timeout, which would wait for ever.
        const int ms = static_cast<int>(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(wait).count()));
        fds[1].fd = m_logic.WatchFd();
        // The player's descriptor is not read here: it stays readable, and the next pass sees it
        // and calls Tick.
        if (::poll(fds, 2, ms) > 0 && (fds[0].revents & POLLIN))
            Drain(m_wake);
    }
}

} // namespace zserver
