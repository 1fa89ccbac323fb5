// ScriptedMpd: a stand-in MPD for tests and fuzz targets, a Unix socket that libmpdclient
// connects to as to MPD, served by a thread of its own, which answers each command with the
// answer a script gives it (a recorded session, or a fuzz input). Started once; a script is set
// for each case. Header-only.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace scriptedmpd {

// A script: what MPD was asked and what it answered, exchange after exchange, as a session
// with MPD was recorded. Each exchange is its command (a command list: each of its lines) on
// lines of its own after "> ", then MPD's answer, which ends with a line "OK" or "ACK ...";
// an answer without that line is cut short, and the connection ends after it.
struct Exchange
{
    std::string command; // the lines after "> ", joined by '\n'
    std::string_view answer;
    bool finished = false;
};

inline bool EndsAnswer(std::string_view answer)
{
    if (answer.empty() || answer.back() != '\n')
        return false;
    answer.remove_suffix(1);
    const std::string_view last = answer.substr(answer.rfind('\n') + 1); // npos + 1 is 0
    return last == "OK" || last.substr(0, 3) == "ACK";
}

inline std::vector<Exchange> ParseScript(std::string_view script)
{
    std::vector<Exchange> out;
    std::size_t pos = 0, answerStart = 0;
    bool inCommand = false;
    const auto close = [&](std::size_t end) {
        if (!out.empty() && !inCommand) {
            out.back().answer = script.substr(answerStart, end - answerStart);
            out.back().finished = EndsAnswer(out.back().answer);
        }
    };
    while (pos < script.size()) {
        std::size_t end = script.find('\n', pos);
        end = end == std::string_view::npos ? script.size() : end + 1;
        const std::string_view line = script.substr(pos, end - pos);
        if (line.substr(0, 2) == "> ") {
            close(pos);
            if (!inCommand)
                out.emplace_back();
            std::string_view command = line.substr(2);
            if (!command.empty() && command.back() == '\n')
                command.remove_suffix(1);
            if (!out.back().command.empty())
                out.back().command += '\n';
            out.back().command += command;
            inCommand = true;
        } else if (inCommand) {
            inCommand = false;
            answerStart = pos;
        }
        pos = end;
    }
    if (inCommand)
        answerStart = script.size();
    inCommand = false;
    close(script.size());
    return out;
}

class ScriptedMpd
{
public:
    // Listens in a fresh temporary folder; ends the process when it cannot.
    void Start(const char* name)
    {
        char folder[] = "/tmp/fuzz-mpd-XXXXXX";
        if (!mkdtemp(folder)) {
            std::fprintf(stderr, "%s: cannot make a temporary folder\n", name);
            std::exit(1);
        }
        m_folder = folder;
        m_path = m_folder + "/socket";
        m_listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strncpy(addr.sun_path, m_path.c_str(), sizeof addr.sun_path - 1);
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
            listen(m_listener, 64) != 0) {
            std::fprintf(stderr, "%s: cannot listen on %s\n", name, m_path.c_str());
            std::exit(1);
        }
        std::thread([this] { Serve(); }).detach();
        // The folder goes with the process; the socket's name is of no use to anyone after it.
        static ScriptedMpd* self = this;
        std::atexit([] {
            unlink(self->m_path.c_str());
            rmdir(self->m_folder.c_str());
        });
    }

    const std::string& Path() const { return m_path; }

    // The answers for the commands from now on; `greeting` is the version MPD announces.
    void SetScript(std::string_view script, std::string greeting)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_generation;
        m_script.assign(script);
        m_exchanges = ParseScript(m_script);
        m_used.assign(m_exchanges.size(), false);
        m_commands = 0;
        m_greeting = "OK MPD " + std::move(greeting) + "\n";
    }

    // How many commands the stand-in answered since the script was set.
    std::size_t Commands()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_commands;
    }

private:
    struct Conn
    {
        int fd = -1;
        unsigned generation = 0;
        std::string in;
        bool inList = false;
        std::string list; // the lines of a command list so far
        bool ended = false; // our side was shut after an unfinished answer
    };

    static void SendAll(int fd, std::string_view data)
    {
        while (!data.empty()) {
            const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            data.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    // libmpdclient ends the program (a failed assertion of its own) on a "list_OK" line in the
    // answer to a single command: a fault of the library, not of its callers, and so never
    // sent there.
    static void DropListOk(std::string& answer)
    {
        for (std::size_t at = 0; (at = answer.find("list_OK\n", at)) != std::string::npos;) {
            if (at == 0 || answer[at - 1] == '\n')
                answer.erase(at, 8);
            else
                ++at;
        }
    }

    // One command (or one command list) of `c`: the answer of the first exchange of that
    // command not used yet, else "OK".
    void Answer(Conn& c, const std::string& command)
    {
        std::string answer = "OK\n";
        bool ends = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (c.generation != m_generation) {
                c.ended = true;
                shutdown(c.fd, SHUT_WR);
                return;
            }
            ++m_commands;
            for (std::size_t i = 0; i < m_exchanges.size(); ++i) {
                if (m_used[i] || m_exchanges[i].command != command)
                    continue;
                m_used[i] = true;
                answer = std::string(m_exchanges[i].answer);
                if (command.rfind("command_list", 0) != 0)
                    DropListOk(answer);
                ends = !m_exchanges[i].finished;
                break;
            }
        }
        SendAll(c.fd, answer);
        if (ends) {
            c.ended = true;
            shutdown(c.fd, SHUT_WR);
        }
    }

    void Lines(Conn& c)
    {
        std::size_t start = 0;
        for (std::size_t end; (end = c.in.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string_view line(c.in.data() + start, end - start);
            if (c.ended)
                continue;
            if (line == "command_list_begin" || line == "command_list_ok_begin") {
                c.inList = true;
                c.list.assign(line);
            } else if (c.inList) {
                c.list += '\n';
                c.list += line;
                if (line == "command_list_end") {
                    c.inList = false;
                    Answer(c, c.list);
                }
            } else {
                Answer(c, std::string(line));
            }
        }
        c.in.erase(0, start);
    }

    void Serve()
    {
        std::vector<Conn> conns;
        std::vector<pollfd> fds;
        char buffer[65536];
        for (;;) {
            fds.assign(1, pollfd{m_listener, POLLIN, 0});
            for (const Conn& c : conns)
                fds.push_back({c.fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) < 0)
                continue;
            for (std::size_t i = conns.size(); i-- > 0;) {
                if (!fds[i + 1].revents)
                    continue;
                Conn& c = conns[i];
                const ssize_t n = recv(c.fd, buffer, sizeof buffer, 0);
                if (n <= 0) {
                    close(c.fd);
                    conns.erase(conns.begin() + static_cast<std::ptrdiff_t>(i));
                    continue;
                }
                c.in.append(buffer, static_cast<std::size_t>(n));
                Lines(c);
            }
            if (fds[0].revents & POLLIN) {
                const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0)
                    continue;
                Conn c;
                c.fd = fd;
                std::string greeting;
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    c.generation = m_generation;
                    greeting = m_greeting;
                }
                SendAll(fd, greeting);
                conns.push_back(std::move(c));
            }
        }
    }

    std::string m_folder, m_path;
    int m_listener = -1;
    std::mutex m_mutex;
    unsigned m_generation = 0;
    std::string m_script;
    std::vector<Exchange> m_exchanges; // answers point into m_script
    std::vector<bool> m_used;
    std::size_t m_commands = 0;
    std::string m_greeting = "OK MPD 0.23.0\n";
};

} // namespace scriptedmpd
