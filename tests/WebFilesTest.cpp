// The web remote serves only ordinary visible files inside its folders: every name that could
// lead elsewhere is refused before a file is opened.
#include "server/web/WebFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using zserver::ContentTypeFor;
using zserver::ListSkinNames;
using zserver::ResolveServedFile;

namespace {
// The temporary stream closes at the end of the statement, so the text is written before the next
// step. It creates no folders, so these must exist first.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// Builds a served root with a secret and a skin beside it, outside the root, so that a wrongly
// followed path would find a real file and not merely fail as missing.
struct ServedFolder : ::testing::Test
{
    TempDir tmp;
    std::string root, outside;
    void SetUp() override
    {
        root = tmp.Path() + "/Skins";
        outside = tmp.Path() + "/secret.txt";
        ::mkdir(root.c_str(), 0755);
        ::mkdir((root + "/Default").c_str(), 0755);
        Write(root + "/Default_Skin.ski", "<Skin/>");
        Write(root + "/Default/main_bg.bmp", "BM");
        Write(root + "/.hidden.ski", "<Skin/>");
        Write(root + "/notes.txt", "x");
        Write(outside, "secret");
        Write(tmp.Path() + "/Outside.ski", "<Skin/>");
        // The links cover different escapes: a picture and a skin whose targets lie outside, and a
        // folder link to the root's parent, which makes up/secret.txt look like a plain relative
        // name. The alias leads back inside and must still work.
        ASSERT_EQ(::symlink(outside.c_str(), (root + "/link-out.bmp").c_str()), 0);
        ASSERT_EQ(::symlink((tmp.Path() + "/Outside.ski").c_str(), (root + "/Linked.ski").c_str()), 0);
        ASSERT_EQ(::symlink(tmp.Path().c_str(), (root + "/up").c_str()), 0);
        ASSERT_EQ(::symlink((root + "/Default/main_bg.bmp").c_str(), (root + "/alias.bmp").c_str()), 0);
    }
};
} // namespace

TEST_F(ServedFolder, OnlyOrdinaryFilesInsideTheFolderAreServed)
{
    // Some refused names, such as Default/../Default_Skin.ski and Default//main_bg.bmp, would
    // reach a served file if opened: the spelling itself is refused.
    struct Case
    {
        const char* name;
        bool served;
    } cases[] = {
        {"Default_Skin.ski", true},
        {"Default/main_bg.bmp", true},
        {"alias.bmp", true}, // a link that stays inside
        {"", false},
        {"/etc/passwd", false},
        {"../secret.txt", false},
        {"Default/../Default_Skin.ski", false},
        {"./Default_Skin.ski", false},
        {"Default//main_bg.bmp", false},
        {"Default/main_bg.bmp/", false},
        {"Default\\main_bg.bmp", false},
        {".hidden.ski", false},
        {"Default", false}, // a folder
        {"missing.bmp", false},
        {"link-out.bmp", false},
        {"Linked.ski", false},
        {"up/secret.txt", false},
        {"..", false},
    };
    for (const Case& c : cases) {
        std::string full;
        EXPECT_EQ(ResolveServedFile(root, c.name, full), c.served) << c.name;
        if (c.served) {
            EXPECT_FALSE(full.empty()) << c.name;
        }
    }
    std::string full;
    // The length is given because a plain literal would stop at the NUL and test the good name. It
    // counts 16 characters, the NUL and 4 more: 21.
    EXPECT_FALSE(ResolveServedFile(root, std::string("Default_Skin.ski\0.bmp", 21), full)) << "a NUL in the name";
    EXPECT_FALSE(ResolveServedFile("", "Default_Skin.ski", full));
}

TEST_F(ServedFolder, TheSkinListNamesTheSkiFilesOfTheFolderItself)
{
    // The hidden skin, the one linked from outside and the text file are left out, and the name
    // loses its extension.
    EXPECT_EQ(ListSkinNames(root), (std::vector<std::string>{"Default_Skin"}));
    EXPECT_TRUE(ListSkinNames(tmp.Path() + "/none").empty());
}

TEST(WebFiles, EachFileGoesOutWithItsMediaType)
{
    // The test creates none of these files, so the type comes from the name. The extension's case
    // does not matter, and a name without one gets the general binary type.
    EXPECT_STREQ(ContentTypeFor("/x/index.html"), "text/html; charset=utf-8");
    EXPECT_STREQ(ContentTypeFor("js/app.JS"), "text/javascript; charset=utf-8");
    EXPECT_STREQ(ContentTypeFor("manifest.webmanifest"), "application/manifest+json");
    EXPECT_STREQ(ContentTypeFor("Default/main_bg.bmp"), "image/bmp");
    EXPECT_STREQ(ContentTypeFor("ca.crt"), "application/x-x509-ca-cert");
    EXPECT_STREQ(ContentTypeFor("README"), "application/octet-stream");
}
