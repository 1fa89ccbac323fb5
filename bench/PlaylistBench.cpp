// The current playlist's fill, beside pugixml's bare parse of the same UTF-8 text in the same
// run. "ratio" is ours / bare. Targets: a 20,000-entry list into an empty view at most 3; a
// second list that changes 100 of the 20,000 rows at most 2 (the cost follows the change).
#include "bench/BenchGui.h"
#include "bench/ListHostStub.h"
#include "views/CPlaylistControl.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <wx/frame.h>

#include <chrono>
#include <string>

namespace {

std::string ListText(int from, int count, const char* stamp)
{
    // Ids run from "from" to from + count - 1, and the stamp becomes the list's own id. Titles
    // depend on the number alone: item 9000 is by "Artist 600", since 9000 % 700 is 600. The
    // ampersand is written as an entity, so a parser has decoding to do in each title.
    std::string xml = std::string("<ZNuItems id=\"") + stamp + "\">";
    for (int i = from; i < from + count; ++i)
        xml += "<Item id=\"" + std::to_string(i) + "\" title=\"Artist " + std::to_string(i % 700) +
               " &amp; Friends - Track number " + std::to_string(i) + " (Live at the Hall)\"/>";
    return xml + "</ZNuItems>";
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

double BareParse(const std::string& utf8)
{
    const auto t0 = std::chrono::steady_clock::now();
    pugi::xml_document doc;
    // load_buffer parses a copy, so the caller's text can be parsed again in the next round. The
    // elapsed time is worked out before the document is destroyed, which keeps freeing it out of
    // the baseline.
    benchmark::DoNotOptimize(doc.load_buffer(utf8.data(), utf8.size()));
    return Seconds(t0, std::chrono::steady_clock::now());
}

// The measured step, apart so that a profiler can count it alone.
[[gnu::noinline]] void TimedLoad(CPlaylistControl& list, const wxString& text) { list.LoadItemsXml(text); }

// The list is a child of the frame and goes with it, so the destructor has just the frame to
// destroy.
struct Rig
{
    CAppSettings app;
    CZandrelDoc doc{app};
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(240, 300));
    CPlaylistControl* list = new CPlaylistControl(frame, wxSize(219, 150), std::make_unique<ListHostStub>(doc));
    Rig()
    {
        list->EnableList(true);
        frame->Show();
    }
    ~Rig() { frame->Destroy(); }
};

void Report(benchmark::State& state, double ours, double bare, const char* target)
{
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["bare_ms"] = bare / n * 1e3;
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
    state.SetLabel(target);
}

void BM_PlaylistFill20000(benchmark::State& state)
{
    if (!BenchHasGui()) {
        state.SkipWithError("no display");
        return;
    }
    Rig rig;
    const std::string utf8 = ListText(0, 20000, "a");
    // Converted once, outside the loop: the control takes a wxString, while the baseline parses
    // the UTF-8 bytes.
    const wxString text = wxString::FromUTF8(utf8);
    double ours = 0, bare = 0;
    for (auto _ : state) {
        // Empties the view before the clock starts, so each round is a fill from nothing and the
        // removal is not measured.
        rig.list->RemoveAllRows();
        const auto t0 = std::chrono::steady_clock::now();
        TimedLoad(*rig.list, text);
        // The load's time is taken before the bare parse begins; the two are measured one after
        // the other and added for the time column.
        const double t = Seconds(t0, std::chrono::steady_clock::now());
        const double b = BareParse(utf8);
        ours += t;
        bare += b;
        state.SetIterationTime(t + b);
    }
    Report(state, ours, bare, "target ratio <= 3");
}
BENCHMARK(BM_PlaylistFill20000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PlaylistChange100Of20000(benchmark::State& state)
{
    if (!BenchHasGui()) {
        state.SkipWithError("no display");
        return;
    }
    Rig rig;
    // The 20,000 rows are loaded once and untimed, as the state that the measured loads start
    // from.
    rig.list->LoadItemsXml(wxString::FromUTF8(ListText(0, 20000, "a")));
    // Ids 9000 to 9099 under a new stamp. The baseline parses these 100 entries alone, so work
    // that grew with the 20,000 rows would show up as a high ratio.
    const std::string utf8 = ListText(9000, 100, "b");
    const wxString text = wxString::FromUTF8(utf8);
    double ours = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        TimedLoad(*rig.list, text);
        const double t = Seconds(t0, std::chrono::steady_clock::now());
        const double b = BareParse(utf8);
        ours += t;
        bare += b;
        state.SetIterationTime(t + b);
    }
    Report(state, ours, bare, "target ratio <= 2");
}
// Microseconds apply to the time column; the counters from Report stay in milliseconds.
BENCHMARK(BM_PlaylistChange100Of20000)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
