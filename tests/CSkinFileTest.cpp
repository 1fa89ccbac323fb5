// Loading a skin file, looking elements up, and where its bitmaps are taken from.
#include "skin/CSkinFile.h"
#include "base/ProgramFiles.h"
#include "skin/SkinPaths.h"

#include "base/MessageBox.h"
#include "tests/support/SkinTestFiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Skins are loaded from a temporary folder or straight from text, then elements are looked up by
// name into a caller's record and compared field by field. The fixture takes over the program's
// message boxes for the length of a test, so that failed loads can be checked by the texts they
// show. Lookups depend on the last load, which replaces the whole skin even when it fails, and
// they write only the fields whose attributes are present. Separate tests cover how bitmap paths
// are joined and where the skin folder lies.
class SkinFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Records each box and answers OK at once, so no test stops at a window waiting for a
        // user.
        SetMessageBoxHandler([this](const wxString& text, long style) {
            m_boxes.push_back(text);
            m_styles.push_back(style);
            return wxOK;
        });
    }
    // The handler holds a pointer to this fixture, which is destroyed after the test, so it must
    // not stay installed.
    void TearDown() override { SetMessageBoxHandler({}); }

    TempSkinFolder m_folder;
    CSkinFile m_skin;
    std::vector<wxString> m_boxes;
    std::vector<long> m_styles;
};
} // namespace

TEST_F(SkinFileTest, LooksUpTheFirstDirectChildOfTheRootByName)
{
    ASSERT_TRUE(m_skin.LoadSkinText(m_folder.Path(),
        "<Look>"
        "  <Play_Btn file='a.bmp' trackFile='t.bmp' thumbFile='th.bmp' x='5' y='-3' width='w'"
        "            height='20' color_txt='255,128,0' color_back='1,2,3'>ignored text<x/></Play_Btn>"
        "  <Play_Btn file='second.bmp' x='99'/>"
        "  <Group><Stop_Btn file='deep.bmp'/></Group>"
        "</Look>"));
    SkinElement e;
    // Two children have this name; x is 5 and not 99 because the first one wins.
    ASSERT_TRUE(m_skin.FindSkinElement("Play_Btn", e));
    EXPECT_EQ(e.file, "t.bmp"); // "trackFile" is read after "file"
    EXPECT_EQ(e.thumbFile, "th.bmp");
    EXPECT_EQ(e.x, 5);
    EXPECT_EQ(e.y, -3);
    // A value that is not a number reads as 0; it does not count as a missing attribute.
    EXPECT_EQ(e.width, 0);
    EXPECT_EQ(e.height, 20);
    // Colours are packed with red in the lowest byte: 255,128,0 is FF, 80 and 00 from the bottom
    // up, giving 0x000080FF.
    EXPECT_EQ(e.color_txt, 0x000080FFu);
    EXPECT_EQ(e.color_back, 0x00030201u);

    SkinElement deep;
    EXPECT_FALSE(m_skin.FindSkinElement("Stop_Btn", deep)); // a grandchild is not an element
    EXPECT_FALSE(m_skin.FindSkinElement("play_btn", deep)); // names are case-sensitive
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SkinFileTest, KeepsWhatTheRecordHeldForMissingAttributesAndElements)
{
    ASSERT_TRUE(m_skin.LoadSkinText(m_folder.Path(), "<Skin><Banner x='7'/></Skin>"));
    // Each field starts with a value of its own, so one that was overwritten or mixed up with
    // another would show.
    SkinElement e{1, 2, "keep.bmp", "thumb.bmp", 3, 4, 5, 6};
    ASSERT_TRUE(m_skin.FindSkinElement("Banner", e));
    EXPECT_EQ(e.x, 7);
    EXPECT_EQ(e.y, 2);
    EXPECT_EQ(e.file, "keep.bmp");
    EXPECT_EQ(e.color_back, 6u);
    SkinElement untouched{1, 2, "keep.bmp", "thumb.bmp", 3, 4, 5, 6};
    // A failed lookup leaves the record alone, so a caller can fill in defaults first and keep
    // them.
    EXPECT_FALSE(m_skin.FindSkinElement("Missing", untouched));
    EXPECT_EQ(untouched.height, 4);
    EXPECT_EQ(untouched.thumbFile, "thumb.bmp");
}

TEST_F(SkinFileTest, TakesTheTwoRowHeightsAtEveryLoad)
{
    m_folder.WriteFile("Tall.ski", "<Skin><Main_BackGrnd height='96' file='m.bmp'/>"
                                   "<Eq_BackGrnd height='74'/></Skin>");
    ASSERT_TRUE(m_skin.LoadSkin(m_folder.Path(), "Tall"));
    EXPECT_EQ(m_skin.GetMainHeight(), 96);
    EXPECT_EQ(m_skin.GetEqHeight(), 74);
    m_folder.WriteFile("Flat.ski", "<Skin><Eq_BackGrnd height='30'/></Skin>");
    ASSERT_TRUE(m_skin.LoadSkin(m_folder.Path(), "Flat"));
    // This skin has no Main_BackGrnd, so the height returns to 0 instead of keeping the 96 of the
    // skin before it.
    EXPECT_EQ(m_skin.GetMainHeight(), 0);
    EXPECT_EQ(m_skin.GetEqHeight(), 30);
}

TEST_F(SkinFileTest, ABrokenFileFallsBackToTheEmptySkin)
{
    m_folder.WriteFile("Good.ski", "<Skin><Main_BackGrnd height='96'/></Skin>");
    ASSERT_TRUE(m_skin.LoadSkin(m_folder.Path(), "Good"));
    // The inner element is never closed, so the file opens but does not parse.
    m_folder.WriteFile("Broken.ski", "<Skin><Main_BackGrnd height='96'></Skin>");
    EXPECT_FALSE(m_skin.LoadSkin(m_folder.Path(), "Broken"));
    ASSERT_EQ(m_boxes, std::vector<wxString>{"Error loading Skin file"});
    EXPECT_TRUE(m_styles[0] & wxICON_ERROR);
    SkinElement e;
    // The good skin loaded earlier is gone too. An empty document takes its place, so lookups
    // simply find nothing.
    EXPECT_FALSE(m_skin.FindSkinElement("Main_BackGrnd", e));
    EXPECT_EQ(m_skin.GetMainHeight(), 0);
    EXPECT_TRUE(m_skin.HasDocument());
}

TEST_F(SkinFileTest, AMissingFileShowsBothMessages)
{
    EXPECT_FALSE(m_skin.LoadSkin(m_folder.Path(), "Nowhere"));
    // A file that cannot be opened reports that first and then the general failure; a file that
    // opens but does not parse shows only the second text.
    EXPECT_EQ(m_boxes, (std::vector<wxString>{"Error Opening XML Data file", "Error loading Skin file"}));
    EXPECT_EQ(m_skin.GetEqHeight(), 0);
}

TEST_F(SkinFileTest, ReadsUtf8AndFallsBackToWindows1252)
{
    m_folder.WriteFile("U.ski", "<Skin><Banner file='caf\xC3\xA9.bmp'/></Skin>");
    ASSERT_TRUE(m_skin.LoadSkin(m_folder.Path(), "U"));
    SkinElement e;
    m_skin.FindSkinElement("Banner", e);
    EXPECT_EQ(e.file, wxString::FromUTF8("caf\xC3\xA9.bmp"));
    // E9 opens a three-byte UTF-8 sequence but only one continuation byte follows, so the file is
    // not UTF-8. In Windows-1252, E9 is an accented e and 80 is the euro sign, which Latin-1 does
    // not have.
    m_folder.WriteFile("W.ski", "<Skin><Banner file='caf\xE9\x80.bmp'/></Skin>");
    ASSERT_TRUE(m_skin.LoadSkin(m_folder.Path(), "W"));
    m_skin.FindSkinElement("Banner", e);
    EXPECT_EQ(e.file, wxString::FromUTF8("caf\xC3\xA9\xE2\x82\xAC.bmp"));
}

TEST(SkinBitmapPath, IsTheSkinFolderFollowedByTheTextAsWritten)
{
    struct Case { const char* folder; const char* text; const char* expected; };
    const Case cases[] = {
        {"/s/Skins", "main.bmp", "/s/Skins/main.bmp"},
        {"/s/Skins/", "main.bmp", "/s/Skins/main.bmp"},
        {"/s/Skins", "Dark\\btn.bmp", "/s/Skins/Dark/btn.bmp"},
        {"/s/Skins", "a/b/c.bmp", "/s/Skins/a/b/c.bmp"},
        // Skins share bitmaps beside the skin folder.
        {"/s/Skins", "..\\Common\\play.bmp", "/s/Skins/../Common/play.bmp"},
        {"/s/Skins", "sub/../x.bmp", "/s/Skins/sub/../x.bmp"},
        // A leading separator or a drive letter is still text after the folder.
        {"/s/Skins", "\\Windows\\x.bmp", "/s/Skins//Windows/x.bmp"},
        {"/s/Skins", "C:\\x.bmp", "/s/Skins/C:/x.bmp"},
        {"/s/Skins", "", ""},
    };
    // Backslashes become slashes, and one slash is put in unless the folder already ends with one.
    // Nothing is resolved or shortened, so ".." stays and a leading separator gives two slashes.
    // An empty text gives an empty path, not the folder.
    for (const Case& c : cases)
        EXPECT_EQ(SkinBitmapPath(c.folder, c.text), c.expected) << c.text;
}

TEST(SkinFolder, IsTheSkinsFolderBesideTheProgram)
{
    EXPECT_EQ(GetProgramDir(), ZANDREL_BIN_DIR);
    // The compiler joins the two literals, so the macro must be a quoted string.
    EXPECT_EQ(GetSkinFolder(), ZANDREL_BIN_DIR "/Skins");
    CSkinFile skin;
    EXPECT_TRUE(skin.LoadSkin(GetSkinFolder(), "Default_Skin")); // the build copies the skins
    // The empty skin reports 0, so a positive height shows that real contents were read.
    EXPECT_GT(skin.GetMainHeight(), 0);
}

TEST_F(SkinFileTest, TextBeyondUnicodeBecomesTheReplacementCharacter)
{
    // A character reference beyond U+10FFFF in an attribute, and a text that already holds such
    // a character (a decoder of old five-byte forms makes them): each becomes U+FFFD, and the
    // text converts back to UTF-8 wherever it goes (a bitmap's path, a file name).
    const wxString replacement = wxString::FromUTF8("\xEF\xBF\xBD");
    ASSERT_TRUE(m_skin.LoadSkinText(m_folder.Path(), "<Skin><Banner file='a&#x110000;b.bmp' thumbFile='&#xD800;'/></Skin>"));
    SkinElement e;
    ASSERT_TRUE(m_skin.FindSkinElement("Banner", e));
    // Written as F4 90 80 80: F4 cannot go on with 90, and no continuation byte begins one.
    EXPECT_EQ(e.file, "a" + replacement + replacement + replacement + replacement + "b.bmp");
    EXPECT_FALSE(m_skin.BitmapPath(e.file).utf8_string().empty());
    wxString beyond = "<Skin><Banner file='x";
    // Put into the text as a single character, which no character reference in the XML has to
    // produce.
    beyond += wxUniChar(0x200000u);
    beyond += ".bmp'/></Skin>";
    ASSERT_TRUE(m_skin.LoadSkinText(m_folder.Path(), beyond));
    // Lookups keep old values for missing attributes, so the record is cleared to rule out the
    // file name found before.
    e.Reset();
    ASSERT_TRUE(m_skin.FindSkinElement("Banner", e));
    // One replacement here, against four above: the character is replaced as a whole, while the
    // reference was replaced byte by byte.
    EXPECT_EQ(e.file, "x" + replacement + ".bmp");
    EXPECT_TRUE(m_boxes.empty());
}
