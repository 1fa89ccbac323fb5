// CMediaLibrary: the library and scratch XML documents the client holds in memory, and the
// operations on the library. The document (CZandrelDoc) is one.
//
// Every operation returns the XML component's result code; any failure has already been
// reported (message box with the error icon and the text of the code) when it returns. A
// failing operation stops where it failed; what it changed before stays changed.
//
// Names and titles are compared as data everywhere: any text, quotes included, is just a name.
//
// The library's artists are found through an index kept with the document. So artists are
// added, replaced and removed only through these operations (ReplaceArtist, the merges,
// DropTracks, the loads); views read the library and may change what lies below an artist or
// the Playlists element, never the Music element's children themselves.
#pragma once

#include "base/Utf8Buffer.h"
#include "media/AlbumDigests.h"
#include "media/ArtistOrder.h"
#include "media/LibrarySearch.h"
#include "media/ArtistIndex.h"
#include "media/XmlResult.h"

#include <pugixml.hpp>
#include <wx/string.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class CXmlDocument;
class ILibraryTreeView;
class ISavedPlaylistsView;

// An XML text parsed away from the user interface: the document, or the failure with its place.
// Made by ParseReceivedText on any thread; taken by the operations below on the UI thread.
struct ParsedText
{
    std::unique_ptr<CXmlDocument> doc;
    XmlResult result = XML_OK;
    long line = 0, column = 0;
    UpdateDigests digests; // an update's: its albums' digests (ParseReceivedUpdate)
};

// A whole library parsed away from the user interface, with its artist index. Its names for
// finding are folded afterwards (BuildSearchIndex), once the library is shown.
struct ParsedLibrary : ParsedText
{
    ArtistIndex artists;
    std::vector<OrderedArtist> order; // the artists as the tree lists them (empty: not made)
};

// The library as DropTracks leaves it, copied away from the user interface from a library that
// is only read meanwhile.
struct TracklessLibrary
{
    std::unique_ptr<CXmlDocument> doc;
    ArtistIndex artists;
    bool dropped = false; // some album had tracks (else there is nothing to take)
    XmlResult result = XML_OK;
};
TracklessLibrary CopyWithoutTracks(const CXmlDocument& library);

// Parses a received UTF-8 text (a library update, an artist). `fault` and `faultOffset` are
// what XmlFaultScanner found while the text arrived (CXmlDocument::kNotScanned when it did not
// look). Touches no library; safe on a worker thread.
ParsedText ParseReceivedText(Utf8Buffer&& text, long fault, std::size_t faultOffset);
// The same for a library update, with the digests of its albums taken from the text as it came.
ParsedText ParseReceivedUpdate(Utf8Buffer&& text, long fault, std::size_t faultOffset);
// The same for a whole library, with its artist index built.
ParsedLibrary ParseReceivedLibrary(Utf8Buffer&& text, long fault, std::size_t faultOffset);

class CMediaLibrary
{
public:
    CMediaLibrary(); // CreateLibrary, then CreateScratch
    virtual ~CMediaLibrary();

    // New library with the skeleton (validate-on-parse on) / scratch with "<ZNuItems></ZNuItems>".
    XmlResult CreateLibrary();
    XmlResult CreateScratch();
    // Replaces the whole library; a text that does not parse leaves it empty.
    XmlResult LoadLibraryXml(const wxString& xml);
    // The same with a library parsed already: it takes the library's place, and the document it
    // replaced is handed back in `old` (freeing a large one takes a while: the caller may do it
    // elsewhere). A failed parse empties the library and is reported.
    XmlResult AdoptLibrary(ParsedLibrary&& parsed, std::unique_ptr<CXmlDocument>& old);
    // Replaces the library's artist `name` by the root `Artist` element of `xml`, at its place,
    // and gives that element (now in the library). An artist not in the library is not added.
    XmlResult ReplaceArtist(const wxString& name, const wxString& xml, pugi::xml_node& newArtist);
    XmlResult ReplaceArtist(const wxString& name, ParsedText&& artist, pugi::xml_node& newArtist);
    // differs = 1 when `id` is not exactly the root's `id` (missing attribute = empty). An empty
    // library (a full library that failed to parse) differs from every identifier.
    XmlResult CompareLibraryId(const wxString& id, int& differs);
    // Sets the root's `id`, adding the attribute when it is missing.
    XmlResult SetLibraryId(const wxString& id);
    // Merges an update (root with `Music` and `Playlists`): each artist, last to first, is
    // appended whole or has its albums replaced in place / appended; tree.MergeArtist is called
    // with the library's artist after each (a failure it returns is reported and ends the
    // merge), tree.SortArtists once after them when there were any, then
    // playlists.AddPlaylists with the update's `Playlists` element, whose result is returned
    // as it is (the view reports its own failures). The nodes given to the views are valid
    // during the call only. The update is parsed into a document of its own; what the library
    // takes of it is copied in, and nothing of the update stays once the merge is done.
    XmlResult MergeUpdate(const wxString& xml, ILibraryTreeView& tree, ISavedPlaylistsView& playlists);
    // The same for an update parsed already; a failed parse is reported. An album whose digest
    // says it holds what the library's album holds (it merged the same text before) is left
    // as it is, without a walk.
    XmlResult MergeUpdate(ParsedText&& update, ILibraryTreeView& tree, ISavedPlaylistsView& playlists);
    // Removes every child node of every album; artists and albums stay. The library is then
    // rebuilt in fresh memory so that the memory is really given back: node handles into the
    // library taken before are invalid afterwards (the views select again anyway).
    XmlResult DropTracks();
    // Whether dropping the tracks is worth doing away from the user interface (a library of
    // many nodes); DropTracks does it at once otherwise.
    bool DropsTracksAway() const;
    // Takes a copy made by CopyWithoutTracks in the library's place, as DropTracks would leave
    // it, when the library has not changed since `generation` (else XML_FALSE and nothing
    // changes). The document that goes is handed back in `old`. A failed copy is reported.
    XmlResult AdoptWithoutTracks(TracklessLibrary&& copy, unsigned long generation, std::unique_ptr<CXmlDocument>& old);

    // Lookups in the library for the views, by name and title compared as data (any text is
    // safe). They report nothing: XML_FALSE when not found, XML_E_NODOCUMENT without a library.
    XmlResult SelectMusic(pugi::xml_node& music) const;                       // */Music
    XmlResult SelectArtist(const wxString& name, pugi::xml_node& artist) const; // */Music/Artist[@name=..]
    XmlResult SelectAlbum(const wxString& name, const wxString& title, pugi::xml_node& album) const;
    XmlResult SelectTrack(const wxString& name, const wxString& album, const wxString& title,
                          pugi::xml_node& track) const;

    CXmlDocument* GetLibrary() const { return m_pLibrary.get(); }
    CXmlDocument* GetScratch() const { return m_pScratch.get(); }

    // The artists of the library by name (first in document order).
    const ArtistIndex& Artists() const { return m_artists; }
    // The artists in the tree's order as the parse made them, handed over once and only while
    // the library has not changed since it was adopted; empty otherwise.
    std::vector<OrderedArtist> TakeArtistOrder();
    // The library's names for finding, kept right through every change made here (the names
    // of artists that changed are folded again here, on the first search after the change).
    // An index not built yet (SearchIndexStale) is built here, where it is called.
    const LibraryIndex& SearchIndex();
    // A new library (or one rebuilt) has no index yet: it is best built elsewhere, from
    // SearchSource(), and handed in with the generation it was built for.
    bool SearchIndexStale() const { return m_searchStale; }
    pugi::xml_node SearchSource() const;
    // Takes an index built for this library; false (and nothing taken) when the library has
    // changed since `generation` or has an index already.
    bool AdoptSearchIndex(LibraryIndex&& index, unsigned long generation);
    // Changes whenever the library's artists or albums may have changed.
    unsigned long Generation() const { return m_generation; }

private:
    XmlResult Report(XmlResult code) const;
    // A failed parse of another thread, reported here with its place.
    XmlResult ReportParsed(const ParsedText& parsed) const;
    XmlResult MergeParsedUpdate(const CXmlDocument& update, const UpdateDigests& digests, ILibraryTreeView& tree,
                                ISavedPlaylistsView& playlists);
    XmlResult MergeAlbums(pugi::xml_node artist, pugi::xml_node updateArtist, const UpdateDigests& digests);
    void NoteDigests(pugi::xml_node artist, pugi::xml_node updateArtist, const UpdateDigests& digests);
    XmlResult ReplaceArtistFrom(const wxString& name, const CXmlDocument& artistDoc, pugi::xml_node& newArtist);
    // The document was replaced, emptied or rebuilt: what was made of the old one goes (the
    // digests, the order, the search index, which is to be folded again when `searchStale`),
    // and the generation moves on. The artist index is the caller's.
    void ForgetDerived(bool searchStale);
    void RebuildIndex();
    // The search index as `artist` (the library's first of its name) changes: its names are
    // forgotten now and taken again by SearchIndex().
    void Reindex(pugi::xml_node artist);

    std::unique_ptr<CXmlDocument> m_pLibrary;
    std::unique_ptr<CXmlDocument> m_pScratch;
    ArtistIndex m_artists;
    LibraryDigests m_digests;
    std::vector<OrderedArtist> m_order;
    LibraryIndex m_search;
    std::unordered_set<std::string> m_searchPending; // artists changed since the index was
    bool m_searchStale = false;                       // the library has no index yet
    unsigned long m_generation = 0;
};
