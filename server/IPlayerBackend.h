// IPlayerBackend: what the record handling asks of the player behind the server: the
// simulated player with its library and saved playlists, or a real player (MPD). Records come
// out ready to send; the record handling decides who hears them.
#pragma once

#include "server/CSavedPlaylists.h"
#include "server/CSimPlayer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace zserver {

class IPlayerBackend
{
public:
    virtual ~IPlayerBackend() = default;

    // The player's own codes: 100, 200, 300, 400, 500, 800, 1005, 1006, 1009, 1015. Other codes
    // give nothing.
    virtual Records Handle(const CMsg& msg, TimePoint now) = 0;
    // What happened since the last call that every client must hear (a track end), and only that.
    virtual Records CatchUp(TimePoint now) = 0;
    // The passage of time and whatever the player reported on its own.
    virtual Records Tick(TimePoint now) = 0;
    // Everything a client shows, after a connect.
    virtual Records StateRecords(TimePoint now) = 0;
    // The current playlist (1060) and the current index (1003).
    virtual Records PlaylistRecords() = 0;
    virtual std::string PlaylistStamp() const = 0;

    // The editor's items (1050), replacing or extending the current playlist.
    virtual Records LoadItems(const std::vector<PlaylistItem>& items, bool add, TimePoint now) = 0;
    // A saved playlist by its number (700); false with `problem` set when there is none.
    virtual bool LoadSaved(int id, bool add, TimePoint now, Records& out, std::string& problem) = 0;
    // Saves the editor's items under a title (1051).
    virtual CSavedPlaylists::SaveResult Save(const std::string& title, std::vector<PlaylistItem> items) = 0;

    // The library identifier: changes whenever the music or the saved playlists do.
    virtual std::string LibraryId() const = 0;
    // The whole library with its saved playlists; `lazy` leaves every album without tracks.
    virtual std::string LibraryXml(bool lazy) = 0;
    // One Artist element with every album and track; false when there is no such artist.
    virtual bool ArtistXml(const std::string& name, std::string& xml) = 0;

    // The extension capabilities (link/CServerExtensions.h) this player serves, announced to
    // every client first thing after it connects.
    virtual std::vector<std::string> Extensions() const { return {}; }

    // False while the player cannot be reached, with why in `reason` (the player's own words).
    virtual bool Available(std::string* /*reason*/ = nullptr) const { return true; }
    // The cover art of the track of `key` (the `key` attribute of its entries), when the player
    // offers "art": true with the picture's bytes and content type (kArtTypePng or
    // kArtTypeJpeg); false when there is none, the key names no track the player knows, or
    // the picture is larger than `maxBytes`.
    virtual bool CoverArt(const std::string& /*key*/, std::size_t /*maxBytes*/, std::string& /*bytes*/,
                          std::string& /*contentType*/)
    {
        return false;
    }

    // A descriptor the server's loop watches for the player's own news (-1: none); Tick reads it.
    virtual int WatchFd() const { return -1; }
};

} // namespace zserver
