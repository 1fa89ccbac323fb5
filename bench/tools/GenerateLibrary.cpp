// Writes a generated library as the stand-in server's --library file:
//   zandrel-genlib realistic|uniform TRACKS FILE
// or parses FILE with pugixml alone, into a fresh document of a fresh process, and prints the
// time and the resident memory the document holds:
//   zandrel-genlib parse FILE        ->  "parse_ms N" and "document_bytes N"
#include "../LibraryGenerator.h"

#include <pugixml.hpp>

#include <chrono>
#include <fstream>
#include <sstream>

namespace {
// Takes the VmRSS line of Linux's own process status, which is in kB, and scales it to bytes:
// "VmRSS:  2048 kB" gives 2097152. Without such a line the result is 0.
long long ResidentBytes()
{
    long long kb = 0;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            kb = std::atoll(line.c_str() + 6);
    return kb * 1024;
}

int Parse(const char* file)
{
    // A file that cannot be opened leaves this empty, and pugixml then fails for want of a
    // document element, so the run ends with 1.
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    // Taken once the stream's copy is gone and while the text stays alive, so neither counts in
    // the difference. load_buffer copies its input, so document_bytes includes that copy besides
    // the nodes.
    const long long before = ResidentBytes();
    pugi::xml_document doc;
    const auto t0 = std::chrono::steady_clock::now();
    const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
    const auto t1 = std::chrono::steady_clock::now();
    if (!r) {
        std::fprintf(stderr, "%s: %s\n", file, r.description());
        return 1;
    }
    std::printf("parse_ms %lld\ndocument_bytes %lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(t1 - t0).count()),
                ResidentBytes() - before);
    return 0;
}
} // namespace

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "parse") == 0)
        return Parse(argv[2]);
    if (argc != 4 || (std::strcmp(argv[1], "realistic") != 0 && std::strcmp(argv[1], "uniform") != 0)) {
        std::fprintf(stderr, "usage: %s realistic|uniform TRACKS FILE | parse FILE\n", argv[0]);
        return 2;
    }
    const long tracks = std::atol(argv[2]);
    std::string xml;
    if (std::strcmp(argv[1], "realistic") == 0) {
        RealisticLibrary lib = GenerateRealisticLibraryXml(tracks);
        std::fprintf(stderr, "%d artists, %ld tracks, %zu bytes\n", lib.artists, lib.tracks, lib.xml.size());
        xml = std::move(lib.xml);
    } else {
        LibraryShape shape;
        // Rounds up to whole artists of 20 tracks: 41 asked for gives (41 + 19) / 20 = 3 artists,
        // reported below as 60 tracks.
        shape.artists = static_cast<int>((tracks + 19) / 20);
        xml = GenerateLibraryXml(shape);
        std::fprintf(stderr, "%d artists, %ld tracks, %zu bytes\n", shape.artists, 20L * shape.artists, xml.size());
    }
    FILE* f = std::fopen(argv[3], "wb");
    // fclose is checked too, since buffered bytes may reach the disk only there and a full disk
    // can show up that late.
    if (!f || std::fwrite(xml.data(), 1, xml.size(), f) != xml.size() || std::fclose(f) != 0) {
        std::perror(argv[3]);
        return 1;
    }
    return 0;
}
