// MpdRunner: a private MPD for one test, never a system or per-user one: its own configuration,
// database, state, stored playlists and log in a temporary folder, a Unix socket there (no TCP
// port), two null outputs with software mixers, and the test music (scripts/make-music.py,
// written once per test program). Stopped, and its folder removed, with the object.
#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

class MpdRunner
{
public:
    // How many files the test music holds.
    static constexpr int kTestSongs = 37;

    // `music`: the folder to play; empty: the shared test music. `extraConfig`: lines added
    // to MPD's configuration.
    explicit MpdRunner(const std::string& music = {}, const std::string& extraConfig = {});
    ~MpdRunner();

    // Starts MPD (again, on the same database and state) and waits until its database is read.
    bool Start();
    void Stop();
    bool Ready() const { return m_ready; }
    // MPD's process id while it runs (-1 otherwise), for tests that stop it with a signal.
    pid_t Pid() const { return m_mpd ? m_mpd->Pid() : -1; }
    const std::string& Error() const { return m_error; }

    const std::string& Socket() const { return m_socket; }
    const std::string& PlaylistFolder() const { return m_playlists; }
    const std::string& Folder() const { return m_dir.Path(); }
    // Runs mpc against this MPD; its output (empty when it failed).
    std::string Mpc(const std::vector<std::string>& args, int* exitCode = nullptr) const;

    // The shared test music, made on first use; empty when it could not be made.
    static const std::string& TestMusic();
    // Environment changes that keep programs off any other MPD.
    static ChildProcess::EnvChanges Isolated();

private:
    TempDir m_dir;
    std::string m_socket;
    std::string m_playlists;
    std::string m_music;
    std::unique_ptr<ChildProcess> m_mpd;
    bool m_ready = false;
    std::string m_error;
};

// The zandrel-server program on a free port of 127.0.0.1, driving the MPD at `socket`; with
// --no-lazy unless `extra` holds --lazy.
class MpdServerProcess
{
public:
    MpdServerProcess(const std::string& socket, const std::vector<std::string>& extra = {});
    int Port() const { return m_port; }
    bool Running() const { return m_port > 0; }
    const std::string& Output() const { return m_output; }
    ChildProcess& Process() { return m_process; }

private:
    ChildProcess m_process;
    int m_port = 0;
    std::string m_output;
};
