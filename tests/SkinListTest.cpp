// The skins chooser's list: names from file names, and the folder listing.
#include "skin/SkinList.h"
#include "tests/support/SkinTestFiles.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>

TEST(SkinList, NameIsThePartBeforeTheLastDot)
{
    // The cut is at the last dot, so a.b.ski gives a.b. A name without a dot, or with nothing
    // before it, gives no value rather than an empty name.
    struct Row { const char* file; std::optional<wxString> name; };
    const Row rows[] = {
        {"Default_Skin.ski", wxString("Default_Skin")},
        {"a.b.ski", wxString("a.b")},
        {"Sunrise.ski", wxString("Sunrise")},
        {"noext", std::nullopt},
        {".ski", std::nullopt},
    };
    for (const Row& r : rows)
        EXPECT_EQ(SkinNameFromFileName(r.file), r.name) << r.file;
    EXPECT_TRUE(IsSkinFileName("x.ski"));
    // The ending must be exactly .ski, in lower case and at the very end.
    EXPECT_FALSE(IsSkinFileName("x.skin"));
    EXPECT_FALSE(IsSkinFileName("x.ski.bak"));
    EXPECT_FALSE(IsSkinFileName("x.SKI"));
}

TEST(SkinList, ListsOnlyTheSkinFilesOfTheFolderItself)
{
    TempSkinFolder folder;
    folder.WriteFile("One.ski", "<Skin/>");
    folder.WriteFile("a.b.ski", "<Skin/>");
    folder.WriteFile("readme.txt", "x");
    folder.WriteFile("bitmap.bmp", "x");
    wxFileName::Mkdir(folder.Path() + "/sub");
    folder.WriteFile("sub/Nested.ski", "<Skin/>");
    // A folder whose name ends in .ski must not be taken for a skin.
    wxFileName::Mkdir(folder.Path() + "/Dir.ski");

    SkinListing listing = ListSkins(folder.Path());
    EXPECT_EQ(listing.error, 0);
    // The order of a folder listing is not fixed, so it is sorted before comparing. Capitals sort
    // before small letters, which puts One before a.b.
    std::sort(listing.names.begin(), listing.names.end());
    EXPECT_EQ(listing.names, (std::vector<wxString>{"One", "a.b"}));
}

TEST(SkinList, AFolderWithoutSkinsOrNoFolderIsAnError)
{
    TempSkinFolder empty;
    empty.WriteFile("readme.txt", "x");
    const SkinListing none = ListSkins(empty.Path());
    // A folder without skins reports the same error as one that does not exist.
    EXPECT_EQ(none.error, ENOENT);
    EXPECT_TRUE(none.names.empty());

    const SkinListing missing = ListSkins(empty.Path() + "/nowhere");
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_TRUE(missing.names.empty());
}
