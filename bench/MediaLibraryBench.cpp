// Benchmarks of the media library document, each beside pugixml's bare parse of the same UTF-8
// bytes in the same run, on two kinds of library: "uniform" (every artist 2 albums of 10 tracks,
// mostly ASCII) and "realistic" (1 to 40 albums of 1 to 30 tracks, names in five scripts and
// some emoji; fixed seed). The counter "ratio" is ours / bare.
//
//   BM_LoadLibrary     the client's load of a received library: parse in place and artist
//                      index (the text was converted and looked through while it arrived):
//                      target ratio <= 1.5. "ratio_with_scan" adds the look-through, as if it
//                      had not overlapped the arrival; "ratio_wide" is the load of a small
//                      library from a wide string (LoadLibraryXml).
//   BM_MergeUpdate     a 500-artist update into libraries of 10k, 100k and 1M tracks: target
//                      ratio <= 3, the same at every size.
//   BM_LibraryMemory   what the loaded library holds per byte of its text (pugixml's own parse
//                      of the same bytes beside it), and the resident size after DropTracks.
//   BM_ReceiveMemory   the client's resident size above idle while and after a whole library
//                      record arrives (reader, converted text, document): target <= 3 per byte
//                      of the library's UTF-8 text, retained.
#include "BenchSupport.h"
#include "LibraryGenerator.h"

#include "base/FreeMemory.h"
#include "link/codec/CMsgReader.h"
#include "link/IFrame.h"
#include "media/CMediaLibrary.h"
#include "media/CXmlDocument.h"
#include "media/XmlWellFormed.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstring>
#include <map>
#include <string>
#include <vector>
#include <memory>

namespace {

enum Kind : int { kUniform = 0, kRealistic = 1 };

struct Library
{
    std::string utf8;
    int artists = 0;
    long tracks = 0;
    std::string update; // 500 artists
};

// Libraries by kind and size in tracks, made once.
const Library& Data(int kind, long tracks)
{
    static std::map<std::pair<int, long>, Library> made;
    auto found = made.find({kind, tracks});
    if (found != made.end())
        return found->second;
    Library lib;
    if (kind == kUniform) {
        LibraryShape shape;
        shape.artists = static_cast<int>(tracks / (shape.albumsPerArtist * shape.tracksPerAlbum));
        lib.utf8 = GenerateLibraryXml(shape);
        lib.artists = shape.artists;
        lib.tracks = tracks;
        lib.update = GenerateUpdateXml(shape, 500);
    } else {
        RealisticLibrary r = GenerateRealisticLibraryXml(tracks);
        lib.utf8 = std::move(r.xml);
        lib.artists = r.artists;
        lib.tracks = r.tracks;
        lib.update = GenerateRealisticUpdateXml(r.artists, 500);
    }
    return made.emplace(std::make_pair(kind, tracks), std::move(lib)).first->second;
}

const char* KindName(int kind) { return kind == kUniform ? "uniform" : "realistic"; }

// A 500-artist update of a library of this kind, other contents for each seed.
std::string UpdateOf(int kind, const Library& d, std::uint32_t seed)
{
    if (kind == kUniform) {
        LibraryShape shape;
        shape.artists = d.artists;
        return GenerateUpdateXml(shape, 500, seed);
    }
    return GenerateRealisticUpdateXml(d.artists, 500, seed);
}

Utf8Buffer CopyOf(const std::string& s)
{
    Utf8Buffer b;
    std::memcpy(b.Reserve(s.size()), s.data(), s.size());
    b.Commit(s.size());
    return b;
}

bool BareParse(pugi::xml_document& doc, const std::string& utf8)
{
    return doc.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8);
}

void SetRatio(benchmark::State& state, double ours, double bare, const char* name = "ratio")
{
    const double n = static_cast<double>(state.iterations());
    state.counters[std::string(name) == "ratio" ? "ours_ms" : std::string(name) + "_ms"] = ours / n * 1e3;
    state.counters["bare_ms"] = bare / n * 1e3;
    state.counters[name] = bare > 0 ? ours / bare : 0;
}

void BM_LoadLibrary(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const Library& d = Data(kind, 100000);
    CMediaLibrary library;
    double ours = 0, bareTime = 0, scan = 0;
    std::size_t turn = 0;
    for (auto _ : state) {
        // Both cold: each parses into a document of its own, freed after the timing; they take
        // turns at going first.
        Utf8Buffer text = CopyOf(d.utf8);
        std::unique_ptr<CXmlDocument> old;
        auto bare = std::make_unique<pugi::xml_document>();
        double b = 0, sc = 0, o = 0;
        auto runBare = [&] {
            auto t0 = BenchClock::now();
            if (!BareParse(*bare, d.utf8))
                state.SkipWithError("bare parse failed");
            b = Seconds(t0, BenchClock::now());
        };
        auto runOurs = [&] {
            auto t1 = BenchClock::now();
            std::size_t offset = 0;
            const long fault = FindUncheckedFault(text.View(), offset);
            auto t2 = BenchClock::now();
            ParsedLibrary parsed = ParseReceivedLibrary(std::move(text), fault, offset);
            if (library.AdoptLibrary(std::move(parsed), old) != XML_OK)
                state.SkipWithError("load failed");
            auto t3 = BenchClock::now();
            sc = Seconds(t1, t2);
            o = Seconds(t2, t3);
        };
        if (turn++ % 2 == 0) {
            runBare();
            runOurs();
        } else {
            runOurs();
            runBare();
        }
        old.reset();
        bare.reset();
        bareTime += b;
        scan += sc;
        ours += o;
        state.SetIterationTime(o);
    }
    SetRatio(state, ours, bareTime);
    state.counters["ratio_with_scan"] = (ours + scan) / bareTime;
    state.counters["text_bytes"] = static_cast<double>(d.utf8.size());
    state.SetLabel(std::string(KindName(kind)) + ", both cold, in turns; target ratio <= 1.5");
}
BENCHMARK(BM_LoadLibrary)->Arg(kUniform)->Arg(kRealistic)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A small library as it arrives whole in a record below the streaming size: from a wide string.
void BM_LoadSmallLibraryWide(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const Library& d = Data(kind, 2000);
    const wxString wide = wxString::FromUTF8(d.utf8.data(), d.utf8.size());
    CMediaLibrary library;
    pugi::xml_document bare;
    double ours = 0, bareTime = 0;
    for (auto _ : state) {
        auto t0 = BenchClock::now();
        BareParse(bare, d.utf8);
        auto t1 = BenchClock::now();
        library.LoadLibraryXml(wide);
        auto t2 = BenchClock::now();
        bareTime += Seconds(t0, t1);
        ours += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t1, t2));
    }
    SetRatio(state, ours, bareTime, "ratio_wide");
    state.counters["text_bytes"] = static_cast<double>(d.utf8.size());
    state.SetLabel(KindName(kind));
}
BENCHMARK(BM_LoadSmallLibraryWide)->Arg(kUniform)->Arg(kRealistic)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A 500-artist update (half new artists, half existing ones with a replaced and an added album)
// merged into the loaded library, beside the bare parse of the update's bytes. The library is
// loaded once; from the second merge on the update's new artists are there already, as for a
// server that sends the same changes again. With a third argument of 1, four updates made with
// other seeds take turns: the album each sends for an artist of the library has other tracks
// every time, so it differs from the one it replaces.
void BM_MergeUpdate(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const long tracks = state.range(1);
    const bool changing = state.range(2) != 0;
    const Library& d = Data(kind, tracks);
    std::vector<std::string> updates{d.update};
    for (std::uint32_t seed = 1; changing && seed <= 3; ++seed)
        updates.push_back(UpdateOf(kind, d, seed));
    CMediaLibrary library;
    {
        std::unique_ptr<CXmlDocument> old;
        library.AdoptLibrary(ParseReceivedLibrary(CopyOf(d.utf8), CXmlDocument::kNotScanned, 0), old);
        library.SearchIndex(); // as the client holds it: folded on its worker once the library is in
    }
    ILibraryTreeView tree;
    ISavedPlaylistsView playlists;
    pugi::xml_document bare;
    for (const std::string& u : updates) // every update's new artists and albums are in from here on
        library.MergeUpdate(ParseReceivedUpdate(CopyOf(u), CXmlDocument::kNotScanned, 0), tree, playlists);
    double ours = 0, bareTime = 0, scan = 0;
    std::size_t turn = 0;
    for (auto _ : state) {
        const std::string& text = updates[turn % updates.size()];
        ++turn;
        Utf8Buffer update = CopyOf(text);
        // Both warm (the bare parse reuses its document, ours merges into the loaded library),
        // in turns at going first.
        double b = 0, sc = 0, o = 0;
        auto runBare = [&] {
            auto t0 = BenchClock::now();
            if (!BareParse(bare, text))
                state.SkipWithError("bare parse failed");
            b = Seconds(t0, BenchClock::now());
        };
        auto runOurs = [&] {
            auto t1 = BenchClock::now();
            // Looked through as it arrived, as the client does for a streamed update.
            std::size_t offset = 0;
            const long fault = FindUncheckedFault(update.View(), offset);
            auto t2 = BenchClock::now();
            if (library.MergeUpdate(ParseReceivedUpdate(std::move(update), fault, offset), tree, playlists) != XML_OK)
                state.SkipWithError("MergeUpdate failed");
            auto t3 = BenchClock::now();
            sc = Seconds(t1, t2);
            o = Seconds(t2, t3);
        };
        if (turn % 2 == 0) {
            runBare();
            runOurs();
        } else {
            runOurs();
            runBare();
        }
        bareTime += b;
        scan += sc;
        ours += o;
        state.SetIterationTime(o);
    }
    SetRatio(state, ours, bareTime);
    state.counters["ratio_with_scan"] = (ours + scan) / bareTime;
    state.counters["update_bytes"] = static_cast<double>(d.update.size());
    state.counters["library_tracks"] = static_cast<double>(d.tracks);
    state.SetLabel(std::string(KindName(kind)) + (changing ? ", changed albums" : "") +
                   ", both warm, in turns; target ratio <= 3 at every size");
}
BENCHMARK(BM_MergeUpdate)
    ->Args({kUniform, 100000, 0})
    ->Args({kRealistic, 10000, 0})
    ->Args({kRealistic, 100000, 0})
    ->Args({kRealistic, 1000000, 0})
    ->Args({kUniform, 100000, 1})
    ->Args({kRealistic, 100000, 1})
    ->Args({kRealistic, 1000000, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// Memory the loaded library holds, beside what pugixml's own parse of the bytes holds; and the
// resident size of the process after the load and after the tracks are dropped.
void BM_LibraryMemory(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const Library& d = Data(kind, 100000);
    long long held = 0, bareHeld = 0, afterDrop = 0, rssLoaded = 0, rssDropped = 0;
    for (auto _ : state) {
        {
            GiveBackFreeMemory();
            const long long rssBefore = ResidentBytes();
            CMediaLibrary library;
            const long long before = PugiHeldBytes();
            std::unique_ptr<CXmlDocument> old;
            library.AdoptLibrary(ParseReceivedLibrary(CopyOf(d.utf8), CXmlDocument::kNotScanned, 0), old);
            old.reset();
            held = PugiHeldBytes() - before;
            rssLoaded = ResidentBytes() - rssBefore;
            library.DropTracks();
            afterDrop = PugiHeldBytes() - before;
            rssDropped = ResidentBytes() - rssBefore;
        }
        {
            const long long before = PugiHeldBytes();
            pugi::xml_document bare;
            BareParse(bare, d.utf8);
            bareHeld = PugiHeldBytes() - before;
        }
    }
    const double text = static_cast<double>(d.utf8.size());
    state.counters["text_bytes"] = text;
    state.counters["held_per_text"] = static_cast<double>(held) / text;
    state.counters["bare_held_per_text"] = static_cast<double>(bareHeld) / text;
    state.counters["held_after_DropTracks"] = static_cast<double>(afterDrop);
    state.counters["rss_loaded"] = static_cast<double>(rssLoaded);
    state.counters["rss_after_DropTracks"] = static_cast<double>(rssDropped);
    state.SetLabel(KindName(kind));
}
BENCHMARK(BM_LibraryMemory)->Arg(kUniform)->Arg(kRealistic)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole record path of the client, as the socket feeds it (64 KiB pieces): the reader
// converts the text to UTF-8 as it arrives and the fault scan follows it; the finished text is
// parsed in place and takes the library's place. Resident size above idle (the record's wire
// bytes are the server's and made before idle is measured): at the peak and after.
void BM_ReceiveMemory(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const long tracks = state.range(1);
    const Library& d = Data(kind, tracks);
    const std::vector<uint8_t> wire = LibraryRecordBytes(d.utf8);
    long long retained = 0, peak = 0;
    double seconds = 0;
    for (auto _ : state) {
        CMediaLibrary library;
        GiveBackFreeMemory();
        const long long idle = ResidentBytes();
        ResetPeakResident();
        auto t0 = BenchClock::now();
        CMsgReader reader;
        reader.SetStreamFrom(256 * 1024);
        XmlFaultScanner scanner;
        ReceivedRecord record;
        bool done = false;
        constexpr std::size_t kPiece = 64 * 1024;
        for (std::size_t at = 0; at < wire.size() && !done; at += kPiece) {
            const std::size_t n = std::min(kPiece, wire.size() - at);
            std::memcpy(reader.PrepareAppend(n), wire.data() + at, n);
            reader.CommitAppend(n);
            done = reader.Read(record) == CMsgReader::Status::Record;
            if (!done)
                scanner.Scan(reader.StreamingText(), false);
        }
        scanner.Scan(record.utf8[0].View(), true);
        std::unique_ptr<CXmlDocument> old;
        library.AdoptLibrary(ParseReceivedLibrary(std::move(record.utf8[0]), scanner.Fault(), scanner.Offset()), old);
        old.reset();
        reader.Clear();
        GiveBackFreeMemory();
        seconds = Seconds(t0, BenchClock::now());
        retained = ResidentBytes() - idle;
        peak = PeakResidentBytes() - idle;
        if (library.Artists().Size() == 0)
            state.SkipWithError("the library did not load");
    }
    const double text = static_cast<double>(d.utf8.size());
    state.counters["text_bytes"] = text;
    state.counters["wire_bytes"] = static_cast<double>(wire.size());
    state.counters["retained_per_text"] = static_cast<double>(retained) / text;
    state.counters["peak_per_text"] = static_cast<double>(peak) / text;
    state.counters["receive_and_load_ms"] = seconds * 1e3;
    state.SetLabel(std::string(KindName(kind)) + ", target retained_per_text <= 3");
}
BENCHMARK(BM_ReceiveMemory)
    ->Args({kUniform, 100000})
    ->Args({kRealistic, 100000})
    ->Args({kRealistic, 1000000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Memory after 1,000 updates of 500 artists into the library beside after its one load: what
// the library holds must follow the library, not the number of updates since the last load.
void BM_MemoryAfterUpdates(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const Library& d = Data(kind, 100000);
    ILibraryTreeView tree;
    ISavedPlaylistsView playlists;
    std::vector<std::string> updates;
    for (std::uint32_t seed = 1; seed <= 4; ++seed)
        updates.push_back(UpdateOf(kind, d, seed));
    long long heldLoad = 0, heldUpdates = 0, rssLoad = 0, rssUpdates = 0;
    for (auto _ : state) {
        GiveBackFreeMemory();
        const long long rssBefore = ResidentBytes();
        CMediaLibrary library;
        const long long before = PugiHeldBytes();
        std::unique_ptr<CXmlDocument> old;
        library.AdoptLibrary(ParseReceivedLibrary(CopyOf(d.utf8), CXmlDocument::kNotScanned, 0), old);
        for (const std::string& u : updates) // every update's new artists are in from here on
            library.MergeUpdate(ParseReceivedUpdate(CopyOf(u), CXmlDocument::kNotScanned, 0), tree, playlists);
        heldLoad = PugiHeldBytes() - before;
        rssLoad = ResidentBytes() - rssBefore;
        for (int i = 0; i < 1000; ++i)
            library.MergeUpdate(ParseReceivedUpdate(CopyOf(updates[static_cast<std::size_t>(i) % updates.size()]),
                                                  CXmlDocument::kNotScanned, 0),
                                tree, playlists);
        GiveBackFreeMemory();
        heldUpdates = PugiHeldBytes() - before;
        rssUpdates = ResidentBytes() - rssBefore;
    }
    state.counters["held_after_load"] = static_cast<double>(heldLoad);
    state.counters["held_after_1000_updates"] = static_cast<double>(heldUpdates);
    state.counters["rss_after_load"] = static_cast<double>(rssLoad);
    state.counters["rss_after_1000_updates"] = static_cast<double>(rssUpdates);
    state.counters["held_growth"] = static_cast<double>(heldUpdates) / static_cast<double>(heldLoad);
    state.SetLabel(std::string(KindName(kind)) + ", held_growth stays near 1");
}
BENCHMARK(BM_MemoryAfterUpdates)->Arg(kUniform)->Arg(kRealistic)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// Receiving a 50 MB library record through the reader in socket-sized pieces, with the
// progress the document shows (asked after each piece, told at most every 100 ms, as text) and
// without, in turns in the same loop. Target: at most 5 % slower with it.
void BM_ReceiveWithProgress(benchmark::State& state)
{
    const Library& d = Data(kRealistic, 1200000);
    const std::vector<uint8_t> wire = LibraryRecordBytes(d.utf8);
    auto receive = [&](bool progress) {
        CMsgReader reader;
        reader.SetStreamFrom(256 * 1024);
        ReceivedRecord record;
        auto told = BenchClock::now() - std::chrono::seconds(1);
        int shown = -1;
        wxString text;
        constexpr std::size_t kPiece = 256 * 1024;
        for (std::size_t at = 0; at < wire.size(); at += kPiece) {
            const std::size_t n = std::min(kPiece, wire.size() - at);
            std::memcpy(reader.PrepareAppend(n), wire.data() + at, n);
            reader.CommitAppend(n);
            reader.Read(record);
            std::size_t done = 0, total = 0;
            if (progress && reader.StreamProgress(done, total) && total > 0) {
                const auto now = BenchClock::now();
                const int permille = static_cast<int>(done * 1000 / total);
                if (now - told >= std::chrono::milliseconds(100) && permille != shown) {
                    told = now;
                    shown = permille;
                    text = wxString::Format("Receiving %d%%", permille / 10);
                    benchmark::DoNotOptimize(text.wx_str());
                }
            }
        }
        benchmark::DoNotOptimize(record.utf8[0].data());
    };
    double with = 0, without = 0;
    for (auto _ : state) {
        auto t0 = BenchClock::now();
        receive(false);
        auto t1 = BenchClock::now();
        receive(true);
        auto t2 = BenchClock::now();
        without += Seconds(t0, t1);
        with += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t1, t2));
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["with_ms"] = with / n * 1e3;
    state.counters["without_ms"] = without / n * 1e3;
    state.counters["slower_by"] = with / without - 1.0;
    state.counters["wire_bytes"] = static_cast<double>(wire.size());
    state.SetLabel("target slower_by <= 0.05");
}
BENCHMARK(BM_ReceiveWithProgress)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

} // namespace
