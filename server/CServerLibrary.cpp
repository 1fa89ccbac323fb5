/*
 * Holds the music library as artists, albums and tracks, reads it from XML and writes it back out
 * as the listings clients get. LoadXml and LoadFile differ in where the document comes from and
 * share Read, which replaces the library once the whole document has been read. Reindex must
 * follow a change of m_artists: it renews the fingerprint and drops the lookup index, which holds
 * positions in those vectors. Resolve rebuilds that index when it is first needed; the other
 * lookups walk the library in order.
 */
#include "server/CServerLibrary.h"

#include "server/ServerText.h"
#include "server/TrackKey.h"

#include <pugixml.hpp>

#include <cstring>

namespace zserver {

namespace {
// A missing attribute gives empty text. The test spares the cleaning for text that does not need
// it.
std::string Attr(const pugi::xml_node& n, const char* name)
{
    std::string text = n.attribute(name).value();
    if (NeedsCleaning(text))
        text = CleanText(text);
    return text;
}

// Line ends as XML reads them, entities expanded; text of elements, comments and the like are
// not kept (the library lives in attributes).
constexpr unsigned kParseOptions = pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute;

// A plausible, stable length for a track whose file gave none.
int GuessLength(const std::string& artist, const std::string& album, const std::string& title)
{
    // The same three texts give the same length in each run: a fingerprint value of 1234 leaves 34
    // after division by 300, so the length is 154. The result stays below 420.
    Fingerprint f;
    f.Add(artist);
    f.Add(album);
    f.Add(title);
    return 120 + static_cast<int>(f.Value() % 300);
}

// The library texts are written directly rather than through a document: for a large
// library the tree costs more than the listing it comes from.
// The characters an attribute value cannot hold as they are.
struct EscapeTable
{
    // Indexed by byte value, so the characters of ordinary text cost one lookup each. The
    // constructor is constexpr, which lets the table be built at compile time.
    bool needs[256] = {};
    constexpr EscapeTable()
    {
        for (const unsigned char c : {'&', '<', '>', '"', '\t', '\n', '\r'})
            needs[c] = true;
    }
};
constexpr EscapeTable kEscape;

void AppendEscaped(std::string& out, const std::string& text)
{
    // Start of the stretch not copied yet. Plain text is appended in runs, not by character: for
    // "a<b" the loop stops at 1, appends "a" and the entity and sets this to 2, and the last
    // append adds "b".
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!kEscape.needs[static_cast<unsigned char>(text[i])])
            continue;
        const char* entity = nullptr;
        switch (text[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        // Tabs and line ends go out as character references because an XML reader turns them into
        // spaces when they stand in an attribute as they are.
        case '\t': entity = "&#9;"; break;
        case '\n': entity = "&#10;"; break;
        case '\r': entity = "&#13;"; break;
        default: continue;
        }
        out.append(text, from, i - from);
        out += entity;
        from = i + 1;
    }
    out.append(text, from, std::string::npos);
}

void AppendAttribute(std::string& out, const char* name, const std::string& value)
{
    out += ' ';
    out += name;
    out += "=\"";
    AppendEscaped(out, value);
    out += '"';
}

// With `lazy`, albums are written without their tracks; without it, that holds just for albums
// marked tracksOnRequest. `forceTracks` overrides both, for the answer about a single artist.
void AppendArtist(std::string& out, const LibArtist& artist, bool lazy, bool forceTracks)
{
    out += "<Artist";
    AppendAttribute(out, "name", artist.name);
    if (artist.albums.empty()) {
        out += "/>";
        return;
    }
    out += '>';
    for (const LibAlbum& album : artist.albums) {
        out += "<Album";
        AppendAttribute(out, "title", album.title);
        // An album left empty because its tracks are held back looks the same as one that has
        // none.
        if ((!forceTracks && (lazy || album.tracksOnRequest)) || album.tracks.empty()) {
            out += "/>";
            continue;
        }
        out += '>';
        for (const LibTrack& t : album.tracks) {
            out += "<Track";
            AppendAttribute(out, "title", t.title);
            AppendAttribute(out, "trk", t.trk);
            // The extension channel's additions, which the original readers ignore.
            if (t.length > 0)
                AppendAttribute(out, "duration", std::to_string(t.length));
            // The key is made from the names around the track as well as its uri, so the artist
            // and album passed here must be those it is listed under.
            AppendAttribute(out, "key", TrackKey(t.uri, artist.name, album.title, t.title));
            out += "/>";
        }
        out += "</Album>";
    }
    out += "</Artist>";
}
} // namespace

CServerLibrary::CServerLibrary(std::vector<LibArtist> artists) : m_artists(std::move(artists)) { Reindex(); }

// On failure the library stays as it was and `error` says why; the offset is the parser's position
// in the text.
bool CServerLibrary::LoadXml(const std::string& utf8, std::string& error)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(utf8.data(), utf8.size(), kParseOptions);
    if (!r) {
        error = std::string("not well-formed XML: ") + r.description() + " at offset " + std::to_string(r.offset);
        return false;
    }
    return Read(doc, error);
}

bool CServerLibrary::LoadFile(const std::string& path, std::string& error)
{
    pugi::xml_document doc;
    // Read through pugixml so that the file's own encoding (UTF-8 or UTF-16) is honoured; the
    // document is read once, where the library's own XML is parsed.
    const pugi::xml_parse_result r = doc.load_file(path.c_str(), kParseOptions);
    // Asked before the general test, so that a file that cannot be opened is not reported as bad
    // XML.
    if (r.status == pugi::status_file_not_found || r.status == pugi::status_io_error) {
        error = "cannot read " + path;
        return false;
    }
    if (!r) {
        error = path + ": not well-formed XML: " + r.description() + " at offset " + std::to_string(r.offset);
        return false;
    }
    if (!Read(doc, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool CServerLibrary::Read(const pugi::xml_document& doc, std::string& error)
{
    // The root element may have any name; what counts is a Music child directly under it.
    const pugi::xml_node music = doc.document_element().child("Music");
    if (!music) {
        error = "no Music element under the root";
        return false;
    }
    // Built apart from m_artists, so that listings and lookups keep the old library until the new
    // one is whole.
    std::vector<LibArtist> artists;
    for (const pugi::xml_node a : music.children("Artist")) {
        LibArtist artist{Attr(a, "name"), {}};
        for (const pugi::xml_node b : a.children("Album")) {
            LibAlbum album{Attr(b, "title"), {}, false};
            for (const pugi::xml_node c : b.children("Track")) {
                LibTrack& t = album.tracks.emplace_back();
                t.title = Attr(c, "title");
                t.trk = Attr(c, "trk");
                // Each attribute is looked for once: a track has a few, a library millions.
                int length = 0, bitRate = 0;
                for (const pugi::xml_attribute at : c.attributes()) {
                    if (std::strcmp(at.name(), "length") == 0)
                        length = at.as_int(0);
                    else if (std::strcmp(at.name(), "bitrate") == 0)
                        bitRate = at.as_int(0);
                }
                // A length that is missing, zero, negative or not a number is replaced by the
                // guess, so tracks read here have a positive one. The bit rate falls back to 192
                // in the same cases.
                t.length = length > 0 ? length : GuessLength(artist.name, album.title, t.title);
                t.bitRate = bitRate > 0 ? bitRate : 192;
            }
            // Albums without tracks are dropped, whereas an artist left without albums is kept and
            // listed as an empty element.
            if (!album.tracks.empty())
                artist.albums.push_back(std::move(album));
        }
        artists.push_back(std::move(artist));
    }
    m_artists = std::move(artists);
    Reindex();
    return true;
}

// Drops the index without building a new one, so a load does not pay for lookups that may never
// come. The fingerprint covers names, titles, trk and length in library order; a change in bit
// rate, sample rate or uri alone leaves it the same.
void CServerLibrary::Reindex()
{
    m_index.clear();
    m_indexed = false;
    Fingerprint f;
    for (std::size_t i = 0; i < m_artists.size(); ++i) {
        const LibArtist& a = m_artists[i];
        f.Add(a.name);
        for (std::size_t j = 0; j < a.albums.size(); ++j) {
            const LibAlbum& b = a.albums[j];
            f.Add(b.title);
            for (std::size_t k = 0; k < b.tracks.size(); ++k) {
                const LibTrack& t = b.tracks[k];
                f.Add(t.title);
                f.Add(t.trk);
                f.Add(t.length);
            }
        }
    }
    m_fingerprint = f.Hex();
}

void CServerLibrary::BuildIndex() const
{
    // emplace keeps the entry already there, so of several tracks with the same artist, album and
    // title the first in library order is the one found.
    for (std::size_t i = 0; i < m_artists.size(); ++i)
        for (std::size_t j = 0; j < m_artists[i].albums.size(); ++j)
            for (std::size_t k = 0; k < m_artists[i].albums[j].tracks.size(); ++k)
                m_index.emplace(std::make_tuple(m_artists[i].name, m_artists[i].albums[j].title,
                                                m_artists[i].albums[j].tracks[k].title),
                                std::make_tuple(i, j, k));
    m_indexed = true;
}

std::size_t CServerLibrary::TrackCount() const
{
    std::size_t n = 0;
    for (const LibArtist& a : m_artists)
        for (const LibAlbum& b : a.albums)
            n += b.tracks.size();
    return n;
}

std::string CServerLibrary::LibraryXml(const std::string& id, const std::vector<SavedPlaylistRef>& playlists,
                                       bool lazy) const
{
    std::string out;
    // A rough size to spare regrowth while appending, not a limit: 1000 tracks reserve 48064
    // bytes. Lazy listings reserve as much although they write no tracks.
    out.reserve(64 + TrackCount() * 48);
    out += "<ZandrelMedia";
    AppendAttribute(out, "id", id);
    out += "><Playlists";
    if (playlists.empty()) {
        out += "/>";
    } else {
        out += '>';
        for (const SavedPlaylistRef& p : playlists) {
            out += "<Playlist";
            AppendAttribute(out, "title", p.title);
            AppendAttribute(out, "id", std::to_string(p.id));
            out += "/>";
        }
        out += "</Playlists>";
    }
    out += "<Music";
    if (m_artists.empty()) {
        out += "/>";
    } else {
        out += '>';
        // Tracks are not forced here, so albums marked tracksOnRequest stay without them even in a
        // full listing; ArtistXml supplies them.
        for (const LibArtist& a : m_artists)
            AppendArtist(out, a, lazy, false);
        out += "</Music>";
    }
    out += "</ZandrelMedia>";
    return out;
}

bool CServerLibrary::ArtistXml(const std::string& name, std::string& xml) const
{
    for (const LibArtist& a : m_artists) {
        // The name must match exactly, and the first artist of that name answers. When there is
        // none, `xml` is left untouched.
        if (a.name != name)
            continue;
        xml.clear();
        AppendArtist(xml, a, false, true);
        return true;
    }
    return false;
}

PlaylistEntry CServerLibrary::Resolve(const PlaylistItem& item) const
{
    // An item the library does not know still gives an entry, with its own texts, length -1 and
    // zero rates.
    PlaylistEntry e{item.title, item.artist, item.album, -1, 0, 0};
    // The first call after a load fills the index, so this method writes members although it is
    // const.
    if (!m_indexed)
        BuildIndex();
    const auto it = m_index.find(std::make_tuple(item.artist, item.album, item.title));
    if (it != m_index.end()) {
        const auto [i, j, k] = it->second;
        const LibTrack& t = m_artists[i].albums[j].tracks[k];
        e.length = t.length;
        e.bitRate = t.bitRate;
        e.sampleRate = t.sampleRate;
        e.uri = t.uri;
    }
    return e;
}

bool CServerLibrary::FindUri(const std::string& uri, PlaylistEntry& entry) const
{
    // Uris are not in the index, so this walks the tracks until one matches, and a miss costs a
    // pass over the whole library. `entry` is left alone on a miss.
    for (const LibArtist& a : m_artists)
        for (const LibAlbum& b : a.albums)
            for (const LibTrack& t : b.tracks)
                if (t.uri == uri) {
                    entry = {t.title, a.name, b.title, t.length, t.bitRate, t.sampleRate, t.uri};
                    return true;
                }
    return false;
}

std::vector<PlaylistEntry> CServerLibrary::FirstTracks(std::size_t count) const
{
    std::vector<PlaylistEntry> out;
    for (const LibArtist& a : m_artists)
        for (const LibAlbum& b : a.albums)
            for (const LibTrack& t : b.tracks) {
                // Tested before adding, so a count of 0 gives an empty list; a library with fewer
                // tracks gives what it has.
                if (out.size() >= count)
                    return out;
                out.push_back({t.title, a.name, b.title, t.length, t.bitRate, t.sampleRate, t.uri});
            }
    return out;
}

} // namespace zserver
