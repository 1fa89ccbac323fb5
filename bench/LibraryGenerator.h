// Deterministic synthetic libraries and updates for the benchmarks: the same shape and the same
// bytes on every run for the same parameters. Names mix non-ASCII letters, ampersands and
// quotes, so the texts carry escapes the way the server's do.
#pragma once

#include <cstdint>
#include <string>

struct LibraryShape
{
    int artists = 5000;
    int albumsPerArtist = 2;
    int tracksPerAlbum = 10;
    int playlists = 20;
    std::uint32_t seed = 1;
};

// The whole library as UTF-8: <ZandrelMedia id=".."><Playlists>..</Playlists><Music>..</Music>.
std::string GenerateLibraryXml(const LibraryShape& shape);

// An update of `artists` artists for a library generated with `library`: every second one is an
// artist the library has (one album replaced, one new album), the others are new artists.
std::string GenerateUpdateXml(const LibraryShape& library, int artists, std::uint32_t seed = 7);

// A library shaped as real ones are: 1 to 40 albums per artist, 1 to 30 tracks per album,
// names in Latin, Cyrillic, Greek, Arabic and CJK scripts, some with emoji; artists are added
// until the library has at least `tracks` tracks. The same bytes for the same arguments.
struct RealisticLibrary
{
    std::string xml;
    int artists = 0;
    long tracks = 0;
};
RealisticLibrary GenerateRealisticLibraryXml(long tracks, std::uint32_t seed = 20240601);

// An update of `artists` artists for a realistic library of `libraryArtists` artists: every
// second one is an artist the library has (one album replaced, one added), the others new.
std::string GenerateRealisticUpdateXml(int libraryArtists, int artists, std::uint32_t seed = 11);
