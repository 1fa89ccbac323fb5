// TrackInfo: what the client knows of one track of the current playlist. From an original
// server only the row text (as `title`); a server with the "meta" extension adds the track's
// own title, artist, album, length and key.
#pragma once

#include <wx/string.h>

struct TrackInfo
{
    wxString title;      // the track's title alone, or the row text where nothing more is known
    wxString artist;
    wxString album;
    int duration = -1;   // seconds; -1 unknown
    wxString key;        // the track's key on the extension channel; empty: none
    bool operator==(const TrackInfo&) const = default;
};
