/*
 * Builds a made-up music library of 24 artists, each with two or three albums, from fixed word
 * tables and a generator with a fixed seed. MakeDemoLibrary fills tracks, albums and artists from
 * the inside out and hands the finished list to CServerLibrary. The generator's state runs through
 * all of it, so one draw more or less, or a table of another length, changes what follows.
 */
#include "server/DemoLibrary.h"

#include <cstdint>

namespace zserver {

namespace {
// Invented names only. No double quotes: the client puts names verbatim into its selections.
const char* const kArtists[] = {
    "Aurora Vale",          "Björn Käldström",       "Café Ñandú",         "Delia & the Drifters",
    "Élodie Marchetti",     "Fjørd Lights",          "Grünwald Quartet",   "Hana Takeda (竹田 花)",
    "Ivo Petrović",         "Jasmine <Live> Band",   "Kólga",              "Lumière Noire",
    "Mikko Järvinen",       "Nadia Oyelaran",        "Oskar Żmuda",        "Pale Harbour",
    "Quinta Ruiz",          "Rosalind O'Hare",       "Søren Hvid",         "Tomás Ó Briain",
    "Ursula Brandt Trio",   "Вера Соколова",         "Wren & Wolfe",       "Ξένια Μαρκου",
};

const char* const kAlbumWords1[] = {"Silver", "Quiet", "Northern", "Paper", "Electric", "Hollow",
                                    "Golden", "Distant", "Velvet", "Broken", "Summer", "Winter"};
const char* const kAlbumWords2[] = {"Harbours", "Signals", "Gardens", "Machines", "Rivers", "Lanterns",
                                    "Stations", "Mirrors", "Fields", "Tides", "Letters", "Engines"};
const char* const kTrackWords1[] = {"Morning", "Falling", "Slow", "Last", "Neon", "Open", "Little", "Wild",
                                    "Blue", "Late", "Secret", "Over"};
const char* const kTrackWords2[] = {"Light", "Road", "Heart", "Window", "Song", "Rain", "Dance", "Sky",
                                    "Hour", "Fire", "Shore", "Dream", "Ghost", "Train"};
const int kBitRates[] = {128, 160, 192, 256, 320};

// Takes the table's length from its type, so the draws follow when a word is added.
template <typename T, std::size_t N> constexpr std::size_t Count(const T (&)[N]) { return N; }

// A small linear congruential generator: the library must be the same at every start.
struct Lcg
{
    uint32_t state;
    uint32_t Next()
    {
        // The product wraps at 32 bits, as unsigned arithmetic allows. The lowest bits of such a
        // generator repeat after a few steps, so the result leaves out the low eight.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    }
    // Gives 0 to n - 1; n must not be 0.
    uint32_t Below(uint32_t n) { return Next() % n; }
};
} // namespace

CServerLibrary MakeDemoLibrary()
{
    Lcg rng{20260417u};
    std::vector<LibArtist> artists;
    int albumNo = 0;
    for (std::size_t i = 0; i < Count(kArtists); ++i) {
        LibArtist artist{kArtists[i], {}};
        const int albums = 2 + static_cast<int>(rng.Below(2));
        for (int a = 0; a < albums; ++a, ++albumNo) {
            LibAlbum album;
            album.title = std::string(kAlbumWords1[rng.Below(Count(kAlbumWords1))]) + " " +
                          kAlbumWords2[rng.Below(Count(kAlbumWords2))];
            // The suffix keeps an artist's titles distinct even when the same words are drawn
            // twice. It covers three albums at most; a fourth would be "III" again.
            if (a > 0)
                album.title += " " + std::string(a == 1 ? "II" : "III");
            // albumNo counts across artists, so albums 3, 7, 11 and so on are marked, whoever they
            // belong to; their tracks are filled in all the same.
            album.tracksOnRequest = albumNo % 4 == 3;
            const int tracks = 7 + static_cast<int>(rng.Below(6));
            const int bitRate = kBitRates[rng.Below(Count(kBitRates))];
            for (int t = 1; t <= tracks; ++t) {
                LibTrack track;
                track.title = std::string(kTrackWords1[rng.Below(Count(kTrackWords1))]) + " " +
                              kTrackWords2[rng.Below(Count(kTrackWords2))];
                if (t == 3)
                    track.title += " (Reprise)";
                track.trk = std::to_string(t);
                // Ranges from 95 to 424, since Below(330) ends at 329.
                track.length = 95 + static_cast<int>(rng.Below(330));
                track.bitRate = bitRate;
                track.sampleRate = 44;
                album.tracks.push_back(std::move(track));
            }
            artist.albums.push_back(std::move(album));
        }
        artists.push_back(std::move(artist));
    }
    return CServerLibrary(std::move(artists));
}

} // namespace zserver
