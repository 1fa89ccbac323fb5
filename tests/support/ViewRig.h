// ViewRig: a frame that hosts the transport view and the equalizer on a real document, as the
// main frame does (connection state, play-clock ticks, Refresh, skin changes), for GUI tests
// against a socket peer or the in-process server. The current playlist is a small stand-in
// that keeps the titles of the list the server sent.
#pragma once

#include "link/CAppSettings.h"
#include "link/CZandrelDoc.h"
#include "link/IFrame.h"
#include "skin/CSkinFile.h"
#include "tests/support/PeerRecords.h"

#include <wx/frame.h>

#include <functional>

#include <memory>
#include <vector>

class CEqualizer;
class MainControl;
class wxThreadEvent;

struct SentCommand
{
    int code;
    int value1;
    int value2;
    bool operator==(const SentCommand&) const = default;
};

// The titles of the last ZNuItems list, and the current row.
class RigPlaylist : public IPlaylistView
{
public:
    explicit RigPlaylist(CZandrelDoc& doc) : m_doc(doc) {}
    void ShowCurrentRow(int index) override { m_nCurrent = index; }
    wxString GetCurrentRowText() const override;
    TrackInfo GetCurrentTrack() const override;
    bool IsEmpty() const override { return m_titles.empty(); }
    void RemoveAllRows() override
    {
        m_titles.clear();
        m_meta.clear();
    }
    void LoadItemsXml(const wxString& xml) override;

    std::vector<wxString> m_titles;
    std::vector<std::string> m_meta; // the entries' extra attributes, packed (views/TrackMeta.h)
    int m_nCurrent = -1;

private:
    CZandrelDoc& m_doc;
};

class ViewRig : public wxFrame, public IFrame
{
public:
    // Loads `skin` from `skinFolder` and builds both views with it, shown at `zoom`; the frame
    // is shown.
    ViewRig(const wxString& skinFolder, const wxString& skin, int zoom = 1);
    ~ViewRig() override;

    // Connects the document to 127.0.0.1:`port`; true when the connection is up.
    bool Connect(int port);

    // IFrame
    wxEvtHandler* GetEventTarget() override { return this; }
    void OnConnectionUp() override;
    void OnConnectionDown() override;
    ITransportView& Transport() override;
    IEqualizerView& Equalizer() override;
    IPlaylistView& Playlist() override { return m_playlist; }
    ISavedPlaylistsView& SavedPlaylists() override { return m_saved; }
    ILibraryTreeView& LibraryTree() override { return m_tree; }
    IPlaylistEditorView& Editor() override { return m_editor; }

    // How many commands the views sent with this code and these values.
    int CountSent(const SentCommand& command) const;

    CAppSettings m_app;
    std::unique_ptr<CZandrelDoc> m_pDoc;
    CSkinFile m_skin;
    wxString m_strSkinFolder;
    MainControl* m_pTransport = nullptr;
    CEqualizer* m_pEqualizer = nullptr;
    RigPlaylist m_playlist;

    std::vector<SentCommand> m_sent; // every command the views handed to the document
    int m_nRefreshPosts = 0;         // Refresh commands posted to this frame
    int m_nFullScreenPosts = 0;      // "Full Screen" commands posted to this frame
    int m_nSkinChanges = 0;          // 32815 received
    bool m_bFullScreen = false;      // the full-screen flag the views suspend
    int m_nZoom = 1;                 // the views' zoom

private:
    void OnMenu(wxCommandEvent& event);
    void OnWindowMessage(wxThreadEvent& event);

    ISavedPlaylistsView m_saved;
    ILibraryTreeView m_tree;
    IPlaylistEditorView m_editor;
};

// A pointer event at x, y of a control's client area; `leftDown` is the button state during it.
wxMouseEvent PenEvent(wxEventType type, int x, int y, bool leftDown);

class TestPeer;
class CMsg;
// Sends `msg` to the client and pumps until `done` holds (or one second passed).
bool FeedRecord(TestPeer& peer, const CMsg& msg, const std::function<bool()>& done);
