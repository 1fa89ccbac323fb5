// ChildProcess: a program the test starts, with its standard output and error in one pipe that
// the test reads, and an environment of the test's own plus changes. Ended (SIGTERM, then
// SIGKILL) and reaped when the object goes, so no test leaves a process behind.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

class ChildProcess
{
public:
    // Changes to the inherited environment: a value sets the variable, nullopt removes it.
    using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts argv[0] (looked up on PATH when it holds no "/"). False when it cannot start.
    bool Start(const std::vector<std::string>& argv, const EnvChanges& env = {});

    // One line of output without its line break; nullopt at the end of the output or when
    // no line came within `timeoutMs`.
    std::optional<std::string> ReadLine(int timeoutMs);
    // Everything up to the end of the output (or what came within `timeoutMs`).
    std::string ReadAll(int timeoutMs);

    // Waits for the program to end; its exit code, or nullopt when it did not end normally in
    // time (it is killed then).
    std::optional<int> Wait(int timeoutMs);
    // SIGTERM, a short wait, then SIGKILL; reaps it.
    void Stop();

    pid_t Pid() const { return m_pid; }

private:
    bool ReadSome(int timeoutMs);

    pid_t m_pid = -1;
    int m_out = -1;
    bool m_eof = false;
    std::string m_buffer;
};

// Runs a program to its end and collects its output.
struct ProcessResult
{
    std::optional<int> exitCode; // nullopt: did not start, or did not end in time
    std::string output;
};
ProcessResult RunProcess(const std::vector<std::string>& argv, const ChildProcess::EnvChanges& env = {},
                         int timeoutMs = 60000);
