#include "LibraryGenerator.h"

#include <cstdio>

namespace {
// A small linear congruential generator: fixed, so the texts never change between runs.
class Rng
{
public:
    explicit Rng(std::uint32_t seed) : m_state(seed * 2654435761u + 1) {}
    std::uint32_t Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return m_state >> 8;
    }
    std::uint32_t Below(std::uint32_t n) { return Next() % n; }

private:
    std::uint32_t m_state;
};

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
    Rng rng(static_cast<std::uint32_t>(index) + 1000);
    return Words(rng, 2) + " " + std::to_string(index);
}

std::string AlbumTitle(int artist, int album)
{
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
        AppendEscaped(out, Words(rng, 2 + static_cast<int>(rng.Below(3))));
        out += "\" trk=\"";
        out += std::to_string(t + 1);
        out += "\"/>";
    }
    out += "</Album>";
}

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
    out.reserve(static_cast<size_t>(shape.artists) * shape.albumsPerArtist * shape.tracksPerAlbum * 48);
    out += "<ZandrelMedia id=\"lib-" + std::to_string(shape.seed) + "\"><Playlists>";
    for (int p = 0; p < shape.playlists; ++p) {
        out += "<Playlist title=\"";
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
        if (i % 2 == 0) {
            // an artist of the library, spread over it: one album replaced, one added
            int a = static_cast<int>((static_cast<long long>(i) * library.artists / artists)) % library.artists;
            OpenArtist(out, ArtistName(a));
            AppendAlbum(out, rng, AlbumTitle(a, 0), library.tracksPerAlbum);
            AppendAlbum(out, rng, AlbumTitle(a, library.albumsPerArtist + 1), library.tracksPerAlbum);
        } else {
            OpenArtist(out, ArtistName(library.artists + i));
            for (int b = 0; b < library.albumsPerArtist; ++b)
                AppendAlbum(out, rng, AlbumTitle(library.artists + i, b), library.tracksPerAlbum);
        }
        out += "</Artist>";
    }
    out += "</Music><Playlists><Playlist title=\"New &amp; \xC3\xA9tendu\" id=\"900\"/></Playlists></ZandrelMedia>";
    return out;
}
