/*
 * Turns each call on the frame and its panes into one line of text in the shared CallLog, which
 * tests then compare, count or print. The Arg overloads write single arguments, Call joins them
 * behind the operation's name, and CallLog::Add stores the line and runs the test's onCall hook.
 * Setters with a matching getter also update the public value it answers from, before they log, so
 * that the hook already sees the new state.
 */
#include "tests/support/RecordingFrame.h"

#include <algorithm>

namespace recording {

long CallLog::Result(const std::string& operation) const
{
    // find rather than operator[], which would insert an entry and is not available on a const
    // map.
    const auto it = results.find(operation);
    return it == results.end() ? 0 : it->second;
}

std::string Arg(int value)
{
    return std::to_string(value);
}

std::string Arg(const wxString& text)
{
    return text.ToStdString(wxConvUTF8);
}

std::string Arg(pugi::xml_node node)
{
    // A null node has an empty name, so without this it would be logged as "<>".
    if (!node)
        return "(null)";
    std::string tag = "<" + std::string(node.name());
    // Attributes follow in document order, so a node a with k set to v gives <a k="v">. Values are
    // not escaped, and children and text are left out.
    for (pugi::xml_attribute a : node.attributes())
        tag += " " + std::string(a.name()) + "=\"" + a.value() + "\"";
    return tag + ">";
}

namespace {
std::string Call(const char* name)
{
    return std::string(name) + "()";
}
template <typename... Args>
std::string Call(const char* name, const Args&... args)
{
    // The fold appends the arguments from left to right and clears first after each one, so the
    // separator precedes all but the first: Call("Equalizer.SetEqValue", 3, 1) gives
    // "Equalizer.SetEqValue(3, 1)".
    std::string out = std::string(name) + "(";
    bool first = true;
    ((out += (first ? "" : ", ") + Arg(args), first = false), ...);
    return out + ")";
}
} // namespace

void Transport::SetPlayState(int state)
{
    playState = state;
    m_log.Add(Call("Transport.SetPlayState", state));
}
void Transport::SetTrackLength(int seconds)
{
    trackLength = seconds;
    m_log.Add(Call("Transport.SetTrackLength", seconds));
}
// Only logged: the elapsed time has no getter here to keep a value for.
void Transport::SetElapsed(int seconds) { m_log.Add(Call("Transport.SetElapsed", seconds)); }
void Transport::RedrawTime() { m_log.Add(Call("Transport.RedrawTime")); }
void Transport::SetTitle(const wxString& title)
{
    // Just the emptiness is kept, since that is all IsTitleEmpty reports.
    titleEmpty = title.empty();
    m_log.Add(Call("Transport.SetTitle", title));
}
void Transport::RefreshTitleTime() { m_log.Add(Call("Transport.RefreshTitleTime")); }
void Transport::SetRepeatShuffle(bool shuffle, bool repeat)
{
    // The flags appear as 1 or 0, shuffle first: shuffle on and repeat off gives
    // "Transport.SetRepeatShuffle(1, 0)".
    m_log.Add(Call("Transport.SetRepeatShuffle", int(shuffle), int(repeat)));
}
void Transport::SetVolumeBalance(int volume, int balance)
{
    m_log.Add(Call("Transport.SetVolumeBalance", volume, balance));
}
void Transport::OnTick() { m_log.Add(Call("Transport.OnTick")); }
void Transport::OnConnected() { m_log.Add(Call("Transport.OnConnected")); }
void Transport::OnDisconnected() { m_log.Add(Call("Transport.OnDisconnected")); }

void Equalizer::SetEqValue(int value, int index) { m_log.Add(Call("Equalizer.SetEqValue", value, index)); }
void Equalizer::SetStreamFormat(int sampleRate, int bitRate)
{
    m_log.Add(Call("Equalizer.SetStreamFormat", sampleRate, bitRate));
}
void Equalizer::OnConnected() { m_log.Add(Call("Equalizer.OnConnected")); }
void Equalizer::OnDisconnected() { m_log.Add(Call("Equalizer.OnDisconnected")); }

void Playlist::ShowCurrentRow(int index) { m_log.Add(Call("Playlist.ShowCurrentRow", index)); }
void Playlist::TrimRows(int count) { m_log.Add(Call("Playlist.TrimRows", count)); }
void Playlist::RemoveAllRows() { m_log.Add(Call("Playlist.RemoveAllRows")); }
void Playlist::LoadItemsXml(const wxString& xml)
{
    // Logged before the hook runs, so calls that the hook causes come after this one in the log.
    m_log.Add(Call("Playlist.LoadItemsXml", xml));
    if (onLoadItemsXml)
        onLoadItemsXml(xml);
}
void Playlist::OnConnected() { m_log.Add(Call("Playlist.OnConnected")); }
void Playlist::OnDisconnected() { m_log.Add(Call("Playlist.OnDisconnected")); }

void SavedPlaylists::AddSavedPlaylist(const wxString& title, int id)
{
    m_log.Add(Call("SavedPlaylists.AddSavedPlaylist", title, id));
}
void SavedPlaylists::FillFromLibrary() { m_log.Add(Call("SavedPlaylists.FillFromLibrary")); }
long SavedPlaylists::AddPlaylists(pugi::xml_node playlists)
{
    m_log.Add(Call("SavedPlaylists.AddPlaylists", playlists));
    // The key is the bare operation name without arguments, so the answer is the same for any node
    // until the test changes results.
    return m_log.Result("SavedPlaylists.AddPlaylists");
}
void SavedPlaylists::OnConnected() { m_log.Add(Call("SavedPlaylists.OnConnected")); }
void SavedPlaylists::OnDisconnected() { m_log.Add(Call("SavedPlaylists.OnDisconnected")); }

void LibraryTree::FillFromLibrary() { m_log.Add(Call("LibraryTree.FillFromLibrary")); }
long LibraryTree::RefreshArtist(const wxString& name, const wxString& xml)
{
    m_log.Add(Call("LibraryTree.RefreshArtist", name, xml));
    return m_log.Result("LibraryTree.RefreshArtist");
}
long LibraryTree::MergeArtist(pugi::xml_node artist)
{
    m_log.Add(Call("LibraryTree.MergeArtist", artist));
    return m_log.Result("LibraryTree.MergeArtist");
}
void LibraryTree::SortArtists() { m_log.Add(Call("LibraryTree.SortArtists")); }

void LibraryTree::SearchIndexReady() { m_log.Add(Call("LibraryTree.SearchIndexReady")); }

long Editor::AddArtist(pugi::xml_node artist, int position)
{
    m_log.Add(Call("Editor.AddArtist", artist, position));
    return m_log.Result("Editor.AddArtist");
}

} // namespace recording

void RecordingFrame::PostCommand(int id)
{
    // Recorded before the base class handles it, so this line precedes whatever the command sets
    // off.
    log.Add("Frame.PostCommand(" + std::to_string(id) + ")");
    IFrame::PostCommand(id);
}

void RecordingFrame::OnConnectionUp()
{
    log.Add("Frame.OnConnectionUp()");
}

void RecordingFrame::OnConnectionDown()
{
    log.Add("Frame.OnConnectionDown()");
}

int RecordingFrame::Count(const std::string& call) const
{
    // Compares the whole line with its arguments: after TrimRows(3), "Playlist.TrimRows(3)" counts
    // 1 and "Playlist.TrimRows" counts 0.
    return static_cast<int>(std::count(log.calls.begin(), log.calls.end(), call));
}

std::string RecordingFrame::Dump() const
{
    std::string out;
    for (const std::string& c : log.calls)
        out += c + "\n";
    return out;
}
