/*
 * Spawns a program, collects its output through one pipe and reaps it with waitpid. Start sets the
 * pid and the pipe's read end. ReadSome does the reading and appends to a buffer, which ReadLine
 * cuts into lines and ReadAll hands over whole. Wait does not read the pipe, so a program that
 * writes more than the pipe holds would block until it is stopped: read first, then wait, as
 * RunProcess does.
 */
#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll takes a negative timeout as "wait forever".
int MsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

} // namespace

ChildProcess::~ChildProcess()
{
    Stop();
}

bool ChildProcess::Start(const std::vector<std::string>& argv, const EnvChanges& env)
{
    // One object holds one child at a time: a new Start is refused until Wait or Stop has set the
    // pid back to -1.
    if (argv.empty() || m_pid > 0)
        return false;
    // A map lets a change replace the inherited value instead of adding a second entry. The split
    // is at the first "=", so "A=b=c" becomes the name A with the value "b=c".
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq)
            vars[std::string(*e, static_cast<size_t>(eq - *e))] = eq + 1;
    }
    for (const auto& [name, value] : env) {
        if (value)
            vars[name] = *value;
        else
            vars.erase(name);
    }
    std::vector<std::string> envText;
    for (const auto& [name, value] : vars)
        envText.push_back(name + "=" + value);
    // These pointers lead into the strings of envText, which therefore has to be complete first: a
    // later push_back could move the strings.
    std::vector<char*> envp;
    for (auto& s : envText)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = argv;
    std::vector<char*> argp;
    for (auto& s : args)
        argp.push_back(s.data());
    argp.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps both original ends out of the program; the copies that dup2 makes as 1
    // and 2 do not carry the flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return false;
    // The spawned program gets the pipe's write end as its output and nothing else of ours:
    // a socket of the test held open by a child would keep its peer from seeing the close.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Reading standard input gives end of file at once instead of waiting on the terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argp[0], &actions, nullptr, argp.data(), envp.data());
    // The write end is closed here as well, whether or not the spawn worked: while any copy is
    // open, the reader never sees the end of the output.
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (rc != 0) {
        ::close(pipeFds[0]);
        return false;
    }
    m_pid = pid;
    m_out = pipeFds[0];
    m_eof = false;
    m_buffer.clear();
    return true;
}

// True means "go on", not "data came": an interrupted call returns true with nothing added. False
// stands for a timeout, an error or the end of the output.
bool ChildProcess::ReadSome(int timeoutMs)
{
    if (m_out < 0 || m_eof)
        return false;
    pollfd p{m_out, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0 && errno == EINTR)
        return true;
    if (ready <= 0)
        return false;
    char chunk[4096];
    const ssize_t n = ::read(m_out, chunk, sizeof chunk);
    if (n <= 0) {
        if (n < 0 && errno == EINTR)
            return true;
        m_eof = true;
        return false;
    }
    m_buffer.append(chunk, static_cast<size_t>(n));
    return true;
}

// Looks in the buffer before reading, so a line already there is returned even with a timeout of
// 0. Text without a final line break stays buffered: from "a\nb" come "a" and then nullopt, and
// ReadAll still returns "b".
std::optional<std::string> ChildProcess::ReadLine(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto nl = m_buffer.find('\n');
        if (nl != std::string::npos) {
            std::string line = m_buffer.substr(0, nl);
            m_buffer.erase(0, nl + 1);
            return line;
        }
        if (!ReadSome(MsLeft(deadline)))
            return std::nullopt;
    }
}

std::string ChildProcess::ReadAll(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (ReadSome(MsLeft(deadline))) {
    }
    std::string all;
    all.swap(m_buffer);
    return all;
}

// Checks at least once before looking at the clock, so a timeout of 0 still gets the exit code of
// a program that has already ended.
std::optional<int> ChildProcess::Wait(int timeoutMs)
{
    if (m_pid <= 0)
        return std::nullopt;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid)
            break;
        if (done < 0 && errno != EINTR) {
            m_pid = -1;
            return std::nullopt;
        }
        if (Clock::now() >= deadline) {
            Stop();
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A reaped pid can be given to another process, so it is forgotten at once. Output still in
    // the pipe is lost with the close; what ReadSome has buffered stays readable.
    m_pid = -1;
    if (m_out >= 0) {
        ::close(m_out);
        m_out = -1;
    }
    // A program ended by a signal has no exit code.
    if (!WIFEXITED(status))
        return std::nullopt;
    return WEXITSTATUS(status);
}

void ChildProcess::Stop()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        bool ended = false;
        // 200 checks 10 ms apart give the program about two seconds to act on SIGTERM.
        for (int i = 0; i < 200 && !ended; ++i) {
            ended = ::waitpid(m_pid, &status, WNOHANG) == m_pid;
            if (!ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &status, 0);
        }
        m_pid = -1;
    }
    if (m_out >= 0) {
        ::close(m_out);
        m_out = -1;
    }
}

ProcessResult RunProcess(const std::vector<std::string>& argv, const ChildProcess::EnvChanges& env, int timeoutMs)
{
    ProcessResult result;
    ChildProcess child;
    if (!child.Start(argv, env))
        return result;
    const auto start = Clock::now();
    result.output = child.ReadAll(timeoutMs);
    // Reading and waiting share one time limit: with 60000 ms allowed and 59000 used for reading,
    // Wait gets 1000. The output is kept even when no exit code comes back.
    const int used = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    result.exitCode = child.Wait(timeoutMs > used ? timeoutMs - used : 0);
    return result;
}
