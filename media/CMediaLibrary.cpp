#include "media/CMediaLibrary.h"

#include "base/FreeMemory.h"
#include "base/MessageBox.h"
#include "media/LibraryViews.h"
#include "media/CXmlDocument.h"
#include "media/ArtistIndex.h"
#include "media/XmlParseError.h"
#include "media/LibraryNames.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <thread>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace LibraryNames;

namespace {
const wchar_t kLibrarySkeleton[] = L"<ZandrelMedia id =\"\"><Playlists></Playlists><Music></Music></ZandrelMedia>";
const wchar_t kScratchText[] = L"<ZNuItems></ZNuItems>";

// Albums of one artist by title, built only for artists with many albums in an update.
constexpr size_t kAlbumIndexFrom = 16;

using NodeIndex = std::unordered_map<std::string_view, pugi::xml_node>;

// First element child per attribute value, as a selection in document order would find it.
void IndexChildren(pugi::xml_node parent, const char* element, const char* attribute, NodeIndex& index)
{
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_element || std::string_view(n.name()) != element)
            continue;
        if (pugi::xml_attribute a = n.attribute(attribute))
            index.emplace(a.value(), n);
    }
}

// Copies `node` of an update into the library at the end of `parent` or in the place of `old`.
// The update's document is thrown away after the merge, so nothing is removed from it: its
// child lists stay as they were while the merge walks them.
XmlResult CopyIn(pugi::xml_node parent, pugi::xml_node node, pugi::xml_node old, pugi::xml_node& placed)
{
    placed = old ? parent.insert_copy_before(node, old) : parent.append_copy(node);
    if (!placed)
        return XML_E_OUTOFMEMORY;
    return old ? CXmlDocument::RemoveChild(parent, old) : XML_OK;
}

// A library of more nodes under its Music element than this drops its tracks on the worker.
constexpr std::size_t kDropAwayFrom = 20000;

// `node` without its children, at the end of `into`.
pugi::xml_node AppendShallow(pugi::xml_node into, pugi::xml_node node)
{
    if (node.type() != pugi::node_element)
        return into.append_copy(node);
    pugi::xml_node copy = into.append_child(node.name());
    if (!copy)
        return copy;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute())
        if (!copy.append_attribute(a.name()).set_value(a.value()))
            return pugi::xml_node();
    return copy;
}

XmlResult CreateDocument(std::unique_ptr<CXmlDocument>& member)
{
    member.reset();
    try {
        member = std::make_unique<CXmlDocument>();
    } catch (const std::bad_alloc&) {
        return XML_E_OUTOFMEMORY;
    }
    return XML_OK;
}
} // namespace

TracklessLibrary CopyWithoutTracks(const CXmlDocument& library)
{
    TracklessLibrary out;
    pugi::xml_node root, music;
    if (library.GetDocumentElement(root) != XML_OK ||
        CXmlDocument::SelectPath(library.GetDocumentNode(), {{"*"}, {kMusic}}, music) != XML_OK)
        return out; // nothing to drop
    try {
        out.doc = std::make_unique<CXmlDocument>();
        pugi::xml_node into = AppendShallow(out.doc->GetDocumentNode(), root);
        bool copied = static_cast<bool>(into);
        for (pugi::xml_node child = root.first_child(); child && copied; child = child.next_sibling()) {
            if (child != music) {
                copied = static_cast<bool>(into.append_copy(child));
                continue;
            }
            // Artists and what they hold but the albums' children, as DropTracks leaves them.
            pugi::xml_node musicCopy = AppendShallow(into, music);
            copied = static_cast<bool>(musicCopy);
            for (pugi::xml_node artist = music.first_child(); artist && copied; artist = artist.next_sibling()) {
                if (artist.type() != pugi::node_element) {
                    copied = static_cast<bool>(musicCopy.append_copy(artist));
                    continue;
                }
                pugi::xml_node artistCopy = AppendShallow(musicCopy, artist);
                copied = static_cast<bool>(artistCopy);
                for (pugi::xml_node album = artist.first_child(); album && copied; album = album.next_sibling()) {
                    out.dropped = out.dropped || (album.type() == pugi::node_element && album.first_child());
                    copied = static_cast<bool>(AppendShallow(artistCopy, album));
                }
            }
        }
        pugi::xml_node copiedMusic;
        if (copied && CXmlDocument::SelectPath(out.doc->GetDocumentNode(), {{"*"}, {kMusic}}, copiedMusic) == XML_OK)
            out.artists.Build(copiedMusic);
        if (!copied)
            out.result = XML_E_OUTOFMEMORY;
    } catch (const std::bad_alloc&) {
        out.result = XML_E_OUTOFMEMORY;
    }
    if (out.result != XML_OK) {
        out.doc.reset();
        out.dropped = false;
    }
    return out;
}

ParsedText ParseReceivedText(Utf8Buffer&& text, long fault, std::size_t faultOffset)
{
    ParsedText parsed;
    if ((parsed.result = CreateDocument(parsed.doc)) != XML_OK)
        return parsed;
    parsed.result = parsed.doc->LoadXmlUtf8(std::move(text), fault, faultOffset);
    if (XmlIsParseError(parsed.result))
        XmlLastParseErrorPlace(parsed.result, parsed.line, parsed.column);
    return parsed;
}

ParsedText ParseReceivedUpdate(Utf8Buffer&& text, long fault, std::size_t faultOffset)
{
    // The parse writes into the text: the digests are taken from a copy of it as it came.
    std::string received;
    try {
        received.assign(text.View());
    } catch (const std::bad_alloc&) {
        received.clear();
    }
    ParsedText parsed = ParseReceivedText(std::move(text), fault, faultOffset);
    pugi::xml_node music;
    if (parsed.result == XML_OK && !received.empty() &&
        CXmlDocument::SelectPath(parsed.doc->GetDocumentNode(), {{"*"}, {kMusic}}, music) == XML_OK) {
        try {
            parsed.digests.Build(music, received);
        } catch (const std::bad_alloc&) {
            parsed.digests = UpdateDigests();
        }
    }
    return parsed;
}

ParsedLibrary ParseReceivedLibrary(Utf8Buffer&& text, long fault, std::size_t faultOffset)
{
    ParsedLibrary parsed;
    static_cast<ParsedText&>(parsed) = ParseReceivedText(std::move(text), fault, faultOffset);
    if (parsed.result != XML_OK)
        return parsed;
    parsed.doc->SetValidateOnParse(true);
    pugi::xml_node music;
    if (CXmlDocument::SelectPath(parsed.doc->GetDocumentNode(), {{"*"}, {kMusic}}, music) == XML_OK) {
        // The tree's order is made beside the index of artists: both only read the document.
        bool orderFailed = false;
        std::thread order([&] {
            try {
                OrderArtists(music, parsed.order);
            } catch (const std::bad_alloc&) {
                orderFailed = true;
            }
        });
        try {
            parsed.artists.Build(music);
        } catch (const std::bad_alloc&) {
            parsed.result = XML_E_OUTOFMEMORY;
        }
        order.join();
        if (orderFailed || parsed.result != XML_OK) {
            parsed.artists.Clear();
            parsed.order.clear();
            parsed.doc.reset();
            parsed.result = XML_E_OUTOFMEMORY;
        }
    }
    return parsed;
}

CMediaLibrary::CMediaLibrary()
{
    CreateLibrary();
    CreateScratch();
}

CMediaLibrary::~CMediaLibrary() = default;

XmlResult CMediaLibrary::Report(XmlResult code) const
{
    if (code != XML_OK)
        ZMessageBox(XmlErrorText(code), wxOK | wxICON_ERROR);
    return code;
}

XmlResult CMediaLibrary::ReportParsed(const ParsedText& parsed) const
{
    if (XmlIsParseError(parsed.result))
        XmlNoteParseError(parsed.result, parsed.line, parsed.column);
    return Report(parsed.result);
}

void CMediaLibrary::ForgetDerived(bool searchStale)
{
    m_digests.Clear();
    m_order.clear();
    m_search.Clear();
    m_searchPending.clear();
    m_searchStale = searchStale;
    ++m_generation;
}

void CMediaLibrary::RebuildIndex()
{
    ForgetDerived(false);
    pugi::xml_node music;
    if (SelectMusic(music) == XML_OK) {
        try {
            m_artists.Build(music);
            m_searchStale = true; // folded where the document's owner sees fit
            return;
        } catch (const std::bad_alloc&) {
        }
    }
    m_artists.Clear();
}

void CMediaLibrary::Reindex(pugi::xml_node artist)
{
    const pugi::xml_attribute name = artist.attribute(kName);
    if (artist.type() != pugi::node_element || !name)
        return;
    try {
        m_search.Forget(name.value());
        m_searchPending.insert(name.value());
    } catch (const std::bad_alloc&) {
        m_search.Clear(); // finds nothing rather than what is gone
        m_searchPending.clear();
    }
}

pugi::xml_node CMediaLibrary::SearchSource() const
{
    pugi::xml_node music;
    SelectMusic(music);
    return music;
}

bool CMediaLibrary::AdoptSearchIndex(LibraryIndex&& index, unsigned long generation)
{
    if (!m_searchStale || generation != m_generation)
        return false;
    m_search = std::move(index);
    m_searchPending.clear();
    m_searchStale = false;
    return true;
}

const LibraryIndex& CMediaLibrary::SearchIndex()
{
    try {
        if (m_searchStale) {
            m_searchStale = false;
            m_searchPending.clear();
            m_search.Build(SearchSource());
        }
        for (const std::string& name : m_searchPending)
            if (pugi::xml_node artist = m_artists.Find(name))
                m_search.UpdateArtist(artist);
        m_searchPending.clear();
        m_search.CompactIfWorthIt();
    } catch (const std::bad_alloc&) {
        m_search.Clear();
        m_searchPending.clear();
    }
    return m_search;
}

XmlResult CMediaLibrary::CreateLibrary()
{
    m_artists.Clear();
    ForgetDerived(false);
    XmlResult hr = CreateDocument(m_pLibrary);
    if (hr != XML_OK)
        return Report(hr);
    m_pLibrary->SetValidateOnParse(true);
    return Report(m_pLibrary->LoadXml(kLibrarySkeleton));
}

XmlResult CMediaLibrary::CreateScratch()
{
    XmlResult hr = CreateDocument(m_pScratch);
    if (hr != XML_OK)
        return Report(hr);
    return Report(m_pScratch->LoadXml(kScratchText));
}

XmlResult CMediaLibrary::LoadLibraryXml(const wxString& xml)
{
    if (!m_pLibrary)
        return Report(XML_E_NODOCUMENT);
    const XmlResult hr = m_pLibrary->LoadXml(xml);
    RebuildIndex();
    return Report(hr);
}

XmlResult CMediaLibrary::AdoptLibrary(ParsedLibrary&& parsed, std::unique_ptr<CXmlDocument>& old)
{
    if (parsed.result != XML_OK || !parsed.doc) {
        // As a text that does not parse in place: the library is left empty.
        if (m_pLibrary)
            m_pLibrary->Clear();
        m_artists.Clear();
        ForgetDerived(false);
        return ReportParsed(parsed);
    }
    old = std::move(m_pLibrary);
    m_pLibrary = std::move(parsed.doc);
    m_artists = std::move(parsed.artists);
    ForgetDerived(true);
    m_order = std::move(parsed.order);
    return XML_OK;
}

XmlResult CMediaLibrary::SelectMusic(pugi::xml_node& music) const
{
    music = pugi::xml_node();
    if (!m_pLibrary)
        return XML_E_NODOCUMENT;
    return m_pLibrary->SelectPath({{"*"}, {kMusic}}, music);
}

XmlResult CMediaLibrary::SelectArtist(const wxString& name, pugi::xml_node& artist) const
{
    artist = pugi::xml_node();
    if (!m_pLibrary)
        return XML_E_NODOCUMENT;
    artist = m_artists.Find(XmlToUtf8(name));
    return artist ? XML_OK : XML_FALSE;
}

XmlResult CMediaLibrary::SelectAlbum(const wxString& name, const wxString& title, pugi::xml_node& album) const
{
    album = pugi::xml_node();
    if (!m_pLibrary)
        return XML_E_NODOCUMENT;
    return m_pLibrary->SelectPath({{"*"}, {kMusic}, {kArtist, kName, name}, {kAlbum, kTitle, title}}, album);
}

XmlResult CMediaLibrary::SelectTrack(const wxString& name, const wxString& album, const wxString& title,
                                     pugi::xml_node& track) const
{
    track = pugi::xml_node();
    if (!m_pLibrary)
        return XML_E_NODOCUMENT;
    return m_pLibrary->SelectPath(
        {{"*"}, {kMusic}, {kArtist, kName, name}, {kAlbum, kTitle, album}, {kTrack, kTitle, title}}, track);
}

XmlResult CMediaLibrary::ReplaceArtist(const wxString& name, const wxString& xml, pugi::xml_node& newArtist)
{
    newArtist = pugi::xml_node();
    if (!m_pLibrary)
        return Report(XML_E_NODOCUMENT);
    CXmlDocument artistDoc;
    XmlResult hr = artistDoc.LoadXml(xml);
    if (hr != XML_OK)
        return Report(hr);
    return ReplaceArtistFrom(name, artistDoc, newArtist);
}

XmlResult CMediaLibrary::ReplaceArtist(const wxString& name, ParsedText&& artist, pugi::xml_node& newArtist)
{
    newArtist = pugi::xml_node();
    if (!m_pLibrary)
        return Report(XML_E_NODOCUMENT);
    if (artist.result != XML_OK || !artist.doc)
        return ReportParsed(artist);
    return ReplaceArtistFrom(name, *artist.doc, newArtist);
}

XmlResult CMediaLibrary::ReplaceArtistFrom(const wxString& name, const CXmlDocument& artistDoc, pugi::xml_node& newArtist)
{
    XmlResult hr;
    pugi::xml_node incoming;
    if ((hr = artistDoc.SelectPath({{kArtist}}, incoming)) != XML_OK) // the root must be an Artist
        return Report(hr);
    pugi::xml_node old;
    if ((hr = SelectArtist(name, old)) != XML_OK)
        return Report(hr);
    pugi::xml_node music;
    if ((hr = SelectMusic(music)) != XML_OK)
        return Report(hr);
    pugi::xml_node placed;
    m_digests.ForgetChildren(old);
    m_order.clear();
    ++m_generation;
    if ((hr = CopyIn(music, incoming, old, placed)) != XML_OK)
        return Report(hr);
    // The first artist of that name is now this one, at the old one's place; an artist sent
    // under another name changes which artist comes first under both names.
    if (std::string_view(placed.attribute(kName).value()) == XmlToUtf8(name)) {
        m_artists.Replace(XmlToUtf8(name), placed);
        Reindex(placed);
    } else {
        RebuildIndex();
    }
    newArtist = placed;
    return XML_OK;
}

XmlResult CMediaLibrary::CompareLibraryId(const wxString& id, int& differs)
{
    differs = 0;
    if (!m_pLibrary)
        return Report(XML_E_NODOCUMENT);
    pugi::xml_node root;
    if (m_pLibrary->GetDocumentElement(root) != XML_OK) {
        // A library that failed to load has no identifier at all: it differs from any the
        // server announces, so the whole library is asked for again.
        differs = 1;
        return XML_OK;
    }
    wxString own;
    XmlResult hr = CXmlDocument::GetAttribute(root, kId, own);
    if (hr != XML_OK && hr != XML_FALSE) // a missing identifier counts as empty
        return Report(hr);
    differs = own != id ? 1 : 0;
    return XML_OK;
}

XmlResult CMediaLibrary::SetLibraryId(const wxString& id)
{
    if (!m_pLibrary)
        return Report(XML_E_NODOCUMENT);
    pugi::xml_node root;
    XmlResult hr = m_pLibrary->GetDocumentElement(root);
    if (hr != XML_OK)
        return Report(hr);
    return Report(CXmlDocument::SetAttribute(root, kId, id));
}

// Merges the albums of an update's artist into the library's artist of that name: each album
// replaces the library's album of its title in place, or is appended.
XmlResult CMediaLibrary::MergeAlbums(pugi::xml_node artist, pugi::xml_node updateArtist, const UpdateDigests& digests)
{
    std::vector<pugi::xml_node> updateAlbums;
    CXmlDocument::GetChildNodes(updateArtist, updateAlbums);
    NodeIndex albums;
    const bool indexed = updateAlbums.size() >= kAlbumIndexFrom;
    XmlResult hr = XML_OK;
    try {
        if (indexed)
            IndexChildren(artist, kAlbum, kTitle, albums);
        for (auto at = updateAlbums.rbegin(); at != updateAlbums.rend(); ++at) {
            std::string_view title;
            if ((hr = CXmlDocument::GetAttributeUtf8(*at, kTitle, title)) != XML_OK)
                return hr;
            pugi::xml_node album;
            if (indexed) {
                // The key views the old album's title, which goes with the old album.
                auto found = albums.find(title);
                if (found != albums.end()) {
                    album = found->second;
                    albums.erase(found);
                }
            } else {
                CXmlDocument::SelectChildByAttribute(artist, kAlbum, kTitle, title, album);
            }
            AlbumDigest digest = 0;
            const bool known = digests.Find(*at, digest);
            if (album && known && m_digests.Holds(album, digest)) {
                if (indexed)
                    albums.emplace(album.attribute(kTitle).value(), album);
                continue; // the same text as the one merged before
            }
            // Another text: the update's album takes the old one's place (pugixml's own copy
            // is quicker than writing it over the old album field by field).
            if (album)
                m_digests.Forget(album);
            pugi::xml_node placed;
            if ((hr = CopyIn(artist, *at, album, placed)) != XML_OK)
                return hr;
            if (known && placed.type() == pugi::node_element)
                m_digests.Set(placed, digest);
            else
                m_digests.Forget(placed);
            if (indexed && std::string_view(placed.name()) == kAlbum)
                albums.emplace(placed.attribute(kTitle).value(), placed);
        }
    } catch (const std::bad_alloc&) {
        return XML_E_OUTOFMEMORY;
    }
    return XML_OK;
}

// The albums of an artist appended whole hold what the update's do.
void CMediaLibrary::NoteDigests(pugi::xml_node artist, pugi::xml_node updateArtist, const UpdateDigests& digests)
{
    if (digests.Empty())
        return;
    pugi::xml_node album = artist.first_child();
    for (pugi::xml_node from = updateArtist.first_child(); from && album; from = from.next_sibling()) {
        AlbumDigest digest = 0;
        if (from.type() == pugi::node_element && digests.Find(from, digest))
            m_digests.Set(album, digest);
        album = album.next_sibling();
    }
}

XmlResult CMediaLibrary::MergeUpdate(const wxString& xml, ILibraryTreeView& tree, ISavedPlaylistsView& playlists)
{
    if (!m_pLibrary)
        return Report(XML_E_NODOCUMENT);
    // The update has a document of its own, freed when the merge ends: what the library keeps
    // of it is copied in, so memory follows the library and not the number of updates.
    CXmlDocument update;
    XmlResult hr = update.LoadXml(xml);
    if (hr != XML_OK)
        return Report(hr);
    return MergeParsedUpdate(update, UpdateDigests(), tree, playlists);
}

XmlResult CMediaLibrary::MergeUpdate(ParsedText&& update, ILibraryTreeView& tree, ISavedPlaylistsView& playlists)
{
    if (!m_pLibrary)
        return Report(XML_E_NODOCUMENT);
    if (update.result != XML_OK || !update.doc)
        return ReportParsed(update);
    return MergeParsedUpdate(*update.doc, update.digests, tree, playlists);
}

XmlResult CMediaLibrary::MergeParsedUpdate(const CXmlDocument& update, const UpdateDigests& digests,
                                           ILibraryTreeView& tree, ISavedPlaylistsView& playlists)
{
    if (!m_pLibrary)
        return Report(XML_E_NODOCUMENT);
    pugi::xml_node music;
    XmlResult hr = SelectMusic(music);
    if (hr != XML_OK)
        return Report(hr);
    pugi::xml_node updateRoot;
    if ((hr = update.GetDocumentElement(updateRoot)) != XML_OK)
        return Report(hr);
    pugi::xml_node updateMusic;
    if ((hr = CXmlDocument::SelectPath(updateRoot, {{kMusic}}, updateMusic)) != XML_OK)
        return Report(hr);

    if (CXmlDocument::HasChildNodes(updateMusic)) {
        m_order.clear();
        ++m_generation;
        // The index kept with the library: the merge costs what the update holds.
        ArtistIndex& artists = m_artists;
        std::vector<pugi::xml_node> updateArtists;
        CXmlDocument::GetChildNodes(updateMusic, updateArtists);
        // Last to first, as the artists leave the update in that order.
        for (auto it = updateArtists.rbegin(); it != updateArtists.rend(); ++it) {
            std::string_view name;
            if ((hr = CXmlDocument::GetAttributeUtf8(*it, kName, name)) != XML_OK)
                return Report(hr);
            pugi::xml_node artist = artists.Find(name);
            if (!artist) {
                if ((hr = CopyIn(music, *it, {}, artist)) != XML_OK)
                    return Report(hr);
                if (std::string_view(artist.name()) == kArtist)
                    artists.Add(artist.attribute(kName).value(), artist);
                NoteDigests(artist, *it, digests);
                Reindex(artist);
            } else {
                hr = MergeAlbums(artist, *it, digests);
                Reindex(artist); // what changed before a failure too
                if (hr != XML_OK)
                    return Report(hr);
            }
            if ((hr = tree.MergeArtist(artist)) != XML_OK)
                return Report(hr);
        }
        tree.SortArtists();
    }

    pugi::xml_node updatePlaylists;
    if ((hr = CXmlDocument::SelectPath(updateRoot, {{kPlaylists}}, updatePlaylists)) != XML_OK)
        return Report(hr);
    // The saved-playlists view reports its own failures.
    return playlists.AddPlaylists(updatePlaylists);
}

std::vector<OrderedArtist> CMediaLibrary::TakeArtistOrder()
{
    std::vector<OrderedArtist> order;
    order.swap(m_order);
    return order;
}

bool CMediaLibrary::DropsTracksAway() const
{
    pugi::xml_node music;
    if (SelectMusic(music) != XML_OK)
        return false;
    // Counted only as far as the bound: the count itself stays cheap.
    std::size_t nodes = 0;
    for (pugi::xml_node artist = music.first_child(); artist; artist = artist.next_sibling())
        for (pugi::xml_node album = artist.first_child(); album; album = album.next_sibling())
            for (pugi::xml_node track = album.first_child(); track; track = track.next_sibling())
                if (++nodes > kDropAwayFrom)
                    return true;
    return false;
}

XmlResult CMediaLibrary::AdoptWithoutTracks(TracklessLibrary&& copy, unsigned long generation,
                                            std::unique_ptr<CXmlDocument>& old)
{
    if (generation != m_generation)
        return XML_FALSE;
    if (copy.result != XML_OK)
        return Report(copy.result);
    if (!copy.dropped || !copy.doc) {
        old = std::move(copy.doc);
        return XML_OK;
    }
    copy.doc->SetValidateOnParse(true);
    old = std::move(m_pLibrary);
    m_pLibrary = std::move(copy.doc);
    m_artists = std::move(copy.artists);
    ForgetDerived(true);
    return XML_OK;
}

XmlResult CMediaLibrary::DropTracks()
{
    pugi::xml_node music;
    XmlResult hr = SelectMusic(music);
    if (hr != XML_OK)
        return Report(hr);
    bool dropped = false;
    for (pugi::xml_node artist = music.first_child(); artist; artist = artist.next_sibling())
        for (pugi::xml_node album = artist.first_child(); album; album = album.next_sibling())
            if (CXmlDocument::HasChildNodes(album)) {
                CXmlDocument::RemoveChildNodes(album);
                dropped = true;
            }
    if (!dropped)
        return XML_OK;
    // The tracks' memory lies among the artists and albums that stay, and their text in the
    // buffer the library was parsed from: only a rebuild frees it, and only the allocator's
    // trim hands it back to the system.
    hr = Report(m_pLibrary->Compact());
    RebuildIndex();
    GiveBackFreeMemory();
    return hr;
}
