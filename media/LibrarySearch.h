// Finding in the library: names folded for matching (case and accents ignored, through ICU),
// an index of the library's names (their folded keys copied out, the names read from the
// document where they are: the index is valid while the nodes it was built or updated from
// live, and the library updates it with every change it makes), and the
// matching rules: every word of the query must be found somewhere in the artist's name, the
// album's title or the track's title, and an album or track is a result only when one of the
// words is found in its own title.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// UTF-8 text with its case folded and its accents taken off (canonical decomposition, nonspacing
// marks removed): "Björk" and "BJORK" both give "bjork".
std::string FoldForSearch(std::string_view utf8);
// The words of a query, folded; blanks separate them. At most kMaxSearchWords are kept.
inline constexpr std::size_t kMaxSearchWords = 16;
std::vector<std::string> SearchWords(std::string_view query);

struct SearchHit
{
    int artist = -1;
    int album = -1; // -1: the artist itself
    int track = -1; // -1: the artist or the album itself
};

struct SearchResult
{
    std::vector<SearchHit> hits; // in library order: an artist, then its albums, then their tracks
    bool truncated = false;      // more matches than were kept
};

class LibraryIndex
{
public:
    // Folds every name under the library's Music element.
    void Build(pugi::xml_node music);
    void Clear();
    // The library's first artist of its name is now `artist` (merged, replaced, or new): its
    // names take the place of the ones the index held for that name. Costs what the artist
    // holds; the old keys stay in the arena, unused, until the next Build. Call it right after
    // the artist changed, before anything reads the names again.
    void UpdateArtist(pugi::xml_node artist);
    // The artist of that name is about to change or go: its names are not found any more (and
    // not read) until UpdateArtist gives them again.
    void Forget(std::string_view name);
    // Once the names no longer found outweigh the others, the arenas are rebuilt from the
    // index itself (no document is read but for the names' attributes, which are all alive).
    void CompactIfWorthIt();

    bool HasMissingTracks() const { return m_nMissing > 0; }
    // The memory the index holds, about (its buffers' room).
    std::size_t MemoryBytes() const;
    std::size_t NameCount() const { return m_entries.size(); }

    // The names as the library writes them (UTF-8), by index.
    std::size_t ArtistCount() const { return m_artists.size(); }
    std::string_view ArtistName(int artist) const;
    int AlbumCount(int artist) const;
    std::string_view AlbumTitle(int artist, int album) const;
    int TrackCount(int artist, int album) const;
    std::string_view TrackTitle(int artist, int album, int track) const;

    // The matches of `words` (folded), at most `maxHits` of them.
    SearchResult Find(const std::vector<std::string>& words, std::size_t maxHits) const;

private:
    // One name: the attribute that holds it in the document, and where its folded key lies.
    struct Entry
    {
        pugi::xml_attribute name;
        std::uint32_t key, keyLength;
    };
    struct ArtistRecord
    {
        std::uint32_t entry, firstAlbum, albums;
        std::uint32_t missing = 0; // albums without tracks
        bool live = true;          // false: replaced by a later record
    };
    struct AlbumRecord
    {
        std::uint32_t entry, firstTrack, tracks; // tracks: entries following firstTrack
    };
    // What an entry names: its artist, album (-1: the artist) and track (-1: not a track).
    struct Owner
    {
        std::int32_t artist, album, track;
    };
    std::uint32_t Add(pugi::xml_attribute name, Owner owner);
    std::string_view Key(std::uint32_t entry) const;
    std::string_view Name(std::uint32_t entry) const;
    // The entry whose key holds arena offset `at`, at `from` or after it.
    std::size_t EntryAt(std::size_t from, std::size_t at) const;

    // All keys in one buffer, so one search walks memory in order.
    std::string m_keys;
    std::vector<Entry> m_entries;
    std::vector<ArtistRecord> m_artists;
    std::vector<AlbumRecord> m_albums;
    std::vector<Owner> m_owners; // by entry
    std::size_t m_nMissing = 0; // albums of live artists without tracks
    std::unordered_map<std::string, std::int32_t> m_byName; // the live record of each first artist
    // Adds the records of `artist` at the end; -1 when it is not an element with a name.
    std::int32_t AddArtist(pugi::xml_node artist);
    std::size_t EntriesOf(const ArtistRecord& a) const;
    void Kill(std::int32_t artist);
    std::size_t m_nDeadEntries = 0;
    // Adds the records of `part`, an index of the artists after these ones.
    void Append(LibraryIndex&& part);
    // A library of more artists than this is folded in parts at once, at most kParts of them.
    static constexpr std::size_t kArtistsPerPart = 500, kParts = 4;
    // Scratch of Find: the words found in each entry (kept all zero between searches).
    mutable std::vector<std::uint32_t> m_found;
};
