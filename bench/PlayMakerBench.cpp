// The playlist maker's benchmarks, each beside a baseline measured in the same run:
// - filling the library tree with 5,000 artists and their albums (100,000 tracks in the
//   document) beside appending the same items to a bare tree control: "ratio", target 1.5;
// - opening an artist with 30 albums of 12 tracks: "ms_per_album", target under 1, and "ratio"
//   to appending the same items to a bare tree;
// - BuildPlaylistXml of 5,000 rows beside building and writing the same text with pugixml
//   alone: "ratio", target 2.
#include "bench/BenchGui.h"
#include "bench/LibraryGenerator.h"
#include "bench/ListHostStub.h"
#include "views/CPlayMakerPane1.h"
#include "views/CPlayMakerPane2.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

namespace {

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Members are built in the order written, so the settings exist before the document that takes
// them. The panes are children of the frame, which is why the destructor destroys the frame alone
// and deletes none of them.
struct Rig
{
    CAppSettings app;
    CZandrelDoc doc{app};
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(240, 300));
    CPlayMakerPane2* editor = nullptr;
    CPlayMakerPane1* tree = nullptr;
    wxTreeCtrl* bare = nullptr;
    explicit Rig(const std::string& library)
    {
        // The library goes into the document before the panes are built on it.
        // BM_TreeOpenArtist30Albums reads the tree without filling it itself, so it relies on the
        // rig handing over a filled one.
        doc.LoadLibraryXml(wxString::FromUTF8(library));
        auto host = std::make_unique<ListHostStub>(doc);
        editor = new CPlayMakerPane2(frame, wxSize(240, 93), std::make_unique<ListHostStub>(doc));
        // The tree's host has to learn of the editor before it is moved into the tree pane, as the
        // local pointer is empty afterwards. The editor gets a separate host on the same document.
        host->m_editor = editor;
        tree = new CPlayMakerPane1(frame, wxSize(240, 150), std::move(host));
        bare = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(240, 150),
                              wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_HIDE_ROOT | wxTR_SINGLE);
        frame->Show();
    }
    ~Rig() { frame->Destroy(); }
};

void Report(benchmark::State& state, double ours, double bare, const char* target)
{
    // Both sums are seconds over the whole run. With 10 iterations, 0.12 s against 0.10 s is
    // reported as 12 ms, 10 ms and a ratio of 1.2. A bare sum of zero gives ratio 0 instead of a
    // division by zero.
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / n * 1e3;
    state.counters["bare_ms"] = bare / n * 1e3;
    state.counters["ratio"] = bare > 0 ? ours / bare : 0;
    state.SetLabel(target);
}

// The artists' names (sorted as the tree shows them) and their albums' titles.
struct Items
{
    std::vector<wxString> artists;
    std::vector<std::vector<wxString>> albums;
};
Items ReadItems(const CZandrelDoc& doc)
{
    // Entry i of the artists belongs to entry i of the albums. Gathering the names here, before
    // any clock starts, leaves the bare side with nothing but tree calls to pay for.
    Items items;
    pugi::xml_node music;
    doc.SelectMusic(music);
    // The node travels with its name through the sort, so the albums read afterwards still belong
    // to the right artist. Albums keep the document's order.
    std::vector<std::pair<wxString, pugi::xml_node>> artists;
    for (pugi::xml_node a : music.children())
        artists.emplace_back(wxString::FromUTF8(a.attribute("name").value()), a);
    std::sort(artists.begin(), artists.end(), [](auto& x, auto& y) { return x.first.CmpNoCase(y.first) < 0; });
    for (auto& [name, node] : artists) {
        items.artists.push_back(name);
        auto& albums = items.albums.emplace_back();
        for (pugi::xml_node al : node.children())
            albums.push_back(wxString::FromUTF8(al.attribute("title").value()));
    }
    return items;
}

void BM_TreeFill5000Artists(benchmark::State& state)
{
    if (!BenchHasGui()) {
        state.SkipWithError("no display");
        return;
    }
    LibraryShape shape;
    // 5,000 artists with 2 albums of 10 tracks make the 100,000 tracks. The bare tree gets 5,000 +
    // 10,000 items below its hidden root and no tracks.
    shape.artists = 5000;
    shape.albumsPerArtist = 2;
    shape.tracksPerAlbum = 10;
    Rig rig(GenerateLibraryXml(shape));
    const Items items = ReadItems(rig.doc);
    double ours = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        rig.tree->FillFromLibrary();
        const auto t1 = std::chrono::steady_clock::now();
        // Freezing holds back repainting while the items go in. Clearing the previous round's
        // items lies after t1 and so counts towards the bare side.
        rig.bare->Freeze();
        rig.bare->DeleteAllItems();
        const wxTreeItemId root = rig.bare->AddRoot(wxString());
        for (std::size_t i = 0; i < items.artists.size(); ++i) {
            const wxTreeItemId artist = rig.bare->AppendItem(root, items.artists[i], 0, 0);
            for (const wxString& album : items.albums[i])
                rig.bare->AppendItem(artist, album, 1, 1);
        }
        rig.bare->Thaw();
        const auto t2 = std::chrono::steady_clock::now();
        ours += Seconds(t0, t1);
        bare += Seconds(t1, t2);
        // The time column covers both fills together; the comparison is in the counters that
        // Report sets.
        state.SetIterationTime(Seconds(t0, t2));
    }
    Report(state, ours, bare, "target ratio <= 1.5");
}
// The minimum time is reached by the manual times, so both fills count towards the 2 seconds. The
// library may call the function more than once to find its iteration count, and each call builds a
// new rig.
BENCHMARK(BM_TreeFill5000Artists)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_TreeOpenArtist30Albums(benchmark::State& state)
{
    if (!BenchHasGui()) {
        state.SkipWithError("no display");
        return;
    }
    LibraryShape shape;
    shape.artists = 200;
    shape.albumsPerArtist = 30;
    shape.tracksPerAlbum = 12;
    Rig rig(GenerateLibraryXml(shape));
    const wxTreeItemId root = rig.tree->GetRootItem();
    wxTreeItemIdValue cookie;
    // The first artist the tree shows, which need not be the first in the document. Its text is
    // then used to look the artist up, so the bare tree gets the same albums and tracks.
    const wxTreeItemId artist = rig.tree->GetFirstChild(root, cookie);
    // The bare tree's artist with the same albums and track titles.
    std::vector<wxString> albums;
    std::vector<std::vector<wxString>> tracks;
    pugi::xml_node node;
    rig.doc.SelectArtist(rig.tree->GetItemText(artist), node);
    for (pugi::xml_node al : node.children()) {
        albums.push_back(wxString::FromUTF8(al.attribute("title").value()));
        auto& t = tracks.emplace_back();
        for (pugi::xml_node tr : al.children())
            t.push_back(wxString::FromUTF8(tr.attribute("title").value()));
    }
    const wxTreeItemId bareRoot = rig.bare->AddRoot(wxString());
    const wxTreeItemId bareArtist = rig.bare->AppendItem(bareRoot, "artist");
    // The albums are added once, before the loop. Each round then adds just the 30 x 12 = 360
    // tracks under them.
    std::vector<wxTreeItemId> bareAlbums;
    for (const wxString& a : albums)
        bareAlbums.push_back(rig.bare->AppendItem(bareArtist, a));
    double ours = 0, bare = 0;
    for (auto _ : state) {
        // Undoes the previous round before t0, so that neither closing the artist nor deleting the
        // bare tracks is measured.
        rig.tree->Collapse(artist);
        for (const wxTreeItemId& a : bareAlbums)
            rig.bare->DeleteChildren(a);
        const auto t0 = std::chrono::steady_clock::now();
        rig.tree->Expand(artist);
        const auto t1 = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < bareAlbums.size(); ++i)
            for (const wxString& t : tracks[i])
                rig.bare->AppendItem(bareAlbums[i], t, 2, 2);
        const auto t2 = std::chrono::steady_clock::now();
        ours += Seconds(t0, t1);
        bare += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t2));
    }
    Report(state, ours, bare, "target under 1 ms per album");
    // The 30 has to agree with albumsPerArtist above. For example, 0.15 s over 10 iterations is 15
    // ms per opening, or 0.5 ms per album.
    state.counters["ms_per_album"] = ours / static_cast<double>(state.iterations()) * 1e3 / 30.0;
}
BENCHMARK(BM_TreeOpenArtist30Albums)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_BuildPlaylistXml5000(benchmark::State& state)
{
    if (!BenchHasGui()) {
        state.SkipWithError("no display");
        return;
    }
    LibraryShape shape;
    // One artist with one album of 5,000 tracks lets a single AddAlbum call fill the editor.
    shape.artists = 1;
    shape.albumsPerArtist = 1;
    shape.tracksPerAlbum = 5000;
    shape.playlists = 0;
    Rig rig(GenerateLibraryXml(shape));
    pugi::xml_node music, album;
    rig.doc.SelectMusic(music);
    // The first step down from the music node is the artist, the second the album.
    album = music.first_child().first_child();
    rig.editor->AddAlbum(album, -1);
    std::size_t bytes = 0;
    double ours = 0, bare = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const wxString text = rig.editor->BuildPlaylistXml();
        const auto t1 = std::chrono::steady_clock::now();
        // The baseline starts from the same editor rows and pays for building the nodes, writing
        // them and copying the text out of the stream. The document is freed at the end of the
        // iteration, after t2.
        pugi::xml_document doc;
        pugi::xml_node list = doc.append_child("Playlist");
        for (const EditorRow& row : rig.editor->Rows()) {
            pugi::xml_node item = list.append_child("Item");
            item.append_attribute("title").set_value(row.title.c_str());
            item.append_attribute("artist").set_value(row.artist.c_str());
            item.append_attribute("album").set_value(row.album.c_str());
        }
        std::ostringstream out;
        // Raw format without a declaration adds no indentation, line breaks or header to the text.
        doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
        const std::string written = out.str();
        const auto t2 = std::chrono::steady_clock::now();
        // Uses our text after both clocks have stopped, so that building it cannot be optimised
        // away.
        benchmark::DoNotOptimize(text.length());
        bytes = written.size();
        ours += Seconds(t0, t1);
        bare += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t2));
    }
    Report(state, ours, bare, "target ratio <= 2");
    state.counters["rows"] = static_cast<double>(rig.editor->GetRowCount());
    // The size of pugixml's text, not of the one BuildPlaylistXml made. The row count beside it is
    // read from the editor and shows how many rows were really built.
    state.counters["text_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_BuildPlaylistXml5000)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
