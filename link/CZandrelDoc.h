// CZandrelDoc: the one document. Owns the connection to the server, the play clock, the
// library and scratch XML documents (through CMediaLibrary) and the playlist stamp.
//
// Asking for a disconnect, and for a reconnect to another server:
// - The Disconnect command (ID_DISCONNECT, 32773), posted or sent to the document or called as
//   OnDisconnect(), always means that someone asked for it: the menu item, the Connect/
//   Disconnect key, a forwarding instance, the Zones dialog's switch of server. It sends the end
//   record, closes, never starts the automatic tries, and stops tries that are under way.
// - To move to another server: set App().m_strServer and m_nPort, then the Disconnect command
//   and the Connect command (ID_CONNECT, 32772), in that order (post both, or call
//   OnDisconnect() then OnConnect()). A failed Connect shows "Unable to connect" as always.
// - A loss of the connection that nobody asked for (the server closes, an I/O error while
//   receiving, the server's end record, a record over the size bound, a dead link found by
//   TCP keep-alive, a send that cannot go out) takes its own path: the same tear-down as a
//   disconnect, then, when automatic connection is on, tries to connect again by itself (first
//   at once, then with growing pauses, ReconnectBackoff) without any "Unable to connect" box,
//   for as long as the program runs. Meanwhile the title display says that it reconnects,
//   Connect tries at once and Disconnect stops the tries. A connection lost within a few
//   seconds of being made, without the server's own goodbye, counts as a failed try
//   (ReconnectBackoff::NoteQuickLoss); one that lasted starts the pauses afresh.
// - A server that announced "ping" is pinged when nothing has arrived from it for a while, and
//   a ping left unanswered is a loss (PeerWatch). Without that announcement nothing is pinged.
#pragma once

#include "link/CAppSettings.h"
#include "link/CArtStore.h"
#include "link/CClientSocket.h"
#include "link/CRecordPreparer.h"
#include "link/CServerBrowser.h"
#include "link/CServerExtensions.h"
#include "link/CThreadJob.h"
#include "link/IDocObserver.h"
#include "link/IFrame.h"
#include "link/PeerWatch.h"
#include "link/ReconnectBackoff.h"
#include "link/TrackInfo.h"
#include "link/codec/CMsg.h"
#include "link/codec/CMsgReader.h"
#include "media/CMediaLibrary.h"
#include "media/XmlWellFormed.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <cstdint>
#include <string_view>
#include <memory>
#include <vector>

class wxUpdateUIEvent;

class CZandrelDoc : public wxEvtHandler, public CMediaLibrary, private ISocketListener
{
public:
    explicit CZandrelDoc(CAppSettings& app);
    ~CZandrelDoc() override;

    // The frame is created after the document. Until it is set nothing is told; commands the
    // document posts go to the document itself. Changing the frame stops the play clock,
    // whose ticks went to the old one.
    void SetFrame(IFrame* frame);
    IFrame* GetFrame() const { return m_pFrame; }
    // One observer at a time (null: none); it must outlive its registration.
    void SetObserver(IDocObserver* observer) { m_pObserver = observer; }
    // Further observers beside the one set above (each added once, removed before it goes).
    void AddObserver(IDocObserver* observer) { m_observers.push_back(observer); }
    void RemoveObserver(IDocObserver* observer) { std::erase(m_observers, observer); }
    CAppSettings& App() { return m_app; }

    // Commands routed here by the frame.
    void OnConnect();
    void OnDisconnect();
    void OnRefresh();
    void OnAutoConnect();

    // True exactly while a connection exists.
    bool IsConnected() const;

    // True when the server of this connection announced the capability `name` (ext::kArt and
    // the rest); ask it before sending any extension record. False while not connected.
    bool HasExtension(const wxString& name) const { return m_extensions.Has(name); }
    const CServerExtensions& Extensions() const { return m_extensions; }

    // ---- What plays ----
    // The current playlist's current track as the views know it; empty while there is none.
    const TrackInfo& NowPlaying() const { return m_nowPlaying; }
    // The file that keeps the cover of that track (PNG), or empty while there is none.
    const wxString& NowPlayingArtPath() const { return m_strArtPath; }
    // The current-playlist view holds no entry (false without a frame).
    bool IsPlaylistEmpty() const { return m_pFrame && m_pFrame->Playlist().IsEmpty(); }
    // The pictures: asked for once per key from a server that offers "art", kept on disk.
    CArtStore& Art() { return *m_pArt; }
    // Keeps the pictures in `dir` from now on (tests; the default is ArtCache::DefaultDir()).
    void SetArtCacheDir(const std::filesystem::path& dir);

    // The only way to send. Dropped silently while not connected.
    void SendMsg(CMsg& msg);
    // For records built on the spot (link/MsgBuilders.h): doc.SendMsg(BuildRefresh()).
    void SendMsg(CMsg&& msg) { SendMsg(msg); }
    void SendCommand(int code, int value1, int value2);

    // Called when the socket reports data: reads what has arrived and dispatches every
    // complete record in order, until none is left or the connection was torn down. Reading
    // and dispatching go in slices that leave the event loop its turn; a record with a large
    // text is readied on a worker (CRecordPreparer) and nothing behind it is dispatched before
    // it.
    void ProcessPendingRead();
    // Reads and dispatches one complete record (or hands a large one to the worker); false when
    // none is complete.
    bool ReceiveMsg();
    // Texts of at least this many bytes on the wire are streamed and readied on the worker.
    static constexpr std::size_t kLargeTextBytes = 256 * 1024;
    // Another size for that, from the next connection on (the fuzz targets send small texts
    // down the worker's path).
    void SetLargeTextBytes(std::size_t bytes) { m_nLargeTextBytes = bytes; }
    // A large record is on the worker thread, or the library's index is being built there;
    // nothing behind it is dispatched until it is back.
    bool IsPreparing() const { return m_bPreparing || m_bIndexing || m_bDropping; }
    // The library's names for finding are being folded on the worker (searches wait for it).
    bool IsIndexing() const { return m_bIndexing; }

    // Framework steps: empties the document and posts auto-connect / empties the document.
    bool OnNewDocument();
    void DeleteContents();

    // The document's answer to the frame's update of a command's enable state: returns false
    // when the document leaves that command alone.
    bool GetCommandEnabled(int id, bool& enabled) const;

    // Handles one incoming record whose end flag is 0.
    void Dispatch(const CMsg& msg);

    // What the server said of its player (2020): empty while it is available, else what the
    // title display shows in place of the title. Emptied at every end of a connection.
    const wxString& PlayerStatus() const { return m_strPlayerStatus; }

    CThreadJob& Clock() { return m_clock; }

    // The system is short of memory: the library's tracks are dropped (DropTracks), which makes
    // every node handle into the library invalid. So this runs at once only when no such handle
    // can be held on the stack: no record is being dispatched, no connect waits and no modal
    // loop (message box, dialog, menu) runs; otherwise as soon as that is over. Callers that
    // take library nodes need not guard against it.
    void OnLowMemory();
    bool IsLowMemoryPending() const { return m_bLowMemoryPending; }

    // The stamp of the current playlist the client holds; the playlist view sets it from the
    // id of each list it loads.
    wxString m_strPlaylistStamp = "1";
    void SetPlaylistStamp(const wxString& stamp);
    // The client emptied the list itself (before a load, say): whatever stamp it held, the
    // list no longer is that one, so the next stamps ask for the player's list again, even
    // when the server never answered the load.
    void ForgetPlaylistStamp() { m_bPlaylistStampKnown = false; }
    bool m_bPlaylistStampKnown = true;

    // Start-on-event entries are a shell facility that does not exist here; the number of
    // times they would have been renewed is kept so that the step stays visible.
    int m_nStartOnEventRenewals = 0;

    // Resolving and connecting give up after this long; the window keeps painting meanwhile.
    static constexpr int kConnectTimeoutMs = 10000;
    void SetConnectTimeout(int ms) { m_nConnectTimeoutMs = ms; }
    // Why the last Connect failed, as the "Unable to connect" box says it.
    wxString LastConnectFailureText() const;

    // ---- Servers found on the network ----
    // The browser the document and the dialogs use (null: none). With one, a Connect to a
    // server chosen from the found ones (App().m_strServerId set) that fails looks for that id
    // under another address before it reports the failure.
    void SetBrowser(std::unique_ptr<CServerBrowser> browser) { m_pBrowser = std::move(browser); }
    CServerBrowser* Browser() const { return m_pBrowser.get(); }
    // Asked before the auto-connect command connects; returning true means it took the
    // command over (the first start's look for servers).
    using AutoConnectHandler = std::function<bool()>;
    void SetAutoConnectHandler(AutoConnectHandler handler) { m_autoConnectHandler = std::move(handler); }

    // ---- Staying connected ----
    // Automatic tries are under way (after a loss, with automatic connection on).
    bool IsReconnecting() const { return m_bReconnecting; }
    // Where the pause before the next automatic try is waited for. The default is a timer;
    // tests give their own and call TryReconnect() when they let the pause end.
    using PauseScheduler = std::function<void(int delayMs)>;
    void SetPauseScheduler(PauseScheduler scheduler) { m_pauseScheduler = std::move(scheduler); }
    // The automatic try that is due: connects in the background, nothing waits for it.
    void TryReconnect();
    ReconnectBackoff& Backoff() { return m_backoff; }
    // TCP keep-alive of the next connections (a dead link is noticed after TotalMs()).
    void SetKeepAlive(const KeepAliveTimings& timings) { m_keepAlive = timings; }
    // Sending never waits: bytes the system does not take yet wait in the document. More than
    // `maxBacklog` waiting, or nothing taken for `inactivityMs` while bytes wait, is a loss.
    static constexpr std::size_t kMaxSendBacklog = 8 * 1024 * 1024;
    static constexpr int kSendInactivityMs = 10000;
    void SetSendLimits(std::size_t maxBacklog, int inactivityMs)
    {
        m_nMaxBacklog = maxBacklog;
        m_nSendInactivityMs = inactivityMs;
    }
    std::size_t SendBacklog() const;
    // A loss within this long of connecting, with no end record from the server, is a quick loss.
    static constexpr int kQuickLossMs = 3000;
    // When a silent server is pinged and how long its answer may take.
    void SetPingTimings(std::chrono::milliseconds idle, std::chrono::milliseconds answer)
    {
        m_peerWatch.SetTimings(idle, answer);
    }

protected:
    // Every record that passes the end-flag test goes through here; the default is Dispatch.
    virtual void DoDispatch(const CMsg& msg) { Dispatch(msg); }

private:
    void OnCommand(wxCommandEvent& event);
    void OnUpdateCommand(wxUpdateUIEvent& event);
    // The socket's notifications.
    void OnSocketReadable() override;
    void OnSocketWritable() override;

    bool ConnectSocket();
    // The stored server's id is found under another address: moves there. False when not.
    bool FollowServerId();
    // The connection is up: the reader, the writer and the socket's watches of a new connection.
    void Adopt(std::unique_ptr<CClientSocket> socket);
    // Writes what waits as far as the system takes it; a failure is a loss.
    void FlushOut();
    // A send that could not go out: one box, then the loss.
    void SendFailed();
    // Gives what waits (and the end record) a short moment to go out, without the event loop.
    void FlushBeforeClose();
    void CheckSendProgress();
    // What every end of a connection does, asked for or not: the clock stops, the end record
    // goes out as far as it can, the zones go, and the frame and the listeners are told.
    void EndConnection();
    // The connection ended without anyone asking: tear down, tell, and start the tries.
    void OnConnectionLost();
    void StartReconnecting();
    void StopReconnecting();
    void SchedulePause(int delayMs);
    void PollTry();
    void ShowStatus(const wxString& text);
    void SetPlayerStatus(const wxString& text);
    // Looks whether a ping is due or one went unanswered.
    void CheckPeer();
    // Destroys the connection without sending anything (loading archive, storing archive,
    // socket, in that order).
    void TearDown();
    // A receive error or a stream that ended inside a record: tear down and disconnect.
    void ReceiveFailed();
    // A record announced more than the bound: the connection ends, with a box that says why.
    void RecordTooLarge();
    // Dispatches complete records until none is left, a large one went to the worker or the
    // time of one turn ran out (then true).
    bool DispatchBuffered();
    // Looks through the library text being streamed (or, with `complete`, the whole of it).
    void StartPreparing(ReceivedRecord&& record);
    void OnPrepared(PreparedRecord&& prepared);
    void TellProgress();
    void EndProgress();
    // The peer closed its side: a loss (a partial record left over counts as a receive error).
    void PeerClosed();
    void PostCommand(int id);
    // The whole library of a 1080: parsed already on the worker, or from the record's text.
    XmlResult LoadLibrary(const CMsg& msg);
    // Nothing on the stack can hold a node handle into the library.
    bool CanInvalidateNodes() const;
    void RunPendingLowMemory();

    CAppSettings& m_app;
    IFrame* m_pFrame = nullptr;
    IDocObserver* m_pObserver = nullptr;
    std::vector<IDocObserver*> m_observers;
    void TellRecordHandled(const CMsg& msg);
    void TellConnectionChanged();
    void TellNowPlayingChanged();
    // After a record that may have changed the current track: takes it from the playlist view,
    // clears the title when the list is empty, and shows or asks for the track's cover.
    void UpdateNowPlaying(IFrame& frame, int code);
    void ShowArtOf(IFrame& frame, const wxString& key);
    void OnArtDone(const wxString& key, const wxImage& image, const wxString& path);
    void ForgetNowPlaying();
    std::unique_ptr<CClientSocket> m_pSocket;
    std::unique_ptr<CMsgReader> m_pArchiveIn;               // bytes received, not yet read
    std::unique_ptr<std::vector<uint8_t>> m_pArchiveOut;    // bytes sent, not yet taken by the system
    std::size_t m_nOutPos = 0;                              // of them, already taken
    CThreadJob m_clock;
    CServerExtensions m_extensions;  // announced on this connection, emptied at its end
    wxString m_strPlayerStatus;      // told on this connection (2020), emptied at its end
    TrackInfo m_nowPlaying;
    wxString m_strArtPath;
    std::unique_ptr<CArtStore> m_pArt;
    wxTimer m_lowMemoryTimer;        // looks again while dropping the tracks has to wait
    bool m_bLowMemoryPending = false;

    int m_nSocketId = 0;             // counts connections, so that late calls of an old one are dropped
    int m_nConnectTimeoutMs = kConnectTimeoutMs;
    ConnectOutcome m_lastConnect;    // what the last Connect saw
    std::unique_ptr<CServerBrowser> m_pBrowser;
    AutoConnectHandler m_autoConnectHandler;
    std::size_t m_nLargeTextBytes = kLargeTextBytes;
    bool m_bConnecting = false;      // a connect is waiting for its answer
    bool m_bInRead = false;          // ProcessPendingRead is running (records one at a time)
    bool m_bReadAgain = false;       // data arrived while it ran
    bool m_bPeerGone = false;        // the peer closed its side of the current connection

    // Sending.
    std::size_t m_nMaxBacklog = kMaxSendBacklog;
    int m_nSendInactivityMs = kSendInactivityMs;
    std::chrono::steady_clock::time_point m_lastSendProgress;
    wxTimer m_sendTimer;             // looks at the progress while bytes wait

    // Automatic reconnection.
    KeepAliveTimings m_keepAlive;
    bool m_bReconnecting = false;
    bool m_bTooLargeShown = false;   // the size box is shown once until someone connects
    ReconnectBackoff m_backoff;
    PauseScheduler m_pauseScheduler;
    wxTimer m_pauseTimer;
    wxTimer m_tryTimer;              // moves the background try on
    std::unique_ptr<CClientSocket> m_pTrySocket;
    std::chrono::steady_clock::time_point m_tryDeadline;
    std::chrono::steady_clock::time_point m_connectedAt;  // of the current connection
    int m_nRecordsReceived = 0;      // on the current connection
    bool m_bServerEnded = false;     // the server sent its end record on the current connection

    // Noticing a hung server.
    PeerWatch m_peerWatch;
    wxTimer m_peerTimer;
    // The server last connected announced "ping": a new connection to it that stays silent is
    // pinged as well, before its announcement could come.
    wxString m_strPingServer;

    // Large records.
    CRecordPreparer m_preparer;
    bool m_bPreparing = false;               // a record is on the worker
    bool m_bIndexing = false;                // the library's index is built on the worker
    bool m_bDropping = false;                // the library is copied without tracks there
    void StartDroppingTracks();
    void OnTracksDropped(TracklessLibrary&& copy, unsigned long generation);
    // What waited for the worker goes on: reading, a pending low-memory request.
    void GoOnAfterLibraryJob();
    // Builds the library's index on the worker when it has none; the records behind wait.
    void StartIndexing();
    void OnIndexBuilt(std::unique_ptr<LibraryIndex> index, unsigned long generation);
    PreparedRecord* m_pPrepared = nullptr;   // the readied record being dispatched
    // Looks through the library text as it is decoded, on the decoding thread; the worker
    // reads it once the text is in.
    std::shared_ptr<XmlFaultScanner> m_pStreamScanner;
    bool m_bProgressShown = false;
    int m_nProgress = -1;
    std::chrono::steady_clock::time_point m_lastProgress;
};
