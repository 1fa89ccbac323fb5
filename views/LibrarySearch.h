// Finding in the library: names folded for matching (case and accents ignored, through ICU),
// an index of the library's names copied out of the document (no node is kept), and the
// matching rules: every word of the query must be found somewhere in the artist's name, the
// album's title or the track's title, and an album or track is a result only when one of the
// words is found in its own title.
#pragma once

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <string_view>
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
    struct Entry
    {
        std::string name; // as the library writes it (UTF-8)
        std::string key;  // folded
    };
    struct Album
    {
        Entry title;
        std::vector<Entry> tracks;
        bool tracksMissing = false; // the document holds no tracks for it (a lazy library)
    };
    struct Artist
    {
        Entry name;
        std::vector<Album> albums;
    };

    // Copies and folds every name under the library's Music element.
    void Build(pugi::xml_node music);
    void Clear() { m_artists.clear(); m_bMissing = false; m_nNames = 0; }

    const std::vector<Artist>& Artists() const { return m_artists; }
    bool HasMissingTracks() const { return m_bMissing; }
    std::size_t NameCount() const { return m_nNames; }

    // The matches of `words` (folded), at most `maxHits` of them.
    SearchResult Find(const std::vector<std::string>& words, std::size_t maxHits) const;

private:
    std::vector<Artist> m_artists;
    bool m_bMissing = false;
    std::size_t m_nNames = 0;
};
