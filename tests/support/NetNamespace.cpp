/*
 * Gives a test its own Linux network namespace, with loopback and a connected pair of virtual
 * links, by running the ip tool. The constructor stops at the first step that fails and leaves the
 * reason in m_why; m_ok is set only after the last one. Tests then add addresses, wrap a command
 * line to run inside, or run a function there on a separate thread.
 */
#include "tests/support/NetNamespace.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {
std::atomic<int> g_count{0};
} // namespace

NetNamespace::NetNamespace()
{
    // The process id separates test programs running side by side, the counter the objects within
    // one: process 1234 starts with zt1234n0.
    m_name = "zt" + std::to_string(::getpid()) + "n" + std::to_string(g_count++);
    if (::geteuid() != 0) {
        m_why = "network namespaces need root";
        return;
    }
    if (!Ip({"netns", "add", m_name})) {
        m_why = "cannot create a network namespace (ip netns add)";
        return;
    }
    // Set before the links are made, so that the destructor also deletes a namespace whose setup
    // stopped halfway.
    m_created = true;
    const std::vector<std::vector<std::string>> steps = {
        {"link", "set", "lo", "up"},
        {"link", "add", "zv0", "type", "veth", "peer", "name", "zv1"},
        {"link", "set", "zv0", "multicast", "on", "up"},
        {"link", "set", "zv1", "multicast", "on", "up"},
    };
    for (const auto& step : steps) {
        std::vector<std::string> args = {"-n", m_name};
        args.insert(args.end(), step.begin(), step.end());
        if (!Ip(args)) {
            m_why = "cannot set up the namespace's links (veth)";
            return;
        }
    }
    m_ok = true;
}

NetNamespace::~NetNamespace()
{
    if (m_created)
        Ip({"netns", "delete", m_name});
}

bool NetNamespace::Ip(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProcessResult r = RunProcess(argv, {}, 10000);
    return r.exitCode == 0;
}

bool NetNamespace::AddAddress(const std::string& device, const std::string& cidr)
{
    return m_ok && Ip({"-n", m_name, "addr", "add", cidr, "dev", device});
}

std::vector<std::string> NetNamespace::Command(const std::vector<std::string>& argv) const
{
    std::vector<std::string> full = {"ip", "netns", "exec", m_name};
    full.insert(full.end(), argv.begin(), argv.end());
    return full;
}

bool NetNamespace::RunInside(const std::function<void()>& work) const
{
    bool entered = false;
    // Joined at once, so the captured references stay valid and the caller waits for the work to
    // finish.
    std::thread([&] {
        // The namespace of one thread only: the rest of the test stays where it was.
        const int fd = ::open(("/run/netns/" + m_name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        entered = ::setns(fd, CLONE_NEWNET) == 0;
        ::close(fd);
        if (entered)
            work();
    }).join();
    // Tells whether the namespace was entered, not how the work went.
    return entered;
}
