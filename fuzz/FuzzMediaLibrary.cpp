// Feeds arbitrary texts to the library as the server's records would, in any order: a whole
// library first, then updates to merge, artists to replace, track drops, identifiers and
// lookups. None of them may crash or hang the program, and each leaves a library whose nodes
// are where the views expect them.
//
// Input: parts separated by NUL bytes (no XML text holds one). The first part is the library
// text. Each further part is one operation, chosen by its first character:
//   U<xml>               merge an update
//   A<name>\n<xml>       replace the artist <name> by the Artist text <xml>
//   D                    drop the tracks
//   I<id>                compare the identifier, then set it
//   S<name>\n<album>\n<title>   look up the artist, album and track
//   L<xml>               load a new whole library
//   u<xml>, a<name>\n<xml>, l<xml>   the same merge, replacement and load with the text parsed
//                        first, as the worker thread does with large records
#include "fuzz/FuzzCheck.h"
#include "base/MessageBox.h"
#include "base/ProgramFiles.h"
#include "media/CMediaLibrary.h"
#include "media/CXmlDocument.h"
#include "media/LibraryViews.h"
#include "media/XmlWellFormed.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {


// The merge hands the tree each artist it placed: it must be a child of the library's Music.
struct Tree : ILibraryTreeView
{
    const CMediaLibrary* library = nullptr;
    long MergeArtist(pugi::xml_node artist) override
    {
        pugi::xml_node music;
        Check(library->SelectMusic(music) == XML_OK && artist && artist.parent() == music);
        return 0;
    }
};

struct Playlists : ISavedPlaylistsView
{
    long AddPlaylists(pugi::xml_node playlists) override
    {
        for (pugi::xml_node p = playlists.first_child(); p; p = p.next_sibling())
            (void)p.attribute("title").value();
        return 0;
    }
};

// Texts reach the library from records, whose decoding gives only real characters.
wxString Text(std::string_view bytes)
{
    return DecodeLocalText(std::string(bytes));
}

// Characters an XML document can hold; the library keeps only those.
bool XmlCanHold(const wxString& text)
{
    for (const wxUniChar c : text) {
        const auto v = c.GetValue();
        if (!(v == 0x9 || v == 0xA || v == 0xD || (v >= 0x20 && v <= 0xD7FF) || (v >= 0xE000 && v <= 0xFFFD) ||
              (v >= 0x10000 && v <= 0x10FFFF)))
            return false;
    }
    return true;
}

// Splits "a\nb\nc" into at most `count` lines; the last keeps the rest.
std::vector<std::string_view> Lines(std::string_view text, size_t count)
{
    std::vector<std::string_view> lines;
    while (lines.size() + 1 < count) {
        const size_t end = text.find('\n');
        if (end == std::string_view::npos)
            break;
        lines.push_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    lines.push_back(text);
    lines.resize(count);
    return lines;
}

// Nothing of a merge stays outside the library's root, and the artist index finds, for every
// name, the first artist of that name in the library.
void CheckShape(CMediaLibrary& library)
{
    if (!library.GetLibrary())
        return;
    // The search index reads its names from the document: every hit's names must still be there.
    const LibraryIndex& index = library.SearchIndex();
    for (const char* query : {"a", "e", "o"})
        for (const SearchHit& hit : index.Find(SearchWords(query), 50).hits) {
            (void)index.ArtistName(hit.artist).size();
            if (hit.album >= 0)
                (void)index.AlbumTitle(hit.artist, hit.album).size();
            if (hit.track >= 0)
                (void)index.TrackTitle(hit.artist, hit.album, hit.track).size();
        }
    pugi::xml_node root;
    if (library.GetLibrary()->GetDocumentElement(root) == XML_OK)
        Check(!root.next_sibling());
    pugi::xml_node music;
    if (library.SelectMusic(music) == XML_OK) {
        std::unordered_set<std::string_view> seen;
        for (pugi::xml_node artist : music.children("Artist")) {
            const pugi::xml_attribute name = artist.attribute("name");
            if (name && seen.insert(name.value()).second)
                Check(library.Artists().Find(name.value()) == artist);
        }
    }
    (void)library.GetLibrary()->GetXml();
}

// A text as the reader hands a large one to the worker: UTF-8, scanned as it arrived.
Utf8Buffer Received(const wxString& text, long& fault, size_t& offset)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    Utf8Buffer buffer;
    if (char* room = buffer.Reserve(utf8.length() + 1)) {
        std::memcpy(room, utf8.data(), utf8.length());
        buffer.Commit(utf8.length());
    }
    fault = FindUncheckedFault(buffer.View(), offset);
    return buffer;
}

void Run(CMediaLibrary& library, std::string_view op)
{
    Tree tree;
    tree.library = &library;
    Playlists playlists;
    const char kind = op.empty() ? 0 : op[0];
    const std::string_view rest = op.empty() ? op : op.substr(1);
    switch (kind) {
    case 'U':
        library.MergeUpdate(Text(rest), tree, playlists);
        break;
    case 'A': {
        const auto parts = Lines(rest, 2);
        pugi::xml_node placed;
        if (library.ReplaceArtist(Text(parts[0]), Text(parts[1]), placed) == XML_OK) {
            pugi::xml_node music;
            Check(library.SelectMusic(music) == XML_OK && placed.parent() == music);
        }
        break;
    }
    case 'D':
        if (library.DropTracks() == XML_OK) {
            pugi::xml_node music;
            if (library.SelectMusic(music) == XML_OK)
                for (pugi::xml_node artist : music.children())
                    for (pugi::xml_node album : artist.children())
                        Check(!album.first_child());
        }
        break;
    case 'I': {
        int differs = 0;
        library.CompareLibraryId(Text(rest), differs);
        if (library.SetLibraryId(Text(rest)) == XML_OK && XmlCanHold(Text(rest))) {
            library.CompareLibraryId(Text(rest), differs);
            Check(differs == 0);
        }
        break;
    }
    case 'S': {
        const auto parts = Lines(rest, 3);
        pugi::xml_node node;
        library.SelectArtist(Text(parts[0]), node);
        library.SelectAlbum(Text(parts[0]), Text(parts[1]), node);
        library.SelectTrack(Text(parts[0]), Text(parts[1]), Text(parts[2]), node);
        break;
    }
    case 'u': {
        long fault = 0;
        size_t offset = 0;
        Utf8Buffer text = Received(Text(rest), fault, offset);
        library.MergeUpdate(ParseReceivedUpdate(std::move(text), fault, offset), tree, playlists);
        break;
    }
    case 'a': {
        const auto parts = Lines(rest, 2);
        long fault = 0;
        size_t offset = 0;
        Utf8Buffer text = Received(Text(parts[1]), fault, offset);
        pugi::xml_node placed;
        if (library.ReplaceArtist(Text(parts[0]), ParseReceivedText(std::move(text), fault, offset), placed) ==
            XML_OK) {
            pugi::xml_node music;
            Check(library.SelectMusic(music) == XML_OK && placed.parent() == music);
        }
        break;
    }
    case 'l': {
        long fault = 0;
        size_t offset = 0;
        Utf8Buffer text = Received(Text(rest), fault, offset);
        std::unique_ptr<CXmlDocument> old;
        library.AdoptLibrary(ParseReceivedLibrary(std::move(text), fault, offset), old);
        break;
    }
    default:
        library.LoadLibraryXml(Text(rest));
        break;
    }
    CheckShape(library);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        SetMessageBoxHandler([](const wxString&, long) { return wxOK; });
        return true;
    }();
    (void)quiet;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t first = input.find('\0');
    CMediaLibrary library;
    library.LoadLibraryXml(Text(input.substr(0, first)));
    CheckShape(library);
    if (first == std::string_view::npos)
        return 0;
    input.remove_prefix(first + 1);
    for (int ops = 0; ops < 64 && !input.empty(); ++ops) {
        const size_t end = input.find('\0');
        Run(library, input.substr(0, end));
        if (end == std::string_view::npos)
            break;
        input.remove_prefix(end + 1);
    }
    return 0;
}
