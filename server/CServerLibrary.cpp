#include "server/CServerLibrary.h"

#include "server/ServerText.h"
#include "server/TrackKey.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <sstream>

namespace zserver {

namespace {
std::string Attr(const pugi::xml_node& n, const char* name) { return CleanText(n.attribute(name).value()); }

std::string Write(const pugi::xml_document& doc)
{
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

// A plausible, stable length for a track whose file gave none.
int GuessLength(const std::string& artist, const std::string& album, const std::string& title)
{
    Fingerprint f;
    f.Add(artist);
    f.Add(album);
    f.Add(title);
    return 120 + static_cast<int>(std::strtoull(f.Hex().c_str(), nullptr, 16) % 300);
}

// The library texts are written directly rather than through a document: for a large
// library the tree costs more than the listing it comes from.
void AppendEscaped(std::string& out, const std::string& text)
{
    std::size_t from = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        switch (text[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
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
            AppendAttribute(out, "key", TrackKey(t.uri, artist.name, album.title, t.title));
            out += "/>";
        }
        out += "</Album>";
    }
    out += "</Artist>";
}
} // namespace

CServerLibrary::CServerLibrary(std::vector<LibArtist> artists) : m_artists(std::move(artists)) { Reindex(); }

bool CServerLibrary::LoadXml(const std::string& utf8, std::string& error)
{
    pugi::xml_document doc;
    const pugi::xml_parse_result r = doc.load_buffer(utf8.data(), utf8.size());
    if (!r) {
        error = std::string("not well-formed XML: ") + r.description() + " at offset " + std::to_string(r.offset);
        return false;
    }
    const pugi::xml_node music = doc.document_element().child("Music");
    if (!music) {
        error = "no Music element under the root";
        return false;
    }
    std::vector<LibArtist> artists;
    for (const pugi::xml_node a : music.children("Artist")) {
        LibArtist artist{Attr(a, "name"), {}};
        for (const pugi::xml_node b : a.children("Album")) {
            LibAlbum album{Attr(b, "title"), {}, false};
            for (const pugi::xml_node c : b.children("Track")) {
                LibTrack t;
                t.title = Attr(c, "title");
                t.trk = Attr(c, "trk");
                t.length = c.attribute("length").as_int(0);
                if (t.length <= 0)
                    t.length = GuessLength(artist.name, album.title, t.title);
                t.bitRate = c.attribute("bitrate").as_int(0) > 0 ? c.attribute("bitrate").as_int() : 192;
                album.tracks.push_back(std::move(t));
            }
            if (!album.tracks.empty())
                artist.albums.push_back(std::move(album));
        }
        artists.push_back(std::move(artist));
    }
    m_artists = std::move(artists);
    Reindex();
    return true;
}

bool CServerLibrary::LoadFile(const std::string& path, std::string& error)
{
    pugi::xml_document doc;
    // Read through pugixml so that the file's own encoding (UTF-8 or UTF-16) is honoured.
    const pugi::xml_parse_result r = doc.load_file(path.c_str());
    if (r.status == pugi::status_file_not_found || r.status == pugi::status_io_error) {
        error = "cannot read " + path;
        return false;
    }
    if (!r) {
        error = path + ": not well-formed XML: " + r.description() + " at offset " + std::to_string(r.offset);
        return false;
    }
    std::string text = Write(doc);
    if (!LoadXml(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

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
    PlaylistEntry e{item.title, item.artist, item.album, -1, 0, 0};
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
                if (out.size() >= count)
                    return out;
                out.push_back({t.title, a.name, b.title, t.length, t.bitRate, t.sampleRate, t.uri});
            }
    return out;
}

} // namespace zserver
