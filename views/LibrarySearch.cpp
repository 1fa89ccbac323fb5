/*
 * Indexes the library's XML as artists, albums and tracks with folded names, and answers word
 * searches over them. Build and SearchWords both go through FoldForSearch, so Find needs only
 * plain substring tests on bytes. Each word owns one bit, and a row inherits the bits its parents
 * matched. Hits are positions in this index, so they hold only until the next Build.
 */
#include "views/LibrarySearch.h"

#include "media/LibraryNames.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <cstdint>

using namespace LibraryNames;

namespace {
bool IsAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

std::uint32_t WordsIn(std::string_view key, const std::vector<std::string>& words)
{
    std::uint32_t mask = 0;
    // Bit w stands for words[w], so the list must not exceed 32 words.
    for (std::size_t w = 0; w < words.size(); ++w)
        if (key.find(words[w]) != std::string_view::npos)
            mask |= 1u << w;
    return mask;
}
} // namespace

std::string FoldForSearch(std::string_view utf8)
{
    // Plain ASCII has no accents to strip, so this shortcut gives what the ICU path below would.
    if (IsAscii(utf8)) {
        std::string folded(utf8);
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return folded;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    // Decomposing splits an accented letter into its base and a combining mark, which the loop
    // drops: "Élan" ends as "elan". If ICU fails, the text goes on undecomposed and is still
    // case-folded.
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(text, status) : text;
    if (U_FAILURE(status))
        decomposed = text;
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        // A character outside the basic plane takes two UTF-16 units, so the step follows its
        // length.
        i += U16_LENGTH(c);
        if (U_GET_GC_MASK(c) & U_GC_MN_MASK)
            continue; // an accent
        stripped.append(c);
    }
    stripped.foldCase();
    std::string folded;
    stripped.toUTF8String(folded);
    return folded;
}

std::vector<std::string> SearchWords(std::string_view query)
{
    std::vector<std::string> words;
    const std::string folded = FoldForSearch(query);
    std::size_t i = 0;
    while (i < folded.size() && words.size() < kMaxSearchWords) {
        while (i < folded.size() && (folded[i] == ' ' || folded[i] == '\t'))
            ++i;
        std::size_t end = i;
        while (end < folded.size() && folded[end] != ' ' && folded[end] != '\t')
            ++end;
        // Trailing blanks leave nothing here; an empty word would match every key.
        if (end > i)
            words.emplace_back(folded.substr(i, end - i));
        i = end;
    }
    return words;
}

void LibraryIndex::Build(pugi::xml_node music)
{
    Clear();
    auto entry = [this](pugi::xml_node node, const char* attribute) {
        Entry e;
        e.name = node.attribute(attribute).value();
        e.key = FoldForSearch(e.name);
        ++m_nNames;
        return e;
    };
    for (pugi::xml_node artist = music.first_child(); artist; artist = artist.next_sibling()) {
        // A skipped element takes its whole subtree along and uses up no index.
        if (artist.type() != pugi::node_element || !artist.attribute(kName))
            continue;
        // The reference stays good through the album loop because m_artists grows only at the next
        // artist.
        Artist& a = m_artists.emplace_back(Artist{entry(artist, kName), {}});
        for (pugi::xml_node album = artist.first_child(); album; album = album.next_sibling()) {
            if (album.type() != pugi::node_element || !album.attribute(kTitle))
                continue;
            // An album element without any child node is flagged as having its tracks missing, and
            // one such album sets m_bMissing for the whole index.
            Album& b = a.albums.emplace_back(Album{entry(album, kTitle), {}, !album.first_child()});
            m_bMissing = m_bMissing || b.tracksMissing;
            for (pugi::xml_node track = album.first_child(); track; track = track.next_sibling())
                if (track.type() == pugi::node_element && track.attribute(kTitle))
                    b.tracks.push_back(entry(track, kTitle));
        }
    }
}

SearchResult LibraryIndex::Find(const std::vector<std::string>& words, std::size_t maxHits) const
{
    SearchResult result;
    if (words.empty())
        return result;
    // Three words give (1 << 3) - 1 = 7. Shifting by 32 would be undefined, hence the separate
    // case.
    const std::uint32_t all = words.size() >= 32 ? ~0u : (1u << words.size()) - 1;
    auto add = [&](int artist, int album, int track) {
        // Truncation is reported only when a further hit turns up, so exactly maxHits matches
        // count as complete.
        if (result.hits.size() >= maxHits) {
            result.truncated = true;
            return false;
        }
        result.hits.push_back({artist, album, track});
        return true;
    };
    for (std::size_t a = 0; a < m_artists.size(); ++a) {
        const Artist& artist = m_artists[a];
        const std::uint32_t inArtist = WordsIn(artist.name.key, words);
        if (inArtist == all && !add(static_cast<int>(a), -1, -1))
            return result;
        for (std::size_t b = 0; b < artist.albums.size(); ++b) {
            const Album& album = artist.albums[b];
            const std::uint32_t inAlbum = WordsIn(album.title.key, words);
            const std::uint32_t upToAlbum = inArtist | inAlbum;
            // The row must contribute a word itself. For "abba gold", artist "ABBA" gives 1 and
            // album "Gold" 2, together 3, a hit; searching "abba" alone lists the artist but not
            // each of its albums.
            if (inAlbum != 0 && upToAlbum == all && !add(static_cast<int>(a), static_cast<int>(b), -1))
                return result;
            for (std::size_t t = 0; t < album.tracks.size(); ++t) {
                const std::uint32_t inTrack = WordsIn(album.tracks[t].key, words);
                if (inTrack != 0 && (upToAlbum | inTrack) == all &&
                    !add(static_cast<int>(a), static_cast<int>(b), static_cast<int>(t)))
                    return result;
            }
        }
    }
    return result;
}
