/*
 * Searches the names of a music library for the words of a query, ignoring case and accents. Names
 * and queries go through the same folding; the folded names lie in one arena in the order artist,
 * album, that album's tracks, and entries, owners and records tie them to their places by number.
 * Build fills an index, single artists are then replaced or forgotten, and their dead entries stay
 * until compaction. A search marks entries in m_found, joins a track's marks with its album's and
 * artist's, and clears them. Entries hold attribute handles, so the document must outlive the
 * index's use of them.
 */
#include "media/LibrarySearch.h"

#include "media/LibraryNames.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace LibraryNames;

namespace {
// The first place from `from` where `word` is in `text`. Sixteen places at a time are tested for
// the word's first and last bytes together, which rarely both match where the word is not
// (a scan for the first byte alone stops at every common letter of folded text); only those
// places are compared in full.
std::size_t FindIn(std::string_view text, std::string_view word, std::size_t from)
{
    const std::size_t n = text.size(), m = word.size();
    if (m == 0 || from >= n || n - from < m)
        return std::string_view::npos;
    const char* d = text.data();
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(word[0]), last = _mm_set1_epi8(word[m - 1]);
    // The bound covers the second load, which reads 16 bytes from i + m - 1. With n = 40 and m = 4
    // the blocks start at 0 and 16 (16 + 3 + 16 = 35); the places from 32 on are left to the plain
    // loop.
    for (; i + (m - 1) + 16 <= n; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i + m - 1));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask) {
            // Bit k of the mask stands for place i + k, so the lowest set bit is the earliest
            // candidate.
            const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(mask));
            // First and last bytes are known to match, so only the m - 2 between them are
            // compared; a word of one or two bytes has none.
            if (m <= 2 || std::memcmp(d + at + 1, word.data() + 1, m - 2) == 0)
                return at;
            mask &= mask - 1;
        }
    }
#endif
    // Takes the places left over by the blocks, or the whole text where SSE2 is not available.
    for (; i + m <= n; ++i)
        if (d[i] == word[0] && std::memcmp(d + i, word.data(), m) == 0)
            return i;
    return std::string_view::npos;
}

bool IsAscii(std::string_view s)
{
    // char may be signed, in which case bytes from 0x80 up would be negative and pass as ASCII
    // without the cast.
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

} // namespace

// Gives the form in which names and queries are compared; both must come through here or they will
// not meet. Pure ASCII takes a short way that yields the same result, as it has nothing to
// decompose or strip.
std::string FoldForSearch(std::string_view utf8)
{
    if (IsAscii(utf8)) {
        std::string folded(utf8);
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        return folded;
    }
    UErrorCode status = U_ZERO_ERROR;
    // Decomposition splits a letter from its accent (U+00E9 becomes e and U+0301), so that the
    // accent can be dropped by itself below. If ICU fails, the text is used undecomposed:
    // precomposed accents then stay, but case is still folded.
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(text, status) : text;
    if (U_FAILURE(status))
        decomposed = text;
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        // Read by code point and advanced by one or two units, so a surrogate pair is not split.
        const UChar32 c = decomposed.char32At(i);
        i += U16_LENGTH(c);
        if (U_GET_GC_MASK(c) & U_GC_MN_MASK)
            continue; // an accent
        stripped.append(c);
    }
    // Full case folding can lengthen the text: a sharp s becomes "ss", so lengths of folded and
    // original names may differ.
    stripped.foldCase();
    std::string folded;
    stripped.toUTF8String(folded);
    return folded;
}

// Splits at spaces and tabs after folding: "  Red  Moon " gives "red" and "moon". Words beyond
// kMaxSearchWords are dropped, which keeps the number of marks per entry bounded in Find.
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
        // Trailing blanks bring `i` to the end of the text with no word left; without this test an
        // empty word would be added.
        if (end > i)
            words.emplace_back(folded.substr(i, end - i));
        i = end;
    }
    return words;
}

void LibraryIndex::Clear()
{
    m_keys.clear();
    m_entries.clear();
    m_artists.clear();
    m_albums.clear();
    m_owners.clear();
    m_found.clear();
    m_nMissing = 0;
    m_nDeadEntries = 0;
    m_byName.clear();
}

// Entries and owners grow in step, so one number indexes both. Offsets into the arena are 32 bits
// wide, which limits the folded names to 4 GiB in total.
std::uint32_t LibraryIndex::Add(pugi::xml_attribute name, Owner owner)
{
    m_owners.push_back(owner);
    const std::string key = FoldForSearch(name.value());
    const Entry e{name, static_cast<std::uint32_t>(m_keys.size()), static_cast<std::uint32_t>(key.size())};
    m_keys.append(key);
    m_keys.push_back('\0'); // no word spans two names
    m_entries.push_back(e);
    return static_cast<std::uint32_t>(m_entries.size() - 1);
}

// A view into the arena: adding another name may move the arena and leave the view dangling.
std::string_view LibraryIndex::Key(std::uint32_t entry) const
{
    const Entry& e = m_entries[entry];
    return std::string_view(m_keys).substr(e.key, e.keyLength);
}

// The name as the document spells it, read from the attribute itself; the view lasts as long as
// that text does.
std::string_view LibraryIndex::Name(std::uint32_t entry) const
{
    return m_entries[entry].name.value();
}

// Appends the artist, then each album followed by its tracks, as consecutive entries; EntriesOf
// and TrackTitle depend on this. An artist at entry 10 with albums of two tracks and one track
// fills 11 (album), 12 and 13, 14 (album), 15. Album and track numbers count from 0 within their
// parent, passing over children without a title. A node that is no element or has no name adds
// nothing and gives -1.
std::int32_t LibraryIndex::AddArtist(pugi::xml_node artist)
{
    if (artist.type() != pugi::node_element || !artist.attribute(kName))
        return -1;
    const auto artistNo = static_cast<std::int32_t>(m_artists.size());
    ArtistRecord a{Add(artist.attribute(kName), {artistNo, -1, -1}), static_cast<std::uint32_t>(m_albums.size()), 0};
    for (pugi::xml_node album = artist.first_child(); album; album = album.next_sibling()) {
        if (album.type() != pugi::node_element || !album.attribute(kTitle))
            continue;
        const auto albumNo = static_cast<std::int32_t>(a.albums);
        AlbumRecord b{Add(album.attribute(kTitle), {artistNo, albumNo, -1}), 0, 0};
        b.firstTrack = static_cast<std::uint32_t>(m_entries.size());
        // Albums with no child nodes are counted per artist, so that Kill can take the same number
        // off the total later.
        if (!album.first_child())
            ++a.missing;
        for (pugi::xml_node track = album.first_child(); track; track = track.next_sibling())
            if (track.type() == pugi::node_element && track.attribute(kTitle)) {
                Add(track.attribute(kTitle), {artistNo, albumNo, static_cast<std::int32_t>(b.tracks)});
                ++b.tracks;
            }
        m_albums.push_back(b);
        ++a.albums;
    }
    m_nMissing += a.missing;
    m_artists.push_back(a);
    return artistNo;
}

void LibraryIndex::Build(pugi::xml_node music)
{
    Clear();
    std::vector<pugi::xml_node> artists;
    for (pugi::xml_node artist = music.first_child(); artist; artist = artist.next_sibling())
        artists.push_back(artist);
    // Folding every name is most of the work: a large library is folded in parts at once
    // (reading the document only), and the parts are joined in library order.
    const std::size_t parts = artists.size() < kArtistsPerPart ? 1 : std::min<std::size_t>(kParts, artists.size() / kArtistsPerPart);
    // Each part is written by one thread only, with numbers starting from 0, so the folding needs
    // no lock; Append shifts the numbers afterwards.
    std::vector<LibraryIndex> built(parts);
    std::vector<std::thread> threads;
    bool failed = false;
    std::mutex failure;
    for (std::size_t p = 0; p < parts; ++p) {
        // Consecutive ranges without gaps: 1000 artists in 3 parts give 0-333, 333-666 and
        // 666-1000, the upper bound excluded.
        const std::size_t from = artists.size() * p / parts, to = artists.size() * (p + 1) / parts;
        auto work = [&, p, from, to] {
            // An exception leaving a thread's function would end the program, so lack of memory is
            // noted here and thrown again after the joins.
            try {
                for (std::size_t a = from; a < to; ++a)
                    built[p].AddArtist(artists[a]);
            } catch (const std::bad_alloc&) {
                std::lock_guard<std::mutex> lock(failure);
                failed = true;
            }
        };
        // The last part runs on the calling thread, so a small library starts no thread at all.
        if (p + 1 < parts)
            threads.emplace_back(work);
        else
            work();
    }
    for (std::thread& t : threads)
        t.join();
    if (failed)
        throw std::bad_alloc();
    // Room for all of them at once, so that joining them leaves no spare capacity behind.
    std::size_t keys = 0, entries = 0, albums = 0, named = 0;
    for (const LibraryIndex& part : built) {
        keys += part.m_keys.size();
        entries += part.m_entries.size();
        albums += part.m_albums.size();
        named += part.m_artists.size();
    }
    if (parts > 1) {
        m_keys.reserve(keys);
        m_entries.reserve(entries);
        m_owners.reserve(entries);
        m_albums.reserve(albums);
        m_artists.reserve(named);
    }
    for (LibraryIndex& part : built)
        Append(std::move(part));
    // Positions are final only after the parts are joined, so the map from name to artist number
    // is filled last.
    for (const ArtistRecord& a : m_artists)
        m_byName.emplace(Name(a.entry), static_cast<std::int32_t>(&a - m_artists.data()));
    m_found.assign(m_entries.size(), 0);
}

// Joins a part behind what is already here. Entry, album and artist numbers are shifted by the
// sizes before the join: with 100 entries present, the part's entry 5 becomes 105.
void LibraryIndex::Append(LibraryIndex&& part)
{
    // Capacity reserved by Build, or left from an earlier filling, sends even the first part
    // through the copying below, with all bases 0.
    if (m_entries.empty() && m_keys.capacity() < part.m_keys.size()) { // nothing reserved: taken whole
        m_keys = std::move(part.m_keys);
        m_entries = std::move(part.m_entries);
        m_artists = std::move(part.m_artists);
        m_albums = std::move(part.m_albums);
        m_owners = std::move(part.m_owners);
        m_nMissing = part.m_nMissing;
        return;
    }
    const auto keyBase = static_cast<std::uint32_t>(m_keys.size());
    const auto entryBase = static_cast<std::uint32_t>(m_entries.size());
    const auto albumBase = static_cast<std::uint32_t>(m_albums.size());
    const auto artistBase = static_cast<std::int32_t>(m_artists.size());
    m_keys += part.m_keys;
    for (Entry e : part.m_entries) {
        e.key += keyBase;
        m_entries.push_back(e);
    }
    for (ArtistRecord a : part.m_artists) {
        a.entry += entryBase;
        a.firstAlbum += albumBase;
        m_artists.push_back(a);
    }
    for (AlbumRecord b : part.m_albums) {
        b.entry += entryBase;
        b.firstTrack += entryBase;
        m_albums.push_back(b);
    }
    // Only the artist number is shifted, because album and track numbers are relative to their
    // parents.
    for (Owner o : part.m_owners) {
        o.artist += artistBase;
        m_owners.push_back(o);
    }
    m_nMissing += part.m_nMissing;
    part = LibraryIndex(); // its memory goes before the next part is joined
}

// Relies on an artist's entries being consecutive. For the artist at 10 whose last album has
// firstTrack 15 and one track it gives 15 + 1 - 10 = 6. An album without tracks still counts,
// since firstTrack is then the number after its own.
std::size_t LibraryIndex::EntriesOf(const ArtistRecord& a) const
{
    if (a.albums == 0)
        return 1;
    const AlbumRecord& last = m_albums[a.firstAlbum + a.albums - 1];
    return last.firstTrack + last.tracks - a.entry;
}

// Retires a record but leaves its entries in place, so other numbers stay valid. Only counts are
// read, not names, so the artist's old nodes need not exist any more. The `live` test keeps an
// artist from being subtracted twice.
void LibraryIndex::Kill(std::int32_t artist)
{
    ArtistRecord& old = m_artists[static_cast<std::size_t>(artist)];
    if (!old.live)
        return;
    old.live = false;
    m_nMissing -= old.missing;
    m_nDeadEntries += EntriesOf(old);
}

// Adds the artist anew at the end and retires the record known by that name, so a changed artist
// comes after the others in results until the next Build.
void LibraryIndex::UpdateArtist(pugi::xml_node artist)
{
    if (artist.type() != pugi::node_element || !artist.attribute(kName))
        return;
    const std::string name = artist.attribute(kName).value();
    const std::int32_t added = AddArtist(artist);
    auto [at, isNew] = m_byName.emplace(name, added);
    if (!isNew) {
        Kill(at->second);
        at->second = added;
    }
    // Find indexes m_found by entry number and expects zeros, so it grows with the entries.
    m_found.resize(m_entries.size(), 0);
}

void LibraryIndex::Forget(std::string_view name)
{
    const auto at = m_byName.find(std::string(name));
    if (at == m_byName.end())
        return;
    Kill(at->second);
    m_byName.erase(at);
}

// Rebuilds the index from its live artists once more than half of the entries are dead: of 100
// entries, 50 dead ones are left alone and 51 are not. Folded keys are copied, not computed again.
// Artist numbers change, so hits from earlier searches must not be used afterwards.
void LibraryIndex::CompactIfWorthIt()
{
    if (m_nDeadEntries * 2 <= m_entries.size())
        return;
    LibraryIndex fresh;
    for (const ArtistRecord& a : m_artists) {
        if (!a.live)
            continue;
        const auto artistNo = static_cast<std::int32_t>(fresh.m_artists.size());
        const auto entryBase = static_cast<std::uint32_t>(fresh.m_entries.size());
        const std::size_t count = EntriesOf(a);
        for (std::size_t k = 0; k < count; ++k) {
            const std::uint32_t e = a.entry + static_cast<std::uint32_t>(k);
            const std::string_view key = Key(e);
            fresh.m_entries.push_back(Entry{m_entries[e].name, static_cast<std::uint32_t>(fresh.m_keys.size()),
                                            static_cast<std::uint32_t>(key.size())});
            fresh.m_keys.append(key);
            fresh.m_keys.push_back('\0');
            Owner o = m_owners[e];
            o.artist = artistNo;
            fresh.m_owners.push_back(o);
        }
        ArtistRecord b = a;
        b.entry = entryBase;
        b.firstAlbum = static_cast<std::uint32_t>(fresh.m_albums.size());
        for (std::uint32_t k = 0; k < a.albums; ++k) {
            AlbumRecord r = m_albums[a.firstAlbum + k];
            // The distance from the artist's own entry is kept: an album at 14 of an artist at 10
            // moves to 4 when the artist moves to 0.
            r.entry = r.entry - a.entry + entryBase;
            r.firstTrack = r.firstTrack - a.entry + entryBase;
            fresh.m_albums.push_back(r);
        }
        fresh.m_nMissing += a.missing;
        fresh.m_byName.emplace(std::string(m_entries[a.entry].name.value()), artistNo);
        fresh.m_artists.push_back(b);
    }
    fresh.m_found.assign(fresh.m_entries.size(), 0);
    *this = std::move(fresh);
}

// An estimate: arrays count by capacity, the name map by a fixed amount for each name.
std::size_t LibraryIndex::MemoryBytes() const
{
    return m_keys.capacity() + m_entries.capacity() * sizeof(Entry) + m_artists.capacity() * sizeof(ArtistRecord) +
           m_albums.capacity() * sizeof(AlbumRecord) + m_owners.capacity() * sizeof(Owner) +
           m_found.capacity() * sizeof(std::uint32_t) + m_byName.size() * (sizeof(std::string) + 40);
}

// The accessors from here on take numbers as Find reports them and check no range; album and track
// numbers are relative to their parents.
std::string_view LibraryIndex::ArtistName(int artist) const { return Name(m_artists[static_cast<std::size_t>(artist)].entry); }

int LibraryIndex::AlbumCount(int artist) const { return static_cast<int>(m_artists[static_cast<std::size_t>(artist)].albums); }

std::string_view LibraryIndex::AlbumTitle(int artist, int album) const
{
    return Name(m_albums[m_artists[static_cast<std::size_t>(artist)].firstAlbum + static_cast<std::uint32_t>(album)].entry);
}

int LibraryIndex::TrackCount(int artist, int album) const
{
    return static_cast<int>(m_albums[m_artists[static_cast<std::size_t>(artist)].firstAlbum + static_cast<std::uint32_t>(album)].tracks);
}

std::string_view LibraryIndex::TrackTitle(int artist, int album, int track) const
{
    // The album number is an offset from the artist's first album, the track number one from the
    // album's first track entry.
    const AlbumRecord& b = m_albums[m_artists[static_cast<std::size_t>(artist)].firstAlbum + static_cast<std::uint32_t>(album)];
    return Name(b.firstTrack + static_cast<std::uint32_t>(track));
}

// Gives the entry whose key covers offset `at`. `from` must be an existing entry that starts at or
// before `at`. With keys at 0, 5, 9, 14 and 20, from = 0 and at = 15, the steps reach lo = 3 and
// the search between 4 and 5 finds 20 too large, so the result is 3.
std::size_t LibraryIndex::EntryAt(std::size_t from, std::size_t at) const
{
    // The entries lie in order in the arena and the places found only grow: a search that
    // doubles its step from the last entry found stays among the nearby ones.
    const std::size_t size = m_entries.size();
    std::size_t lo = from, step = 1, hi = from + 1;
    while (hi < size && m_entries[hi].key <= at) {
        lo = hi;
        step *= 2;
        hi = lo + step;
    }
    hi = std::min(hi, size);
    const auto it = std::upper_bound(m_entries.begin() + static_cast<long>(lo) + 1, m_entries.begin() + static_cast<long>(hi),
                                     at, [](std::size_t offset, const Entry& e) { return offset < e.key; });
    return static_cast<std::size_t>(it - m_entries.begin()) - 1;
}

// A hit must hold at least one word in its own name; the rest may stand in its album's or
// artist's. For "red moon", artist Red is marked 1 and its album Moon 2: the album is a hit (1 | 2
// = 3), the artist alone is not, nor is a track Sun below them. The marks in m_found are shared,
// so one index must not be searched by two threads at once.
SearchResult LibraryIndex::Find(const std::vector<std::string>& words, std::size_t maxHits) const
{
    SearchResult result;
    if (words.empty() || m_entries.empty())
        return result;
    // One bit per word, three words giving 7. A shift by 32 is undefined, so a full set of 32 is
    // handled apart.
    const std::uint32_t all = words.size() >= 32 ? ~0u : (1u << words.size()) - 1;
    // The keys in pieces of about a megabyte, in library order: the search stops in the piece
    // where the matches kept run out, so a query that matches almost everything (one common
    // letter) costs what the first matches cost, not the whole library.
    constexpr std::size_t kPiece = 1 << 20;
    std::vector<std::uint32_t> touched; // every entry marked, to unmark at the end
    const std::string_view keys(m_keys);
    std::size_t pieceStart = 0, pieceEntry = 0;
    bool done = false;
    while (!done && pieceStart < keys.size() && pieceEntry < m_entries.size()) {
        // The piece ends where an entry's key ends (with its separator): no name is cut.
        std::size_t pieceEnd = keys.size(), nextEntry = m_entries.size();
        if (pieceStart + kPiece < keys.size()) {
            const std::size_t last = EntryAt(pieceEntry, pieceStart + kPiece);
            pieceEnd = m_entries[last].key + m_entries[last].keyLength + 1;
            nextEntry = last + 1;
        }
        // Cut at the end only, so offsets found in the piece are offsets in the arena as well.
        const std::string_view piece = keys.substr(0, pieceEnd);
        const std::size_t pieceTouched = touched.size();
        // Which names hold each word: one pass over the piece per word, as a plain scan does;
        // only the names that hold a word are looked at afterwards.
        for (std::size_t w = 0; w < words.size(); ++w) {
            const std::size_t runStart = touched.size();
            const std::string_view word(words[w]);
            std::size_t entry = pieceEntry;
            for (std::size_t at = FindIn(piece, word, pieceStart); at != std::string_view::npos;
                 at = FindIn(piece, word, at + 1)) {
                entry = EntryAt(entry, at);
                // An entry is listed at its first mark only, however many words it holds, so it
                // cannot become a hit twice.
                if (m_found[entry] == 0)
                    touched.push_back(static_cast<std::uint32_t>(entry));
                m_found[entry] |= 1u << w;
                // Moves to the separator, and the loop's at + 1 to the next name: one occurrence
                // per name is enough.
                at = m_entries[entry].key + m_entries[entry].keyLength; // the next name
            }
            // Each word's new entries come in library order: merged into the runs before them.
            std::inplace_merge(touched.begin() + static_cast<std::ptrdiff_t>(pieceTouched),
                               touched.begin() + static_cast<std::ptrdiff_t>(runStart), touched.end());
        }
        // Entries lie in library order: an artist, its first album, that album's tracks, ...;
        // an artist's and an album's words are marked by the time their tracks are looked at.
        for (std::size_t k = pieceTouched; k < touched.size(); ++k) {
            const std::uint32_t e = touched[k];
            const std::uint32_t mask = m_found[e];
            const Owner& o = m_owners[e];
            const ArtistRecord& artist = m_artists[static_cast<std::size_t>(o.artist)];
            // Entries of a retired artist are still in the arena and get marked like others; they
            // are dropped here.
            if (!artist.live)
                continue;
            // An artist may have begun in an earlier piece. Its marks are still there because
            // nothing is cleared between pieces.
            std::uint32_t around = m_found[artist.entry];
            if (o.album >= 0 && o.track >= 0)
                around |= m_found[m_albums[artist.firstAlbum + static_cast<std::uint32_t>(o.album)].entry];
            if ((around | mask) != all)
                continue;
            // Tested only when one more match turns up, so exactly maxHits matches are not
            // reported as truncated.
            if (result.hits.size() >= maxHits) {
                result.truncated = true;
                done = true;
                break;
            }
            result.hits.push_back({o.artist, o.album, o.track});
        }
        pieceStart = pieceEnd;
        pieceEntry = nextEntry;
    }
    // Clearing the listed entries alone spares a pass over all of m_found and leaves it zero for
    // the next search.
    for (std::uint32_t e : touched)
        m_found[e] = 0;
    return result;
}
