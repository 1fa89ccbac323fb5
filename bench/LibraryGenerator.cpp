/*
 * Builds XML texts of music libraries, and of updates to them, by appending to one string while
 * seeded generators pick words from fixed tables. There are two families: a uniform one, with
 * fixed counts per artist and album, and a realistic one, with random counts and several scripts.
 * In both, an artist's name comes from a generator seeded by the artist's index, so an update can
 * rebuild the name of a library artist without generating the library. Every name is a sequence of
 * draws, so adding, dropping or reordering a draw changes all that follows from the same
 * generator.
 */
#include "LibraryGenerator.h"

#include <algorithm>
#include <cmath>

#include <cstdio>

namespace {
// A small linear congruential generator: fixed, so the texts never change between runs.
class Rng
{
public:
    explicit Rng(std::uint32_t seed) : m_state(seed * 2654435761u + 1) {}
    std::uint32_t Next()
    {
        // Arithmetic wraps modulo 2^32. The multiplier and the increment are both odd, so the
        // lowest bit merely alternates; the shift drops the eight weakest bits and leaves values
        // from 0 to 16777215.
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    // n must not be zero, and a range above 2^24 would never be filled.
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }

private:
    std::uint32_t m_state;
};

// The table's order and length are part of the output, since words are picked by index. One
// literal is split in two because a hex escape takes every hex digit after it, and the letter "a"
// would be read as part of the byte.
const char* const kWords[] = {
    "Blue",   "Night",  "Caf\xC3\xA9",       "M\xC3\xB6tley",   "Sigur",  "R\xC3\xB3s",  "Stone",   "River",
    "Rock & Roll",      "\xC3\x91" "and\xC3\xBA", "\"Live\"",        "Fire",   "Dream",       "Jazz",    "Z\xC3\xBCrich",
    "Ocean",  "Light",  "Ella",              "Fran\xC3\xA7oise", "Heart",  "Ghost",       "Summer",  "Road",
    "\xCE\x9A\xCF\x8C\xCF\x83\xCE\xBC\xCE\xBF\xCF\x82", "Echo", "Velvet", "Gold", "Smith & Sons", "Moon", "Paper"};
constexpr unsigned kWordCount = sizeof(kWords) / sizeof(kWords[0]);

// Appends `text` as an attribute value, escaped as XML requires.
void AppendEscaped(std::string& out, const std::string& text)
{
    for (char c : text) {
        // Looking at single bytes is enough for UTF-8: all bytes of a multibyte character are 0x80
        // or above, so none can match these cases. The apostrophe and ">" may stand as they are
        // inside a double-quoted value.
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

std::string Words(Rng& rng, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) {
        if (i)
            s += ' ';
        s += kWords[rng.Below(kWordCount)];
    }
    return s;
}

std::string ArtistName(int index)
{
    // A generator of its own makes the name depend on the index alone. The index at the end keeps
    // names distinct when two artists draw the same words.
    Rng rng(static_cast<std::uint32_t>(index) + 1000);
    return Words(rng, 2) + " " + std::to_string(index);
}

std::string AlbumTitle(int artist, int album)
{
    // Seeds can coincide, as for artist 0, album 31 and artist 1, album 0, which then share their
    // words; the numbers 32 and 1 still tell them apart. Within one artist the number alone makes
    // each title unique.
    Rng rng(static_cast<std::uint32_t>(artist * 31 + album) + 5000);
    return Words(rng, 2) + " " + std::to_string(album + 1);
}

void AppendAlbum(std::string& out, Rng& rng, const std::string& title, int tracks)
{
    out += "<Album title=\"";
    AppendEscaped(out, title);
    out += "\">";
    for (int t = 0; t < tracks; ++t) {
        out += "<Track title=\"";
        // The length, 2 to 4 words, is drawn before the words themselves.
        AppendEscaped(out, Words(rng, 2 + static_cast<int>(rng.Below(3))));
        out += "\" trk=\"";
        out += std::to_string(t + 1);
        out += "\"/>";
    }
    out += "</Album>";
}

// Declared early because the word tables it needs come further down; both unnamed namespaces are
// the same one within a source file.
std::string RealisticName(Rng& rng);

// An album whose track titles are realistic names.
void AppendAlbumWith(std::string& out, Rng& rng, const std::string& title, int tracks)
{
    out += "<Album title=\"";
    AppendEscaped(out, title);
    out += "\">";
    for (int t = 0; t < tracks; ++t) {
        out += "<Track title=\"";
        AppendEscaped(out, RealisticName(rng));
        out += "\" trk=\"";
        out += std::to_string(t + 1);
        out += "\"/>";
    }
    out += "</Album>";
}

// Leaves the element open: the caller appends the albums and then the closing tag.
void OpenArtist(std::string& out, const std::string& name)
{
    out += "<Artist name=\"";
    AppendEscaped(out, name);
    out += "\">";
}
} // namespace

std::string GenerateLibraryXml(const LibraryShape& shape)
{
    Rng rng(shape.seed);
    std::string out;
    // The cast comes first so that the whole product is computed as size_t, not int. 48 bytes per
    // track is only an estimate; the string still grows if it is too low.
    out.reserve(static_cast<size_t>(shape.artists) * shape.albumsPerArtist * shape.tracksPerAlbum * 48);
    out += "<ZandrelMedia id=\"lib-" + std::to_string(shape.seed) + "\"><Playlists>";
    for (int p = 0; p < shape.playlists; ++p) {
        out += "<Playlist title=\"";
        // Playlist and track titles share this generator, so another number of playlists changes
        // the track titles too, but no artist name or album title.
        AppendEscaped(out, Words(rng, 2));
        out += "\" id=\"" + std::to_string(p + 1) + "\"/>";
    }
    out += "</Playlists><Music>";
    for (int a = 0; a < shape.artists; ++a) {
        OpenArtist(out, ArtistName(a));
        for (int b = 0; b < shape.albumsPerArtist; ++b)
            AppendAlbum(out, rng, AlbumTitle(a, b), shape.tracksPerAlbum);
        out += "</Artist>";
    }
    out += "</Music></ZandrelMedia>";
    return out;
}

std::string GenerateUpdateXml(const LibraryShape& library, int artists, std::uint32_t seed)
{
    Rng rng(seed);
    std::string out = "<ZandrelMedia><Music>";
    for (int i = 0; i < artists; ++i) {
        // Even turns take library artists at equal steps: with 5000 artists and an update of 500,
        // turn 2 gives 2 * 5000 / 500 = 20. The library needs at least one artist, and one with
        // fewer than half the update's artists gets some of them twice.
        if (i % 2 == 0) {
            // an artist of the library, spread over it: one album replaced, one added
            int a = static_cast<int>((static_cast<long long>(i) * library.artists / artists)) % library.artists;
            OpenArtist(out, ArtistName(a));
            // Same title as the library's first album, but tracks drawn from the update's seed.
            // With 2 albums per artist the next call gives a title ending in 4, while the
            // library's end in 1 and 2.
            AppendAlbum(out, rng, AlbumTitle(a, 0), library.tracksPerAlbum);
            AppendAlbum(out, rng, AlbumTitle(a, library.albumsPerArtist + 1), library.tracksPerAlbum);
        } else {
            // Indexes from library.artists upwards are not used by the library, so these names are
            // new to it.
            OpenArtist(out, ArtistName(library.artists + i));
            for (int b = 0; b < library.albumsPerArtist; ++b)
                AppendAlbum(out, rng, AlbumTitle(library.artists + i, b), library.tracksPerAlbum);
        }
        out += "</Artist>";
    }
    out += "</Music><Playlists><Playlist title=\"New &amp; \xC3\xA9tendu\" id=\"900\"/></Playlists></ZandrelMedia>";
    return out;
}

namespace {
// Words of each script, as UTF-8. The mix of lengths and scripts follows what music libraries
// hold: mostly Latin, a good share of other scripts, emoji now and then.
const char* const kLatin[] = {"Love", "Night", "Caf\xC3\xA9", "Stra\xC3\x9F" "e", "Dream", "Fire", "Blue",
                              "Sigur", "R\xC3\xB3s", "Heart", "River", "Road", "Gold", "Summer", "Echo",
                              "Velvet", "Ghost", "M\xC3\xB6tley", "Na\xC3\xAFve", "Rock & Roll"};
const char* const kCyrillic[] = {"\xD0\x9B\xD1\x8E\xD0\xB1\xD0\xBE\xD0\xB2\xD1\x8C", "\xD0\x9D\xD0\xBE\xD1\x87\xD1\x8C",
                                 "\xD0\x97\xD0\xB2\xD0\xB5\xD0\xB7\xD0\xB4\xD0\xB0", "\xD0\x93\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB4",
                                 "\xD0\x9C\xD0\xBE\xD1\x80\xD0\xB5"};
const char* const kGreek[] = {"\xCE\x91\xCE\xB3\xCE\xAC\xCF\x80\xCE\xB7", "\xCE\x9D\xCF\x8D\xCF\x87\xCF\x84\xCE\xB1",
                              "\xCE\x98\xCE\xAC\xCE\xBB\xCE\xB1\xCF\x83\xCF\x83\xCE\xB1"};
const char* const kArabic[] = {"\xD8\xAD\xD8\xA8", "\xD9\x84\xD9\x8A\xD9\x84", "\xD9\x82\xD9\x85\xD8\xB1",
                               "\xD8\xA8\xD8\xAD\xD8\xB1"};
const char* const kCjk[] = {"\xE6\x84\x9B", "\xE5\xA4\x9C", "\xE6\x98\x9F\xE7\xA9\xBA", "\xE6\x9D\xB1\xE4\xBA\xAC",
                            "\xE6\xB5\xB7", "\xE5\xBF\x83", "\xE3\x81\x95\xE3\x81\x8F\xE3\x82\x89",
                            "\xEC\x82\xAC\xEB\x9E\x91"};
const char* const kEmoji[] = {"\xF0\x9F\x8E\xB5", "\xE2\x9D\xA4\xEF\xB8\x8F", "\xF0\x9F\x94\xA5", "\xE2\x9C\xA8"};

// Taking the array by reference lets the compiler deduce its length. Each pick costs one draw,
// whatever the table.
template <std::size_t N>
const char* Pick(Rng& rng, const char* const (&words)[N])
{
    return words[rng.Below(N)];
}

// Three to seven words of one script (chosen per name), now and then an emoji: a 1M-track library
// comes near 65 MB of UTF-8, as a real one of that size.
std::string RealisticName(Rng& rng)
{
    // Read as a percentage: 55 Latin, 13 Cyrillic, 7 Greek, 7 Arabic and the remaining 18 CJK.
    const unsigned script = rng.Below(100);
    const int words = 3 + static_cast<int>(rng.Below(5));
    std::string s;
    for (int i = 0; i < words; ++i) {
        if (i)
            s += ' ';
        if (script < 55)
            s += Pick(rng, kLatin);
        else if (script < 68)
            s += Pick(rng, kCyrillic);
        else if (script < 75)
            s += Pick(rng, kGreek);
        else if (script < 82)
            s += Pick(rng, kArabic);
        else
            s += Pick(rng, kCjk);
    }
    if (rng.Below(20) == 0)
        s += std::string(" ") + Pick(rng, kEmoji);
    return s;
}

void AppendRealisticArtist(std::string& out, Rng& rng, int index, int albums, long& tracks)
{
    // The name must stay the first thing drawn from rng: GenerateRealisticUpdateXml repeats just
    // this step to get the same name.
    OpenArtist(out, RealisticName(rng) + " " + std::to_string(index));
    for (int b = 0; b < albums; ++b) {
        const int count = 1 + static_cast<int>(rng.Below(30));
        AppendAlbumWith(out, rng, RealisticName(rng) + " " + std::to_string(b + 1), count);
        // Adds to the caller's total, which is what ends the loop in GenerateRealisticLibraryXml.
        tracks += count;
    }
    out += "</Artist>";
}
} // namespace

RealisticLibrary GenerateRealisticLibraryXml(long tracks, std::uint32_t seed)
{
    Rng rng(seed);
    RealisticLibrary lib;
    lib.xml.reserve(static_cast<std::size_t>(tracks) * 60);
    lib.xml += "<ZandrelMedia id=\"real-" + std::to_string(seed) + "\"><Playlists>";
    for (int p = 0; p < 40; ++p) {
        lib.xml += "<Playlist title=\"";
        AppendEscaped(lib.xml, RealisticName(rng));
        lib.xml += "\" id=\"" + std::to_string(p + 1) + "\"/>";
    }
    lib.xml += "</Playlists><Music>";
    // Checked between artists only, so the last artist is always complete and the total may pass
    // the number asked for.
    while (lib.tracks < tracks) {
        // Few artists have many albums: about two on average, now and then up to 40 (a 1M-track
        // library has near 30,000 artists and 65,000 albums, as a real one of that size).
        const double u = (rng.Below(1000000) + 1) / 1000001.0;
        // u lies strictly between 0 and 1, which keeps the logarithm finite and its negative above
        // zero. A u of about 0.5 gives 0.69 * 1.6 = 1.1, cut to 1, so 2 albums; a u near 1 gives 1
        // album.
        const int albums = std::min(40, 1 + static_cast<int>(-std::log(u) * 1.6));
        Rng artistRng(seed * 7919u + static_cast<std::uint32_t>(lib.artists));
        AppendRealisticArtist(lib.xml, artistRng, lib.artists, albums, lib.tracks);
        ++lib.artists;
    }
    lib.xml += "</Music></ZandrelMedia>";
    return lib;
}

std::string GenerateRealisticUpdateXml(int libraryArtists, int artists, std::uint32_t seed)
{
    Rng rng(seed);
    std::string out = "<ZandrelMedia><Music>";
    long tracks = 0;
    for (int i = 0; i < artists; ++i) {
        if (i % 2 == 0) {
            // an artist of the library, spread over it: its name as the library has it
            const int a = static_cast<int>(static_cast<long long>(i) * libraryArtists / artists) % libraryArtists;
            // Must match the artist seed in GenerateRealisticLibraryXml, with 20240601 as the
            // library's seed, the default there. For a library made with another seed these names
            // would not be the ones it holds.
            Rng artistRng(20240601u * 7919u + static_cast<std::uint32_t>(a));
            OpenArtist(out, RealisticName(artistRng) + " " + std::to_string(a));
            AppendAlbumWith(out, rng, RealisticName(artistRng) + " 1", 1 + static_cast<int>(rng.Below(30)));
            AppendAlbumWith(out, rng, RealisticName(rng) + " new", 1 + static_cast<int>(rng.Below(30)));
            out += "</Artist>";
        } else {
            // A new artist with 1 to 5 albums, drawn from the update's own generator and numbered
            // past the library's last index.
            AppendRealisticArtist(out, rng, libraryArtists + i, 1 + static_cast<int>(rng.Below(5)), tracks);
        }
    }
    // The title is written already escaped, as it does not pass through AppendEscaped. Library
    // playlists are numbered from 1 to 40, so id 900 is a new one.
    out += "</Music><Playlists><Playlist title=\"New &amp; \xC3\xA9tendu\" id=\"900\"/></Playlists></ZandrelMedia>";
    return out;
}
