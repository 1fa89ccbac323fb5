/*
 * Answers questions for the dispatch of incoming records and words a few of its texts. Each
 * function works from its arguments alone and changes nothing, so carrying out a decision is left
 * to the caller.
 */
#include "link/DispatchDecisions.h"

#include "link/MsgCodes.h"
#include "link/PlayState.h"

// A newly handled code needs its case here as well, or it counts as ignored. Codes used in both
// directions, such as MSG_LIBRARY, belong in the list too.
bool IsIncomingCode(int code)
{
    switch (code) {
    case MSG_EQ_VALUE:
    case MSG_REPEAT_SHUFFLE:
    case MSG_STREAM_FORMAT:
    case MSG_CURRENT_INDEX:
    case MSG_REMOVE_ITEM:
    case MSG_AUTO_REFRESH:
    case MSG_VOLUME_BALANCE:
    case MSG_ZONE_LIST:
    case MSG_ARTIST_DATA:
    case MSG_ARTIST_FOR_EDITOR:
    case MSG_PLAYLIST_CONTENT:
    case MSG_PLAYLIST_SAVED:
    case MSG_LIBRARY:
    case MSG_STATE_STAMPS:
    case MSG_LIBRARY_UPDATE:
    case MSG_STOPPED:
    case MSG_PLAYING:
    case MSG_PAUSED:
    case MSG_EXTENSIONS:
    case MSG_PLAYER_STATUS:
    case MSG_ART_BEGIN:
    case MSG_ART_PART:
    case MSG_ART_MISSING:
        return true;
    default:
        return false;
    }
}

StampsDecision DecideStamps(bool libraryDiffers, const wxString& serverPlaylistStamp,
                            const std::optional<wxString>& ourPlaylistStamp)
{
    StampsDecision decision;
    // wxString's == compares code units exactly: no case folding, no trimming.
    const bool playlistDiffers = !ourPlaylistStamp || serverPlaylistStamp != *ourPlaylistStamp;
    // Both playlist flags come from one test and never part. With equal stamps and libraryDiffers
    // true, only the library is requested.
    decision.emptyPlaylist = playlistDiffers;
    decision.requestPlaylist = playlistDiffers;
    decision.requestLibrary = libraryDiffers;
    return decision;
}

// A paused or playing track that already had a title gives false.
bool RefreshTitleAfterCurrentIndex(int playState, bool titleWasEmpty)
{
    return playState == PLAY_STATE_STOPPED || titleWasEmpty;
}

bool TitleFromPlaylist(int playState, int trackLength)
{
    return playState == PLAY_STATE_PLAYING && trackLength == TRACK_LENGTH_UNKNOWN;
}

bool RefreshTitleOnPlaying(int previousPlayState) { return previousPlayState != PLAY_STATE_PAUSED; }

// The server's texts are arguments, never the format, so a '%' in them is shown as it is.
wxString PlaylistSaveFailedText(const wxString& title, const wxString& error)
{
    return wxString::Format("ZandrelSvr was unable to save the playlist titled \"%s\"\n\nError: %s", title, error);
}

wxString PlaylistSavedText(const wxString& title) { return wxString::Format("The \"%s\" playlist has been saved", title); }

// An empty result means the player is available, since any other status yields some text.
wxString PlayerStatusText(int unavailable, const wxString& reason)
{
    if (unavailable == 0)
        return {};
    // A reason of control characters or blanks alone says nothing.
    wxString shown = reason;
    // Trimming comes first, so a line break at either end does no harm, while one left inside, as
    // in "No\nsignal", discards the whole reason.
    shown.Trim(true).Trim(false);
    for (wxUniChar c : shown)
        if (c < ' ')
            return "Player unavailable";
    return shown.empty() ? wxString("Player unavailable") : shown;
}
