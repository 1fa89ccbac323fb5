// Finding in the library after a keystroke, beside a plain case-sensitive substring scan over
// the same names in the same run ("ratio", target 3), on the realistic 1M-track library; and
// the whole step the user waits for on a 100,000-track one: the search and the filtered tree
// ("pane_ms", target 30; "slowest_ms" is the keystroke of the six that takes longest).
#include "bench/BenchGui.h"
#include "bench/LibraryGenerator.h"
#include "bench/ListHostStub.h"
#include "views/CLibraryPane.h"
#include "media/LibrarySearch.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <wx/frame.h>
#include <wx/srchctrl.h>

#include <algorithm>
#include <chrono>

namespace {

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Gives 5,000 artists, 10,000 albums and 100,000 tracks, 115,000 names in all. The counts are set
// here, so other defaults in LibraryShape would not change the size measured.
LibraryShape BigLibrary()
{
    LibraryShape shape;
    shape.artists = 5000;
    shape.albumsPerArtist = 2;
    shape.tracksPerAlbum = 10;
    return shape;
}

// The realistic 1M-track library: the index built once (as the worker builds it beside the
// parse, "index_ms"), then the keystrokes of a user who types two letters, clears the field and
// types two others: "a", "an", (cleared: the index stays), "e", "er". Each keystroke's search
// beside a plain case-sensitive scan of the same names up to the same 400 hits; the two run in turns, each first every
// other time, both on warm memory. "slowest_ms" is the slowest keystroke, the first after the
// clearing included.
void BM_LibrarySearchKeystroke(benchmark::State& state)
{
    pugi::xml_document doc;
    {
        const std::string xml = GenerateRealisticLibraryXml(1000000).xml;
        doc.load_buffer(xml.data(), xml.size());
    }
    const pugi::xml_node music = doc.document_element().child("Music");
    const auto t0 = std::chrono::steady_clock::now();
    LibraryIndex index;
    index.Build(music);
    const double indexSeconds = Seconds(t0, std::chrono::steady_clock::now());
    std::vector<std::string> names; // the same names, as the library writes them
    for (int a = 0; a < static_cast<int>(index.ArtistCount()); ++a) {
        names.emplace_back(index.ArtistName(a));
        for (int b = 0; b < index.AlbumCount(a); ++b) {
            names.emplace_back(index.AlbumTitle(a, b));
            for (int t = 0; t < index.TrackCount(a, b); ++t)
                names.emplace_back(index.TrackTitle(a, b, t));
        }
    }
    const char* keystrokes[] = {"a", "an", "e", "er"};
    double ours = 0, bare = 0, slowest = 0;
    std::size_t turn = 0, hits = 0;
    for (auto _ : state) {
        const char* query = keystrokes[turn % 4];
        const std::vector<std::string> words = SearchWords(query);
        const bool oursFirst = (turn / 4) % 2 == 0;
        ++turn;
        double o = 0, p = 0;
        auto runOurs = [&] {
            const auto a = std::chrono::steady_clock::now();
            const SearchResult r = index.Find(words, CLibraryPane::kMaxHits);
            o = Seconds(a, std::chrono::steady_clock::now());
            hits = r.hits.size();
        };
        auto runBare = [&] {
            const auto a = std::chrono::steady_clock::now();
            // The same work as ours: up to the most hits the pane shows.
            std::size_t found = 0;
            for (std::size_t k = 0; k < names.size() && found < CLibraryPane::kMaxHits; ++k)
                found += names[k].find(query) != std::string::npos;
            benchmark::DoNotOptimize(found);
            p = Seconds(a, std::chrono::steady_clock::now());
        };
        if (oursFirst) {
            runOurs();
            runBare();
        } else {
            runBare();
            runOurs();
        }
        ours += o;
        bare += p;
        slowest = std::max(slowest, o);
        state.SetIterationTime(o);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["bare_ms"] = bare / n * 1e3;
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
    state.counters["slowest_ms"] = slowest * 1e3;
    state.counters["index_ms"] = indexSeconds * 1e3;
    state.counters["names"] = static_cast<double>(index.NameCount());
    state.counters["index_mb"] = static_cast<double>(index.MemoryBytes()) / 1e6;
    state.counters["hits"] = static_cast<double>(hits);
    state.SetLabel("realistic 1M, both warm, in turns; target ratio <= 3, slowest keystroke <= 100 ms");
}
BENCHMARK(BM_LibrarySearchKeystroke)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_LibrarySearchPane(benchmark::State& state)
{
    if (!BenchHasGui()) {
        state.SkipWithError("no display");
        return;
    }
    CAppSettings app;
    CZandrelDoc doc(app);
    doc.LoadLibraryXml(wxString::FromUTF8(GenerateLibraryXml(BigLibrary())));
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(240, 300));
    auto* pane = new CLibraryPane(frame, wxSize(240, 200), std::make_unique<ListHostStub>(doc));
    pane->FillFromLibrary();
    frame->Show();
    // The first search builds the index; the keystrokes after it are what is measured.
    pane->GetSearchField()->ChangeValue("oc");
    pane->RunSearch();
    const char* queries[] = {"oce", "ocea", "ocean", "ocean b", "ocean bl", "ocean"};
    std::size_t k = 0;
    double total = 0;
    double perQuery[6] = {};
    int runs[6] = {};
    for (auto _ : state) {
        const std::size_t q = k++ % 6;
        pane->GetSearchField()->ChangeValue(queries[q]);
        const auto a = std::chrono::steady_clock::now();
        pane->RunSearch();
        const auto b = std::chrono::steady_clock::now();
        total += Seconds(a, b);
        perQuery[q] += Seconds(a, b);
        ++runs[q];
        state.SetIterationTime(Seconds(a, b));
    }
    // The keystroke that changes the most ("ocean b" and back: other artists among the first
    // 400 matches), on average over its runs.
    double slowest = 0;
    for (int q = 0; q < 6; ++q)
        if (runs[q] > 0)
            slowest = std::max(slowest, perQuery[q] / runs[q]);
    state.counters["pane_ms"] = total / static_cast<double>(state.iterations()) * 1e3;
    state.counters["slowest_ms"] = slowest * 1e3;
    state.counters["tree_items"] = static_cast<double>(pane->GetTree()->GetCount());
    state.SetLabel("target pane_ms <= 30");
    frame->Destroy();
}
BENCHMARK(BM_LibrarySearchPane)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
