#include "server/CServerLogic.h"

#include "link/MsgCodes.h"
#include "server/PlaylistXml.h"
#include "server/ServerText.h"

namespace zserver {

CServerLogic::CServerLogic(CServerLibrary library, CSavedPlaylists playlists, std::string token, bool lazy,
                           unsigned shuffleSeed)
    : m_library(std::move(library)), m_saved(std::move(playlists)), m_player(std::move(token), shuffleSeed),
      m_lazy(lazy)
{
}

std::string CServerLogic::LibraryId() const
{
    Fingerprint f;
    f.Add(m_library.MusicFingerprint());
    // Every save counts, even one that overwrites a title with the same items: the client
    // has listed the save as a new row and needs the library again to drop the double.
    f.Add(m_saves);
    for (const SavedPlaylistRef& p : m_saved.Refs()) {
        f.Add(p.id);
        f.Add(p.title);
    }
    return "lib-" + f.Hex();
}

std::string CServerLogic::LibraryXml() const { return m_library.LibraryXml(LibraryId(), m_saved.Refs(), m_lazy); }

CMsg CServerLogic::StampsRecord() const
{
    return CMsg(MSG_STATE_STAMPS, 0, 0, ToWx(LibraryId()), ToWx(m_player.Playlist().Stamp()));
}

Records CServerLogic::OnConnect(TimePoint now)
{
    Records out{StampsRecord()};
    Records tick = m_player.Tick(now);
    out.insert(out.end(), tick.begin(), tick.end());
    Records state = m_player.StateRecords(now);
    out.insert(out.end(), state.begin(), state.end());
    return out;
}

namespace {
// Requests whose answer concerns the asker alone; every other record's answer is a change of
// state that all clients hear.
bool AnswersTheAskerOnly(int code)
{
    switch (code) {
    case MSG_REFRESH:
    case MSG_GET_PLAYLIST:
    case MSG_LIBRARY:
    case MSG_GET_ARTIST:
    case MSG_GET_ARTIST_FOR_EDITOR:
    case MSG_SAVE_PLAYLIST:
        return true;
    default:
        return false;
    }
}

void Append(Records& out, const Records& more) { out.insert(out.end(), more.begin(), more.end()); }
} // namespace

Records CServerLogic::Handle(const CMsg& msg, TimePoint now, Records* others)
{
    m_problem.clear();
    const std::string libraryId = LibraryId();
    const std::string stamp = m_player.Playlist().Stamp();
    // A track that ended before this record is news for everyone, whatever was asked.
    Records out = m_player.CatchUp(now);
    if (others)
        Append(*others, out);
    const Records answer = Dispatch(msg, now);
    Append(out, answer);
    if (others && !AnswersTheAskerOnly(msg.m_nCode))
        Append(*others, answer);
    if (LibraryId() != libraryId || m_player.Playlist().Stamp() != stamp) {
        out.push_back(StampsRecord());
        if (others)
            others->push_back(StampsRecord());
    }
    return out;
}

std::vector<PlaylistEntry> CServerLogic::Resolve(const std::vector<PlaylistItem>& items) const
{
    std::vector<PlaylistEntry> entries;
    entries.reserve(items.size());
    for (const PlaylistItem& item : items)
        entries.push_back(m_library.Resolve(item));
    return entries;
}

Records CServerLogic::Dispatch(const CMsg& msg, TimePoint now)
{
    switch (msg.m_nCode) {
    case MSG_GET_PLAYLIST:
        return m_player.PlaylistRecords();
    case MSG_LIBRARY:
        return {CMsg(MSG_LIBRARY, 0, 0, ToWx(LibraryXml()))};
    case MSG_GET_ARTIST:
    case MSG_GET_ARTIST_FOR_EDITOR: {
        const std::string name = ToUtf8(msg.m_strText1);
        std::string xml;
        if (!m_library.ArtistXml(name, xml)) {
            m_problem = "no artist named " + name;
            return {};
        }
        if (msg.m_nCode == MSG_GET_ARTIST)
            return {CMsg(MSG_ARTIST_DATA, 0, 0, msg.m_strText1, ToWx(xml))};
        return {CMsg(MSG_ARTIST_FOR_EDITOR, msg.m_nValue1, 0, msg.m_strText1, ToWx(xml))};
    }
    case MSG_PLAY_LIST: {
        if (msg.m_nValue2 != 0 && msg.m_nValue2 != 1) {
            m_problem = "unknown mode " + std::to_string(msg.m_nValue2);
            return {};
        }
        std::vector<PlaylistItem> items;
        if (!ParsePlaylistXml(ToUtf8(msg.m_strText1), items, m_problem, kMaxPlaylistEntries))
            return {};
        return m_player.LoadEntries(Resolve(items), msg.m_nValue2 == 1, now);
    }
    case MSG_LOAD_SAVED_PLAYLIST: {
        const SavedPlaylist* list = m_saved.Find(msg.m_nValue1);
        if (!list || (msg.m_nValue2 != 0 && msg.m_nValue2 != 1)) {
            m_problem = list ? "unknown mode " + std::to_string(msg.m_nValue2)
                             : "no saved playlist " + std::to_string(msg.m_nValue1);
            return {};
        }
        return m_player.LoadEntries(Resolve(list->items), msg.m_nValue2 == 1, now);
    }
    case MSG_SAVE_PLAYLIST:
        return SavePlaylist(msg);
    default:
        return m_player.Handle(msg, now);
    }
}

Records CServerLogic::SavePlaylist(const CMsg& msg)
{
    const std::string title = ToUtf8(msg.m_strText2);
    std::vector<PlaylistItem> items;
    std::string error;
    CSavedPlaylists::SaveResult r;
    // More items than a playlist may hold are read, so that the store can refuse the list
    // rather than save part of it.
    if (!ParsePlaylistXml(ToUtf8(msg.m_strText1), items, error, kMaxPlaylistEntries + 1)) {
        r.error = error;
    } else {
        r = m_saved.Save(title, std::move(items));
    }
    if (!r.ok) {
        m_problem = r.error;
        return {CMsg(MSG_PLAYLIST_SAVED, 1, 0, msg.m_strText2, ToWx(r.error))};
    }
    ++m_saves;
    Records out{CMsg(MSG_PLAYLIST_SAVED, 0, r.id, msg.m_strText2)};
    // The client lists a confirmed save at once, so a new title only needs the new library
    // id, given by an update that adds nothing; the 1090 after it then asks for nothing. An
    // overwritten title is listed twice by the client until it fetches the whole library,
    // which the 1090 alone makes it do.
    if (!r.replaced)
        out.emplace_back(MSG_LIBRARY_UPDATE, 0, 0, "<ZandrelMedia><Music/><Playlists/></ZandrelMedia>",
                         ToWx(LibraryId()));
    return out;
}

} // namespace zserver
