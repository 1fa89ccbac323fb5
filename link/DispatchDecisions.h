// DispatchDecisions: the choices the dispatch of incoming records makes, as plain functions of
// plain values so that they can be checked without a window or a connection.
#pragma once

#include <optional>

#include <wx/string.h>

// True for the codes the client acts on when the server sends them; all others are ignored.
bool IsIncomingCode(int code);

// What to ask for after the server announced its stamps (code 1090).
struct StampsDecision
{
    bool emptyPlaylist = false;  // empty the current-playlist view, then ask for the list
    bool requestPlaylist = false;
    bool requestLibrary = false;

    bool operator==(const StampsDecision&) const = default;
};

// `libraryDiffers` is the outcome of comparing the server's library identifier with ours (a
// comparison that could not be made counts as equal). Playlist stamps compare exactly, case
// and all. No stamp of ours (the client emptied its list and no list came since) differs from
// every stamp.
StampsDecision DecideStamps(bool libraryDiffers, const wxString& serverPlaylistStamp,
                            const std::optional<wxString>& ourPlaylistStamp);

// Code 1003: after the title was set from the new current row, the title and time are
// refreshed when nothing plays or there was no title before.
bool RefreshTitleAfterCurrentIndex(int playState, bool titleWasEmpty);

// Code 1060: the new list's current row names the track when the player plays one whose
// length the server does not know.
bool TitleFromPlaylist(int playState, int trackLength);

// Code 1097: resuming from pause keeps the title as it is; any other start refreshes it.
bool RefreshTitleOnPlaying(int previousPlayState);

// Code 1070: the texts of the two outcomes of saving a playlist.
wxString PlaylistSaveFailedText(const wxString& title, const wxString& error);
wxString PlaylistSavedText(const wxString& title);

// What the title display shows for the player's status (2020): empty while the player is
// available; otherwise the server's reason, or "Player unavailable" when it gave none.
wxString PlayerStatusText(int unavailable, const wxString& reason);
