// Panes for the main frame that record the calls the frame makes on them, in one shared log.
#pragma once

#include "app/CFrameHooks.h"
#include "link/FramePanes.h"

#include <wx/window.h>

#include <string>
#include <vector>

using CallLog = std::vector<std::string>;

// Being both a real window and the pane's interface, it can be sized and placed by the frame like
// any child while its calls are recorded. The log is held by reference, so it must outlive the
// pane; this goes for the other panes here as well.
class RecordingTransport : public wxWindow, public IMainControlPane
{
public:
    RecordingTransport(wxWindow* parent, const wxSize& size, CallLog& log) : wxWindow(parent, wxID_ANY, wxDefaultPosition, size), m_log(log)
    {
        // Commands posted to the view (its buttons' commands) are recorded as they arrive.
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { m_log.push_back("transport.command " + std::to_string(e.GetId())); });
    }
    // Entries are the pane's lower-case name, a dot and the method, without parentheses; an
    // argument, where there is one, follows after a space.
    void OnTick() override { m_log.push_back("transport.OnTick"); }
    void VolumeUp() override { m_log.push_back("transport.VolumeUp"); }
    void VolumeDown() override { m_log.push_back("transport.VolumeDown"); }
    void OnConnected() override { m_log.push_back("transport.OnConnected"); }
    void OnDisconnected() override { m_log.push_back("transport.OnDisconnected"); }
    void ApplySkin() override { m_log.push_back("transport.ApplySkin"); }
    CallLog& m_log;
};

// Shares the log with the other panes, so the order of calls across panes, such as which one gets
// OnConnected first, can be checked.
class RecordingEqualizer : public wxWindow, public IEqualizerPane
{
public:
    RecordingEqualizer(wxWindow* parent, const wxSize& size, CallLog& log) : wxWindow(parent, wxID_ANY, wxDefaultPosition, size), m_log(log) {}
    void OnConnected() override { m_log.push_back("equalizer.OnConnected"); }
    void OnDisconnected() override { m_log.push_back("equalizer.OnDisconnected"); }
    void ApplySkin() override { m_log.push_back("equalizer.ApplySkin"); }
    CallLog& m_log;
};

// Logs under "playlist.", one letter away from the "playlists." of RecordingPlaylists; expected
// strings must use the right one.
class RecordingPlaylist : public wxWindow, public IPlaylistPane
{
public:
    RecordingPlaylist(wxWindow* parent, const wxSize& size, CallLog& log) : wxWindow(parent, wxID_ANY, wxDefaultPosition, size), m_log(log) {}
    void RemoveAllRows() override { m_log.push_back("playlist.RemoveAllRows"); }
    // The std::string is needed because two character literals cannot be joined with +.
    // EnableList(true) gives "playlist.EnableList 1" and EnableList(false) ends in 0.
    void EnableList(bool enable) override { m_log.push_back(std::string("playlist.EnableList ") + (enable ? "1" : "0")); }
    void SetEditMode(bool edit) override { m_log.push_back(std::string("playlist.SetEditMode ") + (edit ? "1" : "0")); }
    void ShowSelectedRow() override { m_log.push_back("playlist.ShowSelectedRow"); }
    void SelectPrevious() override { m_log.push_back("playlist.SelectPrevious"); }
    void SelectNext() override { m_log.push_back("playlist.SelectNext"); }
    void ActivateFocused() override { m_log.push_back("playlist.ActivateFocused"); }
    void ApplySkin() override { m_log.push_back("playlist.ApplySkin"); }
    CallLog& m_log;
};

// Its two queries answer from the public fields chosen and savedTitle and leave no entry, so a
// test sets up the frame's decision through them and sees only the resulting actions in the log.
class RecordingPlaylists : public wxWindow, public IPlaylistsPane
{
public:
    RecordingPlaylists(wxWindow* parent, const wxSize& size, CallLog& log) : wxWindow(parent, wxID_ANY, wxDefaultPosition, size), m_log(log) {}
    void EnableList(bool enable) override { m_log.push_back(std::string("playlists.EnableList ") + (enable ? "1" : "0")); }
    // The number is logged as passed: SendSelected(1) gives "playlists.SendSelected 1".
    void SendSelected(int add) override { m_log.push_back("playlists.SendSelected " + std::to_string(add)); }
    bool HasChosenPlaylist() const override { return chosen; }
    // An exact, case-sensitive comparison: with the default, "Saved" is found and "saved" is not.
    bool HasSavedTitle(const wxString& title) const override { return title == savedTitle; }
    wxString savedTitle = "Saved";
    void SelectPrevious() override { m_log.push_back("playlists.SelectPrevious"); }
    void SelectNext() override { m_log.push_back("playlists.SelectNext"); }
    void ActivateFocused() override { m_log.push_back("playlists.ActivateFocused"); }
    void ApplySkin() override { m_log.push_back("playlists.ApplySkin"); }
    bool chosen = true;
    CallLog& m_log;
};

// Stands in for the editor and lets a test choose, through sendSucceeds, whether sending works.
class RecordingEditor : public wxWindow, public IEditorPane
{
public:
    RecordingEditor(wxWindow* parent, const wxSize& size, CallLog& log) : wxWindow(parent, wxID_ANY, wxDefaultPosition, size), m_log(log) {}
    // ToStdString converts with the current locale's encoding, so plain ASCII titles are the ones
    // that compare the same everywhere.
    void SaveAs(const wxString& title) override { m_log.push_back("editor.SaveAs " + title.ToStdString()); }
    bool SendToPlayer(int add) override
    {
        // Logged before the answer is given, so a send made to fail still shows up as an attempt.
        m_log.push_back("editor.SendToPlayer " + std::to_string(add));
        return sendSucceeds;
    }
    void ApplySkin() override { m_log.push_back("editor.ApplySkin"); }
    bool sendSucceeds = true;
    CallLog& m_log;
};

// One class serves both tool bars; the name given at construction becomes the prefix of its
// entries and tells the two apart in the shared log.
class RecordingToolBar : public wxWindow, public IToolBarPane
{
public:
    RecordingToolBar(wxWindow* parent, const wxSize& size, CallLog& log, const char* name)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, size), m_log(log), m_name(name)
    {
        // Menu commands that reach this window are logged with their id: id 7 on the bar named
        // "tools" gives "tools.command 7". The handler is bound to the window itself, so the
        // captured this lives as long as the binding.
        Bind(wxEVT_MENU, [this](wxCommandEvent& e) { m_log.push_back(m_name + ".command " + std::to_string(e.GetId())); });
    }
    // m_name is a std::string, so the joining works here without an explicit conversion.
    void SetUseSkin(bool use) override { m_log.push_back(m_name + ".SetUseSkin " + (use ? "1" : "0")); }
    void LayoutButtons() override { m_log.push_back(m_name + ".LayoutButtons"); }
    void ApplySkin() override { m_log.push_back(m_name + ".ApplySkin"); }
    CallLog& m_log;
    std::string m_name;
};

// Hooks that build recording panes and give the skin heights the test chooses.
inline CFrameHooks RecordingHooks(CallLog& log, int& mainHeight, int& eqHeight)
{
    // Starting from the defaults keeps every hook that is not replaced below as the program has
    // it.
    CFrameHooks hooks = DefaultFrameHooks();
    // The factories capture the log by reference, so it must outlive the hooks as well as the
    // panes. Each pane is created with p as its parent, and wxWidgets deletes child windows
    // together with their parent.
    hooks.mainControl = [&log](wxWindow* p, const wxSize& s) { return new RecordingTransport(p, s, log); };
    hooks.equalizer = [&log](wxWindow* p, const wxSize& s) { return new RecordingEqualizer(p, s, log); };
    hooks.playlistControl = [&log](wxWindow* p, const wxSize& s) { return new RecordingPlaylist(p, s, log); };
    hooks.playlistsView = [&log](wxWindow* p, const wxSize& s) { return new RecordingPlaylists(p, s, log); };
    hooks.editor = [&log](wxWindow* p, const wxSize& s) { return new RecordingEditor(p, s, log); };
    // The names given here and in the next hook are the prefixes to expect: "tools.LayoutButtons"
    // for one bar, "editorTools.LayoutButtons" for the other.
    hooks.playlistToolBar = [&log](wxWindow* p, const wxSize& s) { return new RecordingToolBar(p, s, log, "tools"); };
    hooks.editorToolBar = [&log](wxWindow* p, const wxSize& s) { return new RecordingToolBar(p, s, log, "editorTools"); };
    // The heights are captured by reference and read at each load, so a test can change them
    // between two loads and the next one reports the new values. Both variables must therefore
    // outlive the hooks.
    hooks.loadSkin = [&mainHeight, &eqHeight, &log](CMainFrame&, const wxString& skin, int& m, int& e) {
        log.push_back("LoadSkin " + skin.ToStdString());
        // The results go back through the two int references; the skin's name is logged but has no
        // influence on them.
        m = mainHeight;
        e = eqHeight;
    };
    return hooks;
}
