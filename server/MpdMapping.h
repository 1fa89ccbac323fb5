// How MPD's songs, volume and outputs appear to clients: plain functions, no connection.
#pragma once

#include "server/CServerLibrary.h"
#include "server/PlaylistEntry.h"

#include <memory>
#include <string>
#include <vector>

namespace zserver {

// The group names for songs that lack the tag.
inline constexpr const char* kUnknownArtist = "Unknown Artist";
inline constexpr const char* kUnknownAlbum = "Unknown Album";

// A song as MPD lists it (tags raw, as MPD sent them).
struct MpdSong
{
    std::string uri;
    std::string artist;
    std::string albumArtist;
    std::string album;
    std::string title;
    std::string track; // "3", "3/12"
    std::string disc;
    int duration = -1; // seconds; -1 unknown
};

// The artist a song is listed under: its album artist, else its artist, else kUnknownArtist.
std::string GroupArtist(const MpdSong& song);
// Its title, else its file name without folder and extension.
std::string SongTitle(const MpdSong& song);
std::string SongAlbum(const MpdSong& song);
// The number at the start of a track or disc tag ("3/12" is 3); -1 when there is none.
int LeadingNumber(const std::string& tag);

// The order of artist and album names: case-blind (ASCII), then as the bytes go.
bool NameLess(const std::string& a, const std::string& b);
// Artists sorted by name, each album (by title; albums of one title under one artist are one
// album) with its tracks by disc, track number (unnumbered last) and title.
std::vector<LibArtist> GroupSongs(std::vector<MpdSong> songs);

// The same grouping, a song at a time as a listing arrives, so that it runs while MPD is still
// sending the rest: Add each song, then Take the artists (the grouper is empty again).
class SongGrouper
{
public:
    SongGrouper();
    ~SongGrouper();
    SongGrouper(const SongGrouper&) = delete;
    SongGrouper& operator=(const SongGrouper&) = delete;

    void Add(MpdSong&& song);
    std::vector<LibArtist> Take();
    // Forgets what was added.
    void Clear();

private:
    struct Groups;
    std::unique_ptr<Groups> m_groups;
};

// A queue entry as the current playlist shows it.
PlaylistEntry QueueEntry(const MpdSong& song);

// MPD's volume is 0..100, the client's 0..255.
int ClientVolume(int mpdVolume);
int MpdVolume(int clientVolume);

// An output's name as a zone: the zone list separates with ':', so a ':' in the name becomes ';'.
std::string ZoneName(const std::string& outputName);

// A stored playlist name that MPD would take as given: the title as data, never a path.
// Empty when it may be used; otherwise why not.
std::string CheckStoredPlaylistName(const std::string& title);

} // namespace zserver
