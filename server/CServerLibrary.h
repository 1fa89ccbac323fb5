// CServerLibrary: the music the stand-in server offers, and its library XML texts.
#pragma once

#include "server/PlaylistEntry.h"

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace pugi {
class xml_document;
}

namespace zserver {

struct LibTrack
{
    std::string title;
    std::string trk;  // track number as text
    int length = 0;   // seconds, above 0
    int bitRate = 128;
    int sampleRate = 44;
    std::string uri{}; // the player's name for the file (MPD); empty for the simulated player
};

struct LibAlbum
{
    std::string title;
    std::vector<LibTrack> tracks;
    // Sent without its tracks in the whole library, so that clients fetch them per artist.
    bool tracksOnRequest = false;
};

struct LibArtist
{
    std::string name;
    std::vector<LibAlbum> albums;
};

// A saved playlist as listed in the library's Playlists element.
struct SavedPlaylistRef
{
    int id = 0;
    std::string title;
};

class CServerLibrary
{
public:
    CServerLibrary() = default;
    explicit CServerLibrary(std::vector<LibArtist> artists);

    // Reads a library XML text (root of any name, Music/Artist/Album/Track). Albums without
    // tracks are dropped: the server could neither play nor send them, and a client that is
    // sent an empty album asks for it again. Returns false with `error` set when the text does
    // not parse or has no Music element.
    bool LoadXml(const std::string& utf8, std::string& error);
    bool LoadFile(const std::string& path, std::string& error);

    const std::vector<LibArtist>& Artists() const { return m_artists; }
    std::size_t TrackCount() const;

    // The content fingerprint of the music (the saved playlists are added by the caller).
    std::string MusicFingerprint() const { return m_fingerprint; }

    // The whole library: root "ZandrelMedia" with `id`, Playlists, Music. `lazy` leaves every
    // album without tracks; otherwise only the albums marked tracksOnRequest are left empty.
    std::string LibraryXml(const std::string& id, const std::vector<SavedPlaylistRef>& playlists, bool lazy) const;

    // One Artist element with all albums and tracks; false when there is no such artist.
    bool ArtistXml(const std::string& name, std::string& xml) const;

    // The library's data for an item of an editor playlist; an unknown track keeps its texts
    // and has no length.
    PlaylistEntry Resolve(const PlaylistItem& item) const;

    // The track of that player's file name, as a playlist entry; false when there is none.
    // (Walks the library: for the rare song whose tags could not be read.)
    bool FindUri(const std::string& uri, PlaylistEntry& entry) const;

    // The first `count` tracks in library order, as playlist entries.
    std::vector<PlaylistEntry> FirstTracks(std::size_t count) const;

private:
    bool Read(const pugi::xml_document& doc, std::string& error);
    void Reindex();

    std::vector<LibArtist> m_artists;
    void BuildIndex() const;

    // Positions rather than pointers, so that copies of the library stay valid. Built on the
    // first look-up: a large library is read far more often than items are resolved in it.
    mutable std::map<std::tuple<std::string, std::string, std::string>, std::tuple<std::size_t, std::size_t, std::size_t>>
        m_index;
    mutable bool m_indexed = false;
    std::string m_fingerprint;
};

} // namespace zserver
