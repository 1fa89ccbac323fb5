// Benchmarks of the media library document, each beside pugixml's bare parse of the same UTF-8
// bytes in the same run. The counter "ratio" is ours / bare (targets: loading at most 1.5, a
// 500-artist merge at most 3); "held_per_text" is the memory the loaded library holds per byte
// of its UTF-8 text (target at most 3); "held_after_DropTracks" what it holds once the tracks
// are dropped.
#include "LibraryGenerator.h"

#include "base/MessageBox.h"
#include "link/IFrame.h"
#include "media/CMediaLibrary.h"
#include "media/CXmlDocument.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include "base/FreeMemory.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Counts what pugixml holds: every document's pages, strings and owned buffers.
std::atomic<long long> g_heldBytes{0};
constexpr size_t kHeader = 16; // keeps the alignment malloc gives

void* CountingAllocate(size_t size)
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block)
        return nullptr;
    *reinterpret_cast<size_t*>(block) = size;
    g_heldBytes += static_cast<long long>(size);
    return block + kHeader;
}

void CountingDeallocate(void* ptr)
{
    if (!ptr)
        return;
    auto* block = static_cast<unsigned char*>(ptr) - kHeader;
    g_heldBytes -= static_cast<long long>(*reinterpret_cast<size_t*>(block));
    std::free(block);
}

// Installed before any document exists: a document must be freed by the allocator it came from.
const bool g_counting = [] {
    pugi::set_memory_management_functions(CountingAllocate, CountingDeallocate);
    SetMessageBoxHandler([](const wxString& text, long) {
        std::fprintf(stderr, "XML failure: %s\n", static_cast<const char*>(text.utf8_str()));
        return 0;
    });
    return true;
}();

struct Texts
{
    LibraryShape shape; // 5,000 artists, 10,000 albums, 100,000 tracks
    std::string libraryUtf8;
    wxString library;
    std::string updateUtf8;
    wxString update;
};

const Texts& Data()
{
    static const Texts texts = [] {
        Texts t;
        t.libraryUtf8 = GenerateLibraryXml(t.shape);
        t.library = wxString::FromUTF8(t.libraryUtf8.data(), t.libraryUtf8.size());
        t.updateUtf8 = GenerateUpdateXml(t.shape, 500);
        t.update = wxString::FromUTF8(t.updateUtf8.data(), t.updateUtf8.size());
        return t;
    }();
    return texts;
}

using Clock = std::chrono::steady_clock;

// The process's resident size, in bytes, as the system counts it.
long long ResidentBytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<long long>(resident) * sysconf(_SC_PAGESIZE);
}

double Seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

bool BareParse(pugi::xml_document& doc, const std::string& utf8)
{
    return doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
}

void SetRatio(benchmark::State& state, double ours, double bare)
{
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["bare_ms"] = bare / n * 1e3;
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
}

// The library as it arrives in a record (a wxString) replacing the one held, beside pugixml
// parsing the same bytes into a document that also held the previous parse.
void BM_LoadLibraryXml(benchmark::State& state)
{
    const Texts& d = Data();
    CMediaLibrary library;
    pugi::xml_document bare;
    double ours = 0, bareTime = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        if (!BareParse(bare, d.libraryUtf8))
            state.SkipWithError("bare parse failed");
        auto t1 = Clock::now();
        if (library.LoadLibraryXml(d.library) != XML_OK)
            state.SkipWithError("LoadLibraryXml failed");
        auto t2 = Clock::now();
        bareTime += Seconds(t0, t1);
        ours += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t1, t2));
    }
    SetRatio(state, ours, bareTime);
    state.SetLabel("target ratio <= 1.5");
    state.counters["text_bytes"] = static_cast<double>(d.libraryUtf8.size());
}
BENCHMARK(BM_LoadLibraryXml)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A 500-artist update (half new artists, half existing ones with a replaced and an added album)
// merged into the loaded library, beside the bare parse of the update's bytes.
void BM_MergeUpdate(benchmark::State& state)
{
    const Texts& d = Data();
    CMediaLibrary library;
    ILibraryTreeView tree;
    ISavedPlaylistsView playlists;
    pugi::xml_document bare;
    double ours = 0, bareTime = 0;
    for (auto _ : state) {
        if (library.LoadLibraryXml(d.library) != XML_OK)
            state.SkipWithError("LoadLibraryXml failed");
        auto t0 = Clock::now();
        if (!BareParse(bare, d.updateUtf8))
            state.SkipWithError("bare parse failed");
        auto t1 = Clock::now();
        if (library.MergeUpdate(d.update, tree, playlists) != XML_OK)
            state.SkipWithError("MergeUpdate failed");
        auto t2 = Clock::now();
        bareTime += Seconds(t0, t1);
        ours += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t1, t2));
    }
    SetRatio(state, ours, bareTime);
    state.SetLabel("target ratio <= 3");
    state.counters["update_bytes"] = static_cast<double>(d.updateUtf8.size());
}
BENCHMARK(BM_MergeUpdate)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Memory the loaded library holds, beside what pugixml's own parse of the bytes holds; and the
// resident size of the process before the load, after it and after the tracks are dropped (the
// text of the library itself is made beforehand and not counted).
void BM_LibraryMemory(benchmark::State& state)
{
    const Texts& d = Data();
    long long held = 0, bareHeld = 0, afterDrop = 0;
    long long rssLoaded = 0, rssDropped = 0;
    for (auto _ : state) {
        {
            GiveBackFreeMemory();
            const long long rssBefore = ResidentBytes();
            CMediaLibrary library;
            const long long before = g_heldBytes;
            library.LoadLibraryXml(d.library);
            held = g_heldBytes - before;
            rssLoaded = ResidentBytes() - rssBefore;
            library.DropTracks();
            afterDrop = g_heldBytes - before;
            rssDropped = ResidentBytes() - rssBefore;
        }
        {
            const long long before = g_heldBytes;
            pugi::xml_document bare;
            BareParse(bare, d.libraryUtf8);
            bareHeld = g_heldBytes - before;
        }
    }
    const double text = static_cast<double>(d.libraryUtf8.size());
    state.counters["text_bytes"] = text;
    state.counters["held_bytes"] = static_cast<double>(held);
    state.counters["held_per_text"] = static_cast<double>(held) / text;
    state.counters["bare_held_per_text"] = static_cast<double>(bareHeld) / text;
    state.counters["held_after_DropTracks"] = static_cast<double>(afterDrop);
    state.counters["rss_loaded"] = static_cast<double>(rssLoaded);
    state.counters["rss_after_DropTracks"] = static_cast<double>(rssDropped);
    state.SetLabel("target held_per_text <= 3");
}
BENCHMARK(BM_LibraryMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Memory after 1,000 updates of 500 artists into the library beside after its one load: what
// the library holds must follow the library, not the number of updates since the last load.
void BM_MemoryAfterUpdates(benchmark::State& state)
{
    const Texts& d = Data();
    ILibraryTreeView tree;
    ISavedPlaylistsView playlists;
    std::vector<wxString> updates;
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        const std::string u = GenerateUpdateXml(d.shape, 500, seed);
        updates.push_back(wxString::FromUTF8(u.data(), u.size()));
    }
    long long heldLoad = 0, heldUpdates = 0, rssLoad = 0, rssUpdates = 0;
    for (auto _ : state) {
        GiveBackFreeMemory();
        const long long rssBefore = ResidentBytes();
        CMediaLibrary library;
        const long long before = g_heldBytes;
        library.LoadLibraryXml(d.library);
        library.MergeUpdate(updates[0], tree, playlists); // the update's new artists are in from here on
        heldLoad = g_heldBytes - before;
        rssLoad = ResidentBytes() - rssBefore;
        for (int i = 0; i < 1000; ++i)
            library.MergeUpdate(updates[static_cast<std::size_t>(i) % updates.size()], tree, playlists);
        heldUpdates = g_heldBytes - before;
        rssUpdates = ResidentBytes() - rssBefore;
    }
    state.counters["held_after_load"] = static_cast<double>(heldLoad);
    state.counters["held_after_1000_updates"] = static_cast<double>(heldUpdates);
    state.counters["rss_after_load"] = static_cast<double>(rssLoad);
    state.counters["rss_after_1000_updates"] = static_cast<double>(rssUpdates);
    state.counters["held_growth"] = static_cast<double>(heldUpdates) / static_cast<double>(heldLoad);
    state.SetLabel("held_growth stays near 1");
}
BENCHMARK(BM_MemoryAfterUpdates)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
