#include "server/CServerLogic.h"

#include "link/CServerExtensions.h"
#include "link/MsgCodes.h"
#include "link/codec/ArtParts.h"
#include "server/PlaylistXml.h"
#include "server/ServerText.h"

#include <algorithm>

namespace zserver {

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
    case MSG_GET_ART:
        return true;
    default:
        return false;
    }
}

void Append(Records& out, const Records& more) { out.insert(out.end(), more.begin(), more.end()); }
} // namespace

std::string PlayerUnavailableText(const std::string& error)
{
    constexpr std::size_t kMaxErrorChars = 60;
    std::string text = "Player unavailable";
    std::string e = error;
    while (!e.empty() && (e.back() == '\n' || e.back() == ' ' || e.back() == '.'))
        e.pop_back();
    if (e.empty())
        return text;
    if (e.size() > kMaxErrorChars) {
        // Cut at a character's start, never inside one.
        std::size_t cut = kMaxErrorChars;
        while (cut > 0 && (static_cast<unsigned char>(e[cut]) & 0xC0) == 0x80)
            --cut;
        e = e.substr(0, cut) + "...";
    }
    return text + ": " + e;
}

std::string AnswerKey(const CMsg& msg)
{
    switch (msg.m_nCode) {
    case MSG_REFRESH:
    case MSG_GET_PLAYLIST:
    case MSG_LIBRARY:
        return std::to_string(msg.m_nCode);
    case MSG_GET_ARTIST:
    case MSG_GET_ART:
        return std::to_string(msg.m_nCode) + ":" + ToUtf8(msg.m_strText1);
    case MSG_GET_ARTIST_FOR_EDITOR:
        // The editor position comes back with the answer: another position is another answer.
        return std::to_string(msg.m_nCode) + ":" + std::to_string(msg.m_nValue1) + ":" + ToUtf8(msg.m_strText1);
    default:
        return {};
    }
}

CServerLogic::CServerLogic(CServerLibrary library, CSavedPlaylists playlists, std::string token, bool lazy,
                           unsigned shuffleSeed)
    : CServerLogic(std::make_unique<CSimBackend>(std::move(library), std::move(playlists), std::move(token), shuffleSeed),
                   lazy)
{
    m_sim = static_cast<CSimBackend*>(m_backend.get());
}

CServerLogic::CServerLogic(std::unique_ptr<IPlayerBackend> backend, bool lazy)
    : m_backend(std::move(backend)), m_lazy(lazy)
{
}

CMsg CServerLogic::StampsRecord() const
{
    return CMsg(MSG_STATE_STAMPS, 0, 0, ToWx(m_backend->LibraryId()), ToWx(m_backend->PlaylistStamp()));
}

std::vector<std::string> CServerLogic::Extensions() const
{
    std::vector<std::string> names = m_backend->Extensions();
    for (const std::string& name : m_extraExtensions)
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    return names;
}

void CServerLogic::AddExtension(const std::string& name)
{
    if (std::find(m_extraExtensions.begin(), m_extraExtensions.end(), name) == m_extraExtensions.end())
        m_extraExtensions.push_back(name);
}

CMsg CServerLogic::ExtensionsRecord() const
{
    std::string names;
    for (const std::string& name : Extensions())
        names += (names.empty() ? "" : " ") + name;
    return CMsg(MSG_EXTENSIONS, kExtensionVersion, 0, ToWx(names));
}

bool CServerLogic::StampsChanged()
{
    std::string library = m_backend->LibraryId();
    std::string stamp = m_backend->PlaylistStamp();
    if (library == m_announcedLibrary && stamp == m_announcedStamp)
        return false;
    m_announcedLibrary = std::move(library);
    m_announcedStamp = std::move(stamp);
    return true;
}

bool CServerLogic::AvailabilityChanged(CMsg& record)
{
    std::string reason;
    const bool available = m_backend->Available(&reason);
    if (available == m_available)
        return false;
    m_available = available;
    m_unavailableReason = available ? std::string() : PlayerUnavailableText(reason);
    m_notices.push_back(available ? "player available again" : "player unavailable: " + (reason.empty() ? "no answer" : reason));
    record = StatusRecord();
    return true;
}

CMsg CServerLogic::StatusRecord() const
{
    return CMsg(MSG_PLAYER_STATUS, m_available ? 0 : 1, 0, ToWx(m_unavailableReason));
}

Records CServerLogic::OnConnect(TimePoint now, Records* others)
{
    // What time or the player brought since the last turn is news for everyone.
    Records shared = m_backend->CatchUp(now);
    Append(shared, m_backend->Tick(now));
    const bool announced = !m_announcedLibrary.empty();
    if (StampsChanged() && announced)
        shared.push_back(StampsRecord());
    Records state = m_backend->StateRecords(now);
    if (CMsg status; AvailabilityChanged(status))
        shared.push_back(status);
    if (others)
        Append(*others, shared);
    // Peers that do not know 2000 ignore it; ours learn from it what they may ask for.
    Records out{ExtensionsRecord(), StampsRecord()};
    Append(out, shared);
    Append(out, state);
    // A player that is away is told after the state it left.
    if (!m_available)
        out.push_back(StatusRecord());
    return out;
}

Records CServerLogic::Tick(TimePoint now)
{
    Records out = m_backend->Tick(now);
    if (CMsg status; AvailabilityChanged(status)) {
        // Told first when the player is lost, last when it is back and its state is in.
        if (m_available)
            out.push_back(status);
        else
            out.insert(out.begin(), status);
    }
    if (!m_announcedLibrary.empty() && StampsChanged())
        out.push_back(StampsRecord());
    return out;
}


Records CServerLogic::Handle(const CMsg& msg, TimePoint now, Records* others)
{
    m_problem.clear();
    const std::string libraryId = m_backend->LibraryId();
    const std::string stamp = m_backend->PlaylistStamp();
    // A track that ended before this record is news for everyone, whatever was asked.
    Records out = m_backend->CatchUp(now);
    if (others)
        Append(*others, out);
    const Records answer = Dispatch(msg, now);
    Append(out, answer);
    if (others && !AnswersTheAskerOnly(msg.m_nCode))
        Append(*others, answer);
    // Changes the player made on its own since they were last announced count too.
    if (CMsg status; AvailabilityChanged(status)) {
        out.push_back(status);
        if (others)
            others->push_back(status);
    } else if (!m_available && !AnswersTheAskerOnly(msg.m_nCode)) {
        // A command while the player is away: the asker is told why nothing happens.
        out.push_back(StatusRecord());
    }
    const bool announced = !m_announcedLibrary.empty();
    const bool moved = StampsChanged();
    if ((announced && moved) || m_backend->LibraryId() != libraryId || m_backend->PlaylistStamp() != stamp) {
        out.push_back(StampsRecord());
        if (others)
            others->push_back(StampsRecord());
    }
    return out;
}

Records CServerLogic::Dispatch(const CMsg& msg, TimePoint now)
{
    switch (msg.m_nCode) {
    case MSG_GET_PLAYLIST:
        return m_backend->PlaylistRecords();
    case MSG_LIBRARY:
        if (m_keepEncodedLibrary) {
            PrepareLibrary();
            return {CMsg(MSG_LIBRARY, 0, 0)};
        }
        return {CMsg(MSG_LIBRARY, 0, 0, ToWx(LibraryXml()))};
    case MSG_GET_ARTIST:
    case MSG_GET_ARTIST_FOR_EDITOR: {
        const std::string name = ToUtf8(msg.m_strText1);
        std::string xml;
        if (!m_backend->ArtistXml(name, xml)) {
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
        return m_backend->LoadItems(items, msg.m_nValue2 == 1, now);
    }
    case MSG_LOAD_SAVED_PLAYLIST: {
        if (msg.m_nValue2 != 0 && msg.m_nValue2 != 1) {
            m_problem = "unknown mode " + std::to_string(msg.m_nValue2);
            return {};
        }
        Records out;
        if (!m_backend->LoadSaved(msg.m_nValue1, msg.m_nValue2 == 1, now, out, m_problem))
            return {};
        return out;
    }
    case MSG_SAVE_PLAYLIST:
        return SavePlaylist(msg);
    case MSG_GET_ART:
        return CoverArt(msg);
    default:
        return m_backend->Handle(msg, now);
    }
}

bool CServerLogic::StandsForLibrary(const CMsg& msg) const
{
    return m_keepEncodedLibrary && msg.m_nCode == MSG_LIBRARY && msg.m_strText1.empty();
}

void CServerLogic::Encode(const Records& records, CWireBytes& out) const
{
    for (const CMsg& msg : records) {
        const auto library = StandsForLibrary(msg) ? m_encodedLibrary.Bytes() : nullptr;
        if (library)
            out.AppendShared(library);
        else
            EncodeMsg(msg, out.Tail());
    }
}

void CServerLogic::FillLibraryText(Records& records) const
{
    for (CMsg& msg : records) {
        const auto library = StandsForLibrary(msg) ? m_encodedLibrary.Bytes() : nullptr;
        if (!library)
            continue;
        CArchive in = CArchive::Loading(library->data(), library->size());
        msg.Serialize(in);
    }
}

void CServerLogic::PrepareLibrary()
{
    // The id names the music and the saved playlists, all the text holds.
    m_encodedLibrary.Update(MSG_LIBRARY, LibraryId(), [&] { return LibraryXml(); });
}

Records CServerLogic::CoverArt(const CMsg& msg)
{
    const std::vector<std::string> offered = m_backend->Extensions();
    if (std::find(offered.begin(), offered.end(), ext::kArt) == offered.end()) {
        m_problem = "cover art is not offered";
        return {};
    }
    // A key is a file name or the names of a track: anything longer names none.
    constexpr std::size_t kMaxKeyLength = 4096;
    if (msg.m_strText1.length() > kMaxKeyLength) {
        m_problem = "art key too long";
        return {};
    }
    std::string bytes, type;
    if (!m_backend->CoverArt(ToUtf8(msg.m_strText1), kMaxArtBytes, bytes, type)) {
        bytes.clear();
        m_problem = "no cover art for " + ToUtf8(msg.m_strText1);
    }
    return ArtAnswer(msg.m_strText1, type, bytes);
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
        r = m_backend->Save(title, std::move(items));
    }
    if (!r.ok) {
        m_problem = r.error;
        return {CMsg(MSG_PLAYLIST_SAVED, 1, 0, msg.m_strText2, ToWx(r.error))};
    }
    Records out{CMsg(MSG_PLAYLIST_SAVED, 0, r.id, msg.m_strText2)};
    // The client lists a confirmed save at once, so a new title only needs the new library
    // id, given by an update that adds nothing; the 1090 after it then asks for nothing. An
    // overwritten title is listed twice by the client until it fetches the whole library,
    // which the 1090 alone makes it do.
    if (!r.replaced)
        out.emplace_back(MSG_LIBRARY_UPDATE, 0, 0, "<ZandrelMedia><Music/><Playlists/></ZandrelMedia>",
                         ToWx(m_backend->LibraryId()));
    return out;
}

} // namespace zserver
