// RecordingFrame: an IFrame whose views record every call made to them, in order.
//
// Each call becomes one string "Pane.Operation(arg, ...)" in `calls` (panes: Frame,
// Transport, Equalizer, Playlist, SavedPlaylists, LibraryTree, Editor). Texts are written as
// they are, XML nodes as their start tag. Getters are not recorded; they answer from the
// public values below, which the transport's setters change as the real view would (play
// state, track length, title). Operations that return a result code answer from `results` (0
// when absent). Posted commands are recorded and then queued to `target` when it is set.
#pragma once

#include "link/IFrame.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class RecordingFrame;

namespace recording {

// The log shared by the frame and its panes.
struct CallLog
{
    std::vector<std::string> calls;
    std::map<std::string, long> results; // by "Pane.Operation"
    // Called with each call as it is recorded, to look at the world at that moment.
    std::function<void(const std::string&)> onCall;

    void Add(const std::string& call)
    {
        calls.push_back(call);
        if (onCall)
            onCall(call);
    }
    long Result(const std::string& operation) const;
};

std::string Arg(int value);
std::string Arg(const wxString& text);
std::string Arg(pugi::xml_node node);

class Transport : public ITransportView
{
public:
    explicit Transport(CallLog& log) : m_log(log) {}
    int playState = 0;
    int trackLength = -2;
    bool titleEmpty = true;

    int GetPlayState() const override { return playState; }
    void SetPlayState(int state) override;
    int GetTrackLength() const override { return trackLength; }
    void SetTrackLength(int seconds) override;
    void SetElapsed(int seconds) override;
    void RedrawTime() override;
    bool IsTitleEmpty() const override { return titleEmpty; }
    void SetTitle(const wxString& title) override;
    void RefreshTitleTime() override;
    void SetRepeatShuffle(bool shuffle, bool repeat) override;
    void SetVolumeBalance(int volume, int balance) override;
    void OnTick() override;
    void OnConnected() override;
    void OnDisconnected() override;

private:
    CallLog& m_log;
};

class Equalizer : public IEqualizerView
{
public:
    explicit Equalizer(CallLog& log) : m_log(log) {}
    void SetEqValue(int value, int index) override;
    void SetStreamFormat(int sampleRate, int bitRate) override;
    void OnConnected() override;
    void OnDisconnected() override;

private:
    CallLog& m_log;
};

class Playlist : public IPlaylistView
{
public:
    explicit Playlist(CallLog& log) : m_log(log) {}
    wxString currentRowText;
    // Runs after LoadItemsXml is recorded: lets a test do what the view does with a list
    // (e.g. store its id as the document's playlist stamp).
    std::function<void(const wxString&)> onLoadItemsXml;

    void ShowCurrentRow(int index) override;
    wxString GetCurrentRowText() const override { return currentRowText; }
    void TrimRows(int count) override;
    void RemoveAllRows() override;
    void LoadItemsXml(const wxString& xml) override;
    void OnConnected() override;
    void OnDisconnected() override;

private:
    CallLog& m_log;
};

class SavedPlaylists : public ISavedPlaylistsView
{
public:
    explicit SavedPlaylists(CallLog& log) : m_log(log) {}
    void AddSavedPlaylist(const wxString& title, int id) override;
    void FillFromLibrary() override;
    long AddPlaylists(pugi::xml_node playlists) override;
    void OnConnected() override;
    void OnDisconnected() override;

private:
    CallLog& m_log;
};

class LibraryTree : public ILibraryTreeView
{
public:
    explicit LibraryTree(CallLog& log) : m_log(log) {}
    void FillFromLibrary() override;
    long RefreshArtist(const wxString& name, const wxString& xml) override;
    long MergeArtist(pugi::xml_node artist) override;
    void SortArtists() override;
    void SearchIndexReady() override;

private:
    CallLog& m_log;
};

class Editor : public IPlaylistEditorView
{
public:
    explicit Editor(CallLog& log) : m_log(log) {}
    long AddArtist(pugi::xml_node artist, int position) override;

private:
    CallLog& m_log;
};

} // namespace recording

class RecordingFrame : public IFrame
{
public:
    RecordingFrame() = default;
    RecordingFrame(const RecordingFrame&) = delete;
    RecordingFrame& operator=(const RecordingFrame&) = delete;

    // Where posted commands and the play clock's ticks go; nothing is queued while null.
    wxEvtHandler* target = nullptr;

    wxEvtHandler* GetEventTarget() override { return target; }
    void PostCommand(int id) override;
    void OnConnectionUp() override;
    void OnConnectionDown() override;
    // Kept apart from the calls: how often it comes depends on how fast the bytes arrive.
    void ShowReceiveProgress(int permille) override { progress.push_back(permille); }
    std::vector<int> progress;
    void ShowStatus(const wxString& text) override { statuses.push_back(text.utf8_string()); }
    std::vector<std::string> statuses;

    ITransportView& Transport() override { return transport; }
    IEqualizerView& Equalizer() override { return equalizer; }
    IPlaylistView& Playlist() override { return playlist; }
    ISavedPlaylistsView& SavedPlaylists() override { return savedPlaylists; }
    ILibraryTreeView& LibraryTree() override { return libraryTree; }
    IPlaylistEditorView& Editor() override { return editor; }

    const std::vector<std::string>& Calls() const { return log.calls; }
    void ClearCalls() { log.calls.clear(); }
    // How many recorded calls equal `call` exactly.
    int Count(const std::string& call) const;
    // All calls, one per line, for failure messages.
    std::string Dump() const;

    recording::CallLog log;
    recording::Transport transport{log};
    recording::Equalizer equalizer{log};
    recording::Playlist playlist{log};
    recording::SavedPlaylists savedPlaylists{log};
    recording::LibraryTree libraryTree{log};
    recording::Editor editor{log};
};
