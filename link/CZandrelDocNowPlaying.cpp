// What plays: the current track as the playlist view knows it, and its cover.
#include "link/CZandrelDoc.h"

#include "link/CServerExtensions.h"
#include "link/MsgBuilders.h"
#include "link/MsgCodes.h"

namespace {
// The records after which the current track may be another one. (The stamps empty the list
// only to fill it again at once; the list that follows tells.)
bool MayChangeTrack(int code)
{
    switch (code) {
    case MSG_CURRENT_INDEX:
    case MSG_PLAYLIST_CONTENT:
    case MSG_REMOVE_ITEM:
        return true;
    default:
        return false;
    }
}
} // namespace

void CZandrelDoc::SetArtCacheDir(const std::filesystem::path& dir)
{
    m_pArt = std::make_unique<CArtStore>(
        [this](const wxString& key, const wxImage& image, const wxString& path) { OnArtDone(key, image, path); }, dir);
}

void CZandrelDoc::UpdateNowPlaying(IFrame& frame, int code)
{
    if (!MayChangeTrack(code))
        return;
    IPlaylistView& list = frame.Playlist();
    const bool empty = list.IsEmpty();
    // An emptied list leaves nothing to name: the old title must not go on scrolling.
    if (empty)
        frame.Transport().ClearTitle();
    TrackInfo track = empty ? TrackInfo() : list.GetCurrentTrack();
    if (track == m_nowPlaying)
        return;
    const bool otherKey = track.key != m_nowPlaying.key;
    m_nowPlaying = std::move(track);
    if (otherKey) {
        m_strArtPath.clear();
        frame.Transport().SetCoverArt(wxImage());
        ShowArtOf(frame, m_nowPlaying.key);
    }
    TellNowPlayingChanged();
}

void CZandrelDoc::ShowArtOf(IFrame&, const wxString& key)
{
    if (key.empty())
        return;
    // A kept picture shows whatever the server offers; a new one is asked for only where the
    // server announced the capability, and only once while it is on its way.
    if (m_pArt->Lookup(key) == CArtStore::Want::Ask && HasExtension(ext::kArt)) {
        m_pArt->MarkAsked(key);
        SendMsg(BuildGetArt(key));
    }
}

void CZandrelDoc::OnArtDone(const wxString& key, const wxImage& image, const wxString& path)
{
    if (key != m_nowPlaying.key || key.empty())
        return;
    if (m_pFrame)
        m_pFrame->Transport().SetCoverArt(image);
    if (path != m_strArtPath) {
        m_strArtPath = path;
        TellNowPlayingChanged();
    }
}

void CZandrelDoc::ForgetNowPlaying()
{
    m_pArt->ConnectionEnded();
    const bool had = !(m_nowPlaying == TrackInfo()) || !m_strArtPath.empty();
    m_nowPlaying = TrackInfo();
    m_strArtPath.clear();
    if (m_pFrame)
        m_pFrame->Transport().SetCoverArt(wxImage());
    if (had)
        TellNowPlayingChanged();
}
