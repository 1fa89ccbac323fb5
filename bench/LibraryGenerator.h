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
