// The dispatch of incoming records: what the client does with each code the server sends.
#include "link/CZandrelDoc.h"

#include "base/CommandIds.h"
#include "base/MessageBox.h"
#include "link/CServerExtensions.h"
#include "link/DispatchDecisions.h"
#include "link/MsgCodes.h"
#include "link/PlayState.h"
#include "media/CXmlDocument.h"
#include "media/XmlResult.h"

namespace {

// An XML failure reaches the user as the library reports its own: the code's text, error icon.
void ReportXmlFailure(XmlResult result) { ZMessageBox(XmlErrorText(result), wxOK | wxICON_ERROR); }

// Stands in for the frame while none is set: its views are the interfaces' no-ops, so the
// document's own data still follows the server.
class NullFrame : public IFrame
{
public:
    wxEvtHandler* GetEventTarget() override { return nullptr; }
    void PostCommand(int) override {}
    ITransportView& Transport() override { return m_transport; }
    IEqualizerView& Equalizer() override { return m_equalizer; }
    IPlaylistView& Playlist() override { return m_playlist; }
    ISavedPlaylistsView& SavedPlaylists() override { return m_saved; }
    ILibraryTreeView& LibraryTree() override { return m_tree; }
    IPlaylistEditorView& Editor() override { return m_editor; }

private:
    ITransportView m_transport;
    IEqualizerView m_equalizer;
    IPlaylistView m_playlist;
    ISavedPlaylistsView m_saved;
    ILibraryTreeView m_tree;
    IPlaylistEditorView m_editor;
};

void OnCurrentIndex(IFrame& frame, const CMsg& msg)
{
    IPlaylistView& list = frame.Playlist();
    ITransportView& transport = frame.Transport();
    list.ShowCurrentRow(msg.m_nValue1);
    const bool titleWasEmpty = transport.IsTitleEmpty();
    transport.SetTitle(list.GetCurrentRowText());
    if (RefreshTitleAfterCurrentIndex(transport.GetPlayState(), titleWasEmpty))
        transport.RefreshTitleTime();
}

void OnPlaylistContent(IFrame& frame, const CMsg& msg)
{
    IPlaylistView& list = frame.Playlist();
    ITransportView& transport = frame.Transport();
    list.LoadItemsXml(msg.m_strText1);
    if (TitleFromPlaylist(transport.GetPlayState(), transport.GetTrackLength())) {
        transport.SetTitle(list.GetCurrentRowText());
        transport.RefreshTitleTime();
    }
}

void OnPlaylistSaved(IFrame& frame, const CMsg& msg)
{
    if (msg.m_nValue1 != 0) {
        ZMessageBox(PlaylistSaveFailedText(msg.m_strText1, msg.m_strText2), wxOK | wxICON_ERROR);
        return;
    }
    // The list is in the view before the user reads that it was saved.
    frame.SavedPlaylists().AddSavedPlaylist(msg.m_strText1, msg.m_nValue2);
    ZMessageBox(PlaylistSavedText(msg.m_strText1), wxOK | wxICON_INFORMATION);
}

void OnStopped(CThreadJob& clock, IFrame& frame)
{
    clock.Stop();
    ITransportView& transport = frame.Transport();
    transport.SetPlayState(PLAY_STATE_STOPPED);
    transport.RedrawTime();
    transport.SetTrackLength(TRACK_LENGTH_STOPPED);
    transport.SetElapsed(0);
}

void OnPlaying(CThreadJob& clock, IFrame& frame, const CMsg& msg)
{
    ITransportView& transport = frame.Transport();
    const int previousState = transport.GetPlayState();
    clock.Start(frame.GetEventTarget(), UM_PLAY_TICK);
    transport.SetPlayState(PLAY_STATE_PLAYING);
    transport.SetTrackLength(msg.m_nValue2);
    transport.SetElapsed(msg.m_nValue1);
    transport.RedrawTime();
    if (RefreshTitleOnPlaying(previousState))
        transport.RefreshTitleTime();
}

void OnPaused(CThreadJob& clock, IFrame& frame, const CMsg& msg)
{
    clock.Stop();
    ITransportView& transport = frame.Transport();
    transport.SetPlayState(PLAY_STATE_PAUSED);
    transport.SetTrackLength(msg.m_nValue2);
    transport.SetElapsed(msg.m_nValue1);
    transport.RedrawTime();
}

} // namespace

void CZandrelDoc::SetPlaylistStamp(const wxString& stamp)
{
    m_strPlaylistStamp = stamp;
    m_bPlaylistStampKnown = true;
}

void CZandrelDoc::SetPlayerStatus(const wxString& text)
{
    m_strPlayerStatus = text;
    // The tries' own text and a transfer's progress stand above it; it comes back after them.
    if (!m_bReconnecting && !m_bProgressShown)
        ShowStatus(m_strPlayerStatus);
}

XmlResult CZandrelDoc::LoadLibrary(const CMsg& msg)
{
    if (!m_pPrepared || !m_pPrepared->hasLibrary)
        return LoadLibraryXml(msg.m_strText1);
    // Parsed on the worker: it takes the library's place; the old one is freed there too.
    std::unique_ptr<CXmlDocument> old;
    const XmlResult hr = AdoptLibrary(std::move(m_pPrepared->library), old);
    m_preparer.Dispose(std::move(old));
    return hr;
}

void CZandrelDoc::StartIndexing()
{
    if (m_bIndexing || !SearchIndexStale())
        return;
    // The library is shown first (its views have taken what they take of it: the saved
    // playlists leave it); its names are folded behind it. Nothing changes the library
    // meanwhile: every change comes with a record (they wait), or drops the tracks (it waits).
    m_bIndexing = true;
    const unsigned long generation = Generation();
    m_preparer.BuildSearchIndex(SearchSource(), [this, generation](std::unique_ptr<LibraryIndex> index) {
        OnIndexBuilt(std::move(index), generation);
    });
}

void CZandrelDoc::OnIndexBuilt(std::unique_ptr<LibraryIndex> index, unsigned long generation)
{
    m_bIndexing = false;
    // Out of memory (no index): the first search builds it where it runs, or finds nothing.
    if (index && !AdoptSearchIndex(std::move(*index), generation))
        StartIndexing(); // the library changed meanwhile: folded again, as it is now
    if (!m_bIndexing && m_pFrame)
        m_pFrame->LibraryTree().SearchIndexReady();
    GoOnAfterLibraryJob();
}

void CZandrelDoc::StartDroppingTracks()
{
    // As the index: the worker only reads the library, and nothing changes it meanwhile.
    m_bDropping = true;
    const unsigned long generation = Generation();
    m_preparer.CopyWithoutTracks(*GetLibrary(), [this, generation](TracklessLibrary&& copy) {
        OnTracksDropped(std::move(copy), generation);
    });
}

void CZandrelDoc::OnTracksDropped(TracklessLibrary&& copy, unsigned long generation)
{
    m_bDropping = false;
    std::unique_ptr<CXmlDocument> old;
    if (AdoptWithoutTracks(std::move(copy), generation, old) == XML_OK && old) {
        m_preparer.Dispose(std::move(old));
        m_preparer.GiveBackMemory();
        StartIndexing();
    }
    GoOnAfterLibraryJob();
}

void CZandrelDoc::GoOnAfterLibraryJob()
{
    RunPendingLowMemory();
    if (!m_pSocket || IsPreparing())
        return;
    m_bReadAgain = false;
    ProcessPendingRead();
}

void CZandrelDoc::Dispatch(const CMsg& msg)
{
    // An end record tears the connection down before it could get here.
    if (msg.m_bEnd != 0 || !IsIncomingCode(msg.m_nCode))
        return;

    NullFrame noFrame;
    IFrame& frame = m_pFrame ? *m_pFrame : static_cast<IFrame&>(noFrame);

    switch (msg.m_nCode) {
    case MSG_EXTENSIONS:
        m_extensions.Announce(msg.m_nValue1, msg.m_strText1);
        break;
    case MSG_PLAYER_STATUS:
        if (HasExtension(ext::kStatus))
            SetPlayerStatus(PlayerStatusText(msg.m_nValue1, msg.m_strText1));
        break;
    case MSG_EQ_VALUE:
        frame.Equalizer().SetEqValue(msg.m_nValue1, msg.m_nValue2);
        break;
    case MSG_REPEAT_SHUFFLE:
        frame.Transport().SetRepeatShuffle(msg.m_nValue1 != 0, msg.m_nValue2 != 0);
        break;
    case MSG_STREAM_FORMAT:
        frame.Equalizer().SetStreamFormat(msg.m_nValue1, msg.m_nValue2);
        break;
    case MSG_CURRENT_INDEX:
        OnCurrentIndex(frame, msg);
        break;
    case MSG_REMOVE_ITEM:
        frame.Playlist().TrimRows(msg.m_nValue1);
        break;
    case MSG_AUTO_REFRESH:
        // Memory only: the registry keeps what the user chose, the server's values do not stick.
        m_app.m_bAutoRefresh = msg.m_nValue1 != 0;
        m_app.m_nRefreshInterval = msg.m_nValue2;
        PostCommand(ID_REFRESH_SETTING_ARRIVED);
        break;
    case MSG_VOLUME_BALANCE:
        frame.Transport().SetVolumeBalance(msg.m_nValue1, msg.m_nValue2);
        break;
    case MSG_ZONE_LIST:
        m_app.SetZoneList(msg.m_strText1, msg.m_strText2);
        PostCommand(ID_ZONES_ARRIVED);
        break;
    case MSG_ARTIST_DATA:
        frame.LibraryTree().RefreshArtist(msg.m_strText1, msg.m_strText2);
        break;
    case MSG_ARTIST_FOR_EDITOR: {
        pugi::xml_node artist;
        const XmlResult replaced = m_pPrepared && m_pPrepared->hasXml
                                       ? ReplaceArtist(msg.m_strText1, std::move(m_pPrepared->xml), artist)
                                       : ReplaceArtist(msg.m_strText1, msg.m_strText2, artist);
        if (!XmlSucceeded(replaced))
            break; // reported by ReplaceArtist
        const XmlResult added = frame.Editor().AddArtist(artist, msg.m_nValue1);
        if (!XmlSucceeded(added))
            ReportXmlFailure(added);
        break;
    }
    case MSG_PLAYLIST_CONTENT:
        OnPlaylistContent(frame, msg);
        break;
    case MSG_PLAYLIST_SAVED:
        OnPlaylistSaved(frame, msg);
        break;
    case MSG_LIBRARY:
        if (XmlSucceeded(LoadLibrary(msg))) {
            frame.LibraryTree().FillFromLibrary();
            frame.SavedPlaylists().FillFromLibrary();
        }
        break;
    case MSG_STATE_STAMPS: {
        int differs = 0;
        // A comparison that could not be made has been reported and counts as equal.
        if (!XmlSucceeded(CompareLibraryId(msg.m_strText1, differs)))
            differs = 0;
        const StampsDecision decision =
            DecideStamps(differs != 0, msg.m_strText2,
                         m_bPlaylistStampKnown ? std::optional<wxString>(m_strPlaylistStamp) : std::nullopt);
        if (decision.emptyPlaylist)
            frame.Playlist().RemoveAllRows();
        if (decision.requestPlaylist)
            SendCommand(MSG_GET_PLAYLIST, 0, 0);
        if (decision.requestLibrary)
            SendCommand(MSG_LIBRARY, 0, 0);
        break;
    }
    case MSG_LIBRARY_UPDATE:
        // A failed merge keeps the old identifier, so the next stamps ask for the whole library.
        if (XmlSucceeded(m_pPrepared && m_pPrepared->hasXml
                             ? MergeUpdate(std::move(m_pPrepared->xml), frame.LibraryTree(), frame.SavedPlaylists())
                             : MergeUpdate(msg.m_strText1, frame.LibraryTree(), frame.SavedPlaylists())))
            SetLibraryId(msg.m_strText2);
        break;
    case MSG_STOPPED:
        OnStopped(m_clock, frame);
        break;
    case MSG_PLAYING:
        OnPlaying(m_clock, frame, msg);
        break;
    case MSG_PAUSED:
        OnPaused(m_clock, frame, msg);
        break;
    case MSG_ART_BEGIN:
    case MSG_ART_PART:
    case MSG_ART_MISSING:
        m_pArt->OnRecord(msg);
        break;
    default:
        break;
    }
    UpdateNowPlaying(frame, msg.m_nCode);
}
