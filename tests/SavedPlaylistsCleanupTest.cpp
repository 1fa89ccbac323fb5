// A start removes the temporary files that a killed save left in the playlists folder, and
// nothing else: not the playlists, not names that only look alike, never through a link.
#include "server/CSavedPlaylists.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using zserver::CSavedPlaylists;
namespace fs = std::filesystem;

// The unnamed stream is destroyed at the end of the statement, so the file is flushed and closed
// before a later scan sees it. An empty text still creates the file.
void Plant(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(SavedPlaylistsCleanup, KnowsItsOwnTemporaryNames)
{
    // The accepted form is a leading dot, "playlist-", a number that is not 0, ".xml." and exactly
    // six letters or digits. Most rejected names break one part of it: "AbC12" has five
    // characters, "AbC1234" seven, and "AbC-23" has six but one is a hyphen.
    const std::pair<const char*, bool> cases[] = {
        {".playlist-1.xml.AbC123", true},    {".playlist-37.xml.zzzzzz", true}, {".playlist-1.xml.AbC12", false},
        {".playlist-1.xml.AbC1234", false},  {".playlist-1.xml.AbC-23", false}, {"playlist-1.xml.AbC123", false},
        {".playlist-0.xml.AbC123", false},   {".playlist-x.xml.AbC123", false}, {".notes.xml.AbC123", false},
        {".playlist-1.xmlXAbC123", false},   {"..playlist-1.xml.AbC123", false}, {".playlist-1.xml", false},
        {"", false},
    };
    for (const auto& [name, ours] : cases)
        EXPECT_EQ(CSavedPlaylists::IsTempFileName(name), ours) << name;
}

TEST(SavedPlaylistsCleanup, RemovesOnlyStaleTemporaryFilesAndNeverFollowsALink)
{
    TempDir dir;
    TempDir outside;
    Plant(dir / "playlist-3.xml", "<Playlist title=\"Kept\" id=\"3\"><Item title=\"a\"/></Playlist>");
    Plant(dir / ".playlist-3.xml.AbC123", "<Playlist title=\"half");
    // Empty, and with no playlist-4.xml beside it: removal depends on neither the content nor a
    // matching playlist.
    Plant(dir / ".playlist-4.xml.zzzzzz", "");
    Plant(dir / ".playlist-3.xml.AbC12", "not of our pattern");
    Plant(dir / ".notes.xml.AbC123", "not ours");
    Plant(outside / "precious.txt", "must stay");
    // "Link01" and "Dir001" both fit the six-character ending, so the name check alone would
    // accept these two entries; only their file type spares them.
    fs::create_symlink(outside / "precious.txt", dir / ".playlist-5.xml.Link01");
    fs::create_directory(dir / ".playlist-6.xml.Dir001");

    CSavedPlaylists saved;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_TRUE(saved.OpenFolder(dir.Path(), error, warnings)) << error;

    EXPECT_FALSE(fs::exists(dir / ".playlist-3.xml.AbC123"));
    EXPECT_FALSE(fs::exists(dir / ".playlist-4.xml.zzzzzz"));
    EXPECT_TRUE(fs::exists(dir / ".playlist-3.xml.AbC12"));
    EXPECT_TRUE(fs::exists(dir / ".notes.xml.AbC123"));
    EXPECT_TRUE(fs::is_symlink(dir / ".playlist-5.xml.Link01")) << "a link is left alone";
    EXPECT_TRUE(fs::exists(outside / "precious.txt"));
    EXPECT_TRUE(fs::is_directory(dir / ".playlist-6.xml.Dir001"));
    EXPECT_EQ(saved.Count(), 1u) << "the playlist itself stays";
    // Both removals are reported in a single warning that carries the count.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("removed 2 temporary files"), std::string::npos) << warnings[0];

    // A second start finds nothing more to do; a save afterwards works as before.
    warnings.clear();
    // The link and the directory are still there with matching names, so an empty list also shows
    // that skipped entries raise no warning.
    CSavedPlaylists again;
    ASSERT_TRUE(again.OpenFolder(dir.Path(), error, warnings)) << error;
    EXPECT_TRUE(warnings.empty());
    const CSavedPlaylists::SaveResult result = again.Save("New", {{"t", "a", "b"}});
    EXPECT_TRUE(result.ok) << result.error;
    // is_regular_file() follows links, and the planted link leads to a regular file, so without
    // the is_symlink() test it would be taken for a leftover.
    for (const fs::directory_entry& e : fs::directory_iterator(dir.Path()))
        EXPECT_FALSE(CSavedPlaylists::IsTempFileName(e.path().filename().string()) && !e.is_symlink() && e.is_regular_file())
            << e.path() << " left by a save";
}

} // namespace
