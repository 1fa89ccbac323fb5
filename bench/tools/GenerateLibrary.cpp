// Writes a generated library as the stand-in server's --library file:
//   zandrel-genlib realistic|uniform TRACKS FILE
#include "../LibraryGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    // The count is tested first, so the mode is not read when arguments are missing. Wrong usage
    // exits with 2, a failed write with 1.
    if (argc != 4 || (std::strcmp(argv[1], "realistic") != 0 && std::strcmp(argv[1], "uniform") != 0)) {
        std::fprintf(stderr, "usage: %s realistic|uniform TRACKS FILE\n", argv[0]);
        return 2;
    }
    const long tracks = std::atol(argv[2]);
    std::string xml;
    if (std::strcmp(argv[1], "realistic") == 0) {
        RealisticLibrary lib = GenerateRealisticLibraryXml(tracks);
        // Printed before the text is moved out, while its size can still be read.
        std::fprintf(stderr, "%d artists, %ld tracks, %zu bytes\n", lib.artists, lib.tracks, lib.xml.size());
        xml = std::move(lib.xml);
    } else {
        LibraryShape shape;
        // Rounds up to whole artists of 20 tracks: 101 asked for gives 6 artists and 120 tracks.
        shape.artists = static_cast<int>((tracks + 19) / 20);
        xml = GenerateLibraryXml(shape);
        std::fprintf(stderr, "%d artists, %ld tracks, %zu bytes\n", shape.artists, 20L * shape.artists, xml.size());
    }
    FILE* f = std::fopen(argv[3], "wb");
    // fclose is part of the test because buffered bytes may reach the disk, and fail, only there.
    if (!f || std::fwrite(xml.data(), 1, xml.size(), f) != xml.size() || std::fclose(f) != 0) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
