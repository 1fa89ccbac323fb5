/*
 * Runs a real MPD and the server program as child processes. MpdRunner writes a configuration into
 * its temporary folder, then Start polls the Unix socket until MPD answers with its database read;
 * a start that fails leaves Ready false and a reason in Error. Mpc talks to that same socket.
 * MpdServerProcess is handed a socket path and learns its own port from what its child prints.
 */
#include "tests/support/MpdRunner.h"

#include "server/CMpdConnection.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#ifndef ZANDREL_SOURCE_DIR
#define ZANDREL_SOURCE_DIR "."
#endif
#ifndef ZANDREL_BIN_DIR
#define ZANDREL_BIN_DIR "."
#endif

namespace {
std::string Quote(const std::string& path) { return "\"" + path + "\""; }
} // namespace

ChildProcess::EnvChanges MpdRunner::Isolated()
{
    // MPD clients take their default host, port and timeout from these variables, so an inherited
    // value could point them elsewhere.
    return {{"MPD_HOST", std::nullopt}, {"MPD_PORT", std::nullopt}, {"MPD_TIMEOUT", std::nullopt}};
}

const std::string& MpdRunner::TestMusic()
{
    static TempDir folder;
    // Runs once per process, so a failure is remembered as an empty path and not tried again. The
    // folder is declared first and therefore outlives the string at exit.
    static std::string music = [] {
        const std::string dir = folder / "music";
        const ProcessResult r =
            RunProcess({"python3", ZANDREL_SOURCE_DIR "/scripts/make-music.py", dir}, {}, 120000);
        return r.exitCode == 0 ? dir : std::string();
    }();
    return music;
}

MpdRunner::MpdRunner(const std::string& music, const std::string& extraConfig)
{
    m_music = music.empty() ? TestMusic() : music;
    m_socket = m_dir / "socket";
    m_playlists = m_dir / "playlists";
    std::filesystem::create_directories(m_playlists);
    std::ofstream conf(m_dir / "mpd.conf");
    conf << "music_directory " << Quote(m_music) << "\n"
         << "playlist_directory " << Quote(m_playlists) << "\n"
         << "db_file " << Quote(m_dir / "db") << "\n"
         << "state_file " << Quote(m_dir / "state") << "\n"
         << "log_file " << Quote(m_dir / "log") << "\n"
         << "pid_file " << Quote(m_dir / "pid") << "\n"
         << "bind_to_address " << Quote(m_socket) << "\n"
         << "auto_update \"no\"\n"
         << "zeroconf_enabled \"no\"\n"
         << "audio_output {\n  type \"null\"\n  name \"Null One\"\n  mixer_type \"software\"\n}\n"
         << "audio_output {\n  type \"null\"\n  name \"Null: Two\"\n  mixer_type \"software\"\n}\n"
         << extraConfig;
    // Closed before Start, so that the buffered text is in the file when MPD reads it.
    conf.close();
    Start();
}

MpdRunner::~MpdRunner() { Stop(); }

bool MpdRunner::Start()
{
    // Ends an earlier MPD first, as both would use the same socket and files.
    Stop();
    if (m_music.empty()) {
        m_error = "the test music could not be made (python3, sox and flac are needed)";
        return false;
    }
    m_mpd = std::make_unique<ChildProcess>();
    if (!m_mpd->Start({"mpd", "--no-daemon", m_dir / "mpd.conf"}, Isolated())) {
        m_error = "mpd could not be started";
        return false;
    }
    // Ready once the socket answers and the database has been read.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        zserver::CMpdConnection c;
        std::string error;
        zserver::MpdStatus status;
        unsigned long update = 0;
        // An update time of 0 counts as a database not read yet, so an answering socket alone is
        // not enough. Each round uses a new connection.
        if (std::filesystem::exists(m_socket) && c.Connect({m_socket, 0}, 2000, false, error) && c.Status(status) &&
            !status.updatingDb && c.DbUpdate(update) && update != 0) {
            m_ready = true;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    m_error = "mpd did not come up: " + m_mpd->ReadAll(100);
    return false;
}

void MpdRunner::Stop()
{
    if (m_mpd)
        m_mpd->Stop();
    m_mpd.reset();
    m_ready = false;
}

std::string MpdRunner::Mpc(const std::vector<std::string>& args, int* exitCode) const
{
    std::vector<std::string> argv = {"mpc", "-h", m_socket};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProcessResult r = RunProcess(argv, Isolated(), 20000);
    // -1 stands for a program that did not start or end in time; the code also tells a failure
    // from an empty output.
    if (exitCode)
        *exitCode = r.exitCode.value_or(-1);
    return r.exitCode == 0 ? r.output : std::string();
}

MpdServerProcess::MpdServerProcess(const std::string& socket, const std::vector<std::string>& extra)
{
    std::vector<std::string> argv = {ZANDREL_BIN_DIR "/zandrel-server", "--port", "0", "--mpd", socket};
    // The whole database unless the test asks for the lazy library.
    if (std::find(extra.begin(), extra.end(), "--lazy") == extra.end())
        argv.push_back("--no-lazy");
    argv.insert(argv.end(), extra.begin(), extra.end());
    if (!m_process.Start(argv, MpdRunner::Isolated()))
        return;
    // The 15 seconds apply to each line, not to the whole wait. If the output ends or pauses
    // longer before the port is announced, m_port stays 0 and Running is false.
    while (const std::optional<std::string> line = m_process.ReadLine(15000)) {
        m_output += *line + "\n";
        const std::size_t colon = line->rfind(':');
        if (line->rfind("listening on ", 0) == 0 && colon != std::string::npos) {
            m_port = std::atoi(line->c_str() + colon + 1);
            return;
        }
    }
}
