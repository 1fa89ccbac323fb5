// The server's library of an MPD database (read through libmpdclient, grouped, written as the
// 1080 text; whole, and lazy), beside MPD's own listallinfo round trip on a plain socket in the same run. The
// counter "ratio" is ours / MPD's (target at most 1.5). Needs ZANDREL_BENCH_MPD, the socket of
// a private MPD (bench/mpd-library.sh starts one); skipped without it.
#include "server/CMpdBackend.h"

#include <mpd/client.h>

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// "listallinfo" on a raw connection, read to its final "OK"; the bytes it took.
std::size_t RawListAll(const std::string& socketPath)
{
    // Each call opens a connection of its own, so the time BM_MpdLibrary takes around it covers
    // connect, greeting, command and reply. A result of 0 stands for failure, and the caller skips
    // the benchmark on it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The braces above zeroed the address, and one byte less than the array is copied, so the path
    // stays terminated.
    std::strncpy(addr.sun_path, socketPath.c_str(), sizeof addr.sun_path - 1);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // socket() and connect() share one failure branch, so the descriptor is closed here just
        // when it was really opened.
        if (fd >= 0)
            ::close(fd);
        return 0;
    }
    std::string in;
    char buf[1 << 16];
    // Reads until the collected bytes end with the given text. The test looks at the tail of the
    // whole string, not at the last read, so a terminator split over two reads is still found. End
    // of stream or a read error gives false.
    const auto readUntil = [&](const char* end) {
        while (in.size() < std::strlen(end) || in.compare(in.size() - std::strlen(end), std::strlen(end), end) != 0) {
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                return false;
            in.append(buf, static_cast<std::size_t>(n));
        }
        return true;
    };
    readUntil("\n"); // the greeting
    // Drops the greeting so that the returned size counts the reply's bytes alone.
    in.clear();
    const char command[] = "listallinfo\n";
    // The size less one leaves out the array's closing NUL. A short write counts as failure and
    // the reply is then not read. The newline before OK matters: a line such as "Title: OK" also
    // ends in "OK\n" but must not end the reading.
    const bool ok = ::write(fd, command, sizeof command - 1) == static_cast<ssize_t>(sizeof command - 1) &&
                    readUntil("\nOK\n");
    ::close(fd);
    return ok ? in.size() : 0;
}

void BM_MpdLibrary(benchmark::State& state)
{
    const char* socketPath = std::getenv("ZANDREL_BENCH_MPD");
    if (!socketPath) {
        state.SkipWithError("ZANDREL_BENCH_MPD is not set (run bench/mpd-library.sh)");
        return;
    }
    double ours = 0, mpd = 0;
    std::size_t xmlBytes = 0, rawBytes = 0;
    for (auto _ : state) {
        // The raw round trip runs first and t1 closes it and opens the server's part, so both
        // sides see the same MPD in the same iteration.
        const auto t0 = Clock::now();
        rawBytes = RawListAll(socketPath);
        const auto t1 = Clock::now();
        // Built anew in each iteration and after t1, so constructing and starting the backend are
        // charged to it, as connecting is to the raw side. It is destroyed after t2, outside the
        // measured time.
        zserver::CMpdBackend backend({socketPath, 0}, false);
        std::string error;
        if (rawBytes == 0 || !backend.Start(error)) {
            state.SkipWithError(("MPD: " + error).c_str());
            return;
        }
        const std::string xml = backend.LibraryXml(false);
        const auto t2 = Clock::now();
        xmlBytes = xml.size();
        mpd += Seconds(t0, t1);
        ours += Seconds(t1, t2);
        // The benchmark's own time column shows the library alone; the raw round trip appears just
        // in the counters.
        state.SetIterationTime(Seconds(t1, t2));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["listallinfo_ms"] = mpd / n * 1e3;
    state.counters["ratio"] = mpd > 0 ? ours / mpd : 0;
    state.counters["listallinfo_bytes"] = static_cast<double>(rawBytes);
    state.counters["xml_bytes"] = static_cast<double>(xmlBytes);
    state.SetLabel("target ratio <= 1.5");
}
BENCHMARK(BM_MpdLibrary)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same with the lazy library (the default for --mpd): MPD's grouped album listing made
// into the 1080 text, then one artist's tracks as a client opening it asks for them (1010),
// beside the same listallinfo round trip.
void BM_MpdLibraryLazy(benchmark::State& state)
{
    const char* socketPath = std::getenv("ZANDREL_BENCH_MPD");
    if (!socketPath) {
        state.SkipWithError("ZANDREL_BENCH_MPD is not set (run bench/mpd-library.sh)");
        return;
    }
    double ours = 0, artist = 0, mpd = 0;
    std::size_t xmlBytes = 0, artistBytes = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const std::size_t rawBytes = RawListAll(socketPath);
        const auto t1 = Clock::now();
        zserver::CMpdBackend backend({socketPath, 0}, true);
        std::string error;
        if (rawBytes == 0 || !backend.Start(error)) {
            state.SkipWithError(("MPD: " + error).c_str());
            return;
        }
        const std::string xml = backend.LibraryXml(true);
        const auto t2 = Clock::now();
        // The first artist of the library, as the tree shows it first.
        const std::size_t at = xml.find("<Artist name=\"");
        const std::size_t end = at == std::string::npos ? at : xml.find('"', at + 14);
        std::string one;
        if (end == std::string::npos || !backend.ArtistXml(xml.substr(at + 14, end - at - 14), one)) {
            state.SkipWithError("no artist to ask for");
            return;
        }
        const auto t3 = Clock::now();
        xmlBytes = xml.size();
        artistBytes = one.size();
        mpd += Seconds(t0, t1);
        ours += Seconds(t1, t2);
        artist += Seconds(t2, t3);
        state.SetIterationTime(Seconds(t1, t2));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["artist_ms"] = artist / n * 1e3;
    state.counters["listallinfo_ms"] = mpd / n * 1e3;
    state.counters["ratio"] = mpd > 0 ? ours / mpd : 0;
    state.counters["xml_bytes"] = static_cast<double>(xmlBytes);
    state.counters["artist_bytes"] = static_cast<double>(artistBytes);
    state.SetLabel("target ratio <= 1.5");
}
BENCHMARK(BM_MpdLibraryLazy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Where the time of BM_MpdLibrary goes: reading the songs, grouping them, the library's
// fingerprint, the text.
void BM_MpdLibraryParts(benchmark::State& state)
{
    const char* socketPath = std::getenv("ZANDREL_BENCH_MPD");
    if (!socketPath) {
        state.SkipWithError("ZANDREL_BENCH_MPD is not set (run bench/mpd-library.sh)");
        return;
    }
    double read = 0, group = 0, index = 0, text = 0;
    for (auto _ : state) {
        // Connected before t0, so unlike in BM_MpdLibrary the connection is in none of the four
        // parts.
        zserver::CMpdConnection c;
        std::string error;
        if (!c.Connect({socketPath, 0}, 5000, true, error)) {
            state.SkipWithError(("MPD: " + error).c_str());
            return;
        }
        std::vector<zserver::MpdSong> songs;
        const auto t0 = Clock::now();
        c.Songs([](mpd_connection* conn) { return mpd_send_list_all_meta(conn, ""); }, songs);
        const auto t1 = Clock::now();
        // The songs are moved in and the artists moved on below, so no copy of the lists is
        // charged to a stage.
        std::vector<zserver::LibArtist> artists = zserver::GroupSongs(std::move(songs));
        const auto t2 = Clock::now();
        const zserver::CServerLibrary library(std::move(artists));
        const auto t3 = Clock::now();
        // Keeps the compiler from dropping a text that nothing else uses.
        benchmark::DoNotOptimize(library.LibraryXml("id", {}, false));
        const auto t4 = Clock::now();
        read += Seconds(t0, t1);
        group += Seconds(t1, t2);
        index += Seconds(t2, t3);
        text += Seconds(t3, t4);
        // The four parts share their boundary times, so they add up to this figure.
        state.SetIterationTime(Seconds(t0, t4));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["read_ms"] = read / n * 1e3;
    state.counters["group_ms"] = group / n * 1e3;
    state.counters["library_ms"] = index / n * 1e3;
    state.counters["text_ms"] = text / n * 1e3;
}
BENCHMARK(BM_MpdLibraryParts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
