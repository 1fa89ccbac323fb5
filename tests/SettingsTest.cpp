// The settings store: names, types and defaults of every setting, garbage in the file, and
// failures to write that lose nothing and are reported once.
#include "app/CSettingsStore.h"
#include "app/CZandrelApp.h"
#include "app/SettingNames.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct SettingRow
{
    const char* section;
    const char* name;
    bool isInt;
    int intDefault;
    const char* textDefault;
};

// Every value of the table with its default, as the program's readers pass them.
const SettingRow kTable[] = {
    {"Cnct", "server", false, 0, "desktop"},
    {"Cnct", "port", true, 706, nullptr},
    {"Cnct", "AutoConn", true, 1, nullptr},
    {"Cnct", "MRU1", false, 0, "desktop"},
    {"Cnct", "MRU2", false, 0, "mediapc.local"},
    {"Cnct", "MRU3", false, 0, "192.168.0.2"},
    {"Cnct", "MRU4", false, 0, ""},
    {"Misc", "Skin", false, 0, "Default_Skin"},
    {"Btns", "btn1", true, 0, nullptr},
    {"Btns", "btn2", true, 0, nullptr},
    {"Btns", "btn3", true, 0, nullptr},
    {"Btns", "btn4", true, 0, nullptr},
    {"Btns", "btnUp", true, 8, nullptr},
    {"Btns", "btnDwn", true, 9, nullptr},
    {"Btns", "btnLft", true, 7, nullptr},
    {"Btns", "btnRgt", true, 6, nullptr},
    {"Btns", "btnSlct", true, 10, nullptr},
    {"Clrs", "ShowEQ", true, 1, nullptr},
};

TEST(SettingNames, ConstantsMatchTheTable)
{
    EXPECT_STREQ(DEFAULT_SERVER, "desktop");
    EXPECT_EQ(DEFAULT_PORT, 706);
    EXPECT_EQ(DEFAULT_AUTOCONN, 1);
    EXPECT_STREQ(DEFAULT_MRU1, DEFAULT_DOCKED_HOST);
    EXPECT_STREQ(DEFAULT_MRU2, DEFAULT_LAN_HOST);
    EXPECT_STREQ(DEFAULT_MRU3, DEFAULT_LAN_ADDRESS);
    EXPECT_STREQ(DEFAULT_MRU4, "");
    EXPECT_STREQ(DEFAULT_SKIN, "Default_Skin");
    EXPECT_EQ(DEFAULT_SHOWEQ, 1);
    for (int key = 0; key < BUTTON_COUNT; ++key) {
        const SettingRow& row = kTable[8 + key];
        EXPECT_STREQ(BUTTON_SETTINGS[key].name, row.name);
        EXPECT_EQ(BUTTON_SETTINGS[key].defaultAction, row.intDefault);
    }
}

TEST(SettingsStore, DefaultPathFollowsXdgConfigHome)
{
    const char* xdg = getenv("XDG_CONFIG_HOME");
    ASSERT_NE(xdg, nullptr);
    EXPECT_EQ(DefaultSettingsPath(), wxString(xdg) + "/Kelvane/Zandrel.conf");
}

TEST(SettingsStore, FirstStartReadsDefaultsAndWritesNothing)
{
    TempDir dir;
    CSettingsStore store(dir / "Kelvane/Zandrel.conf");
    CAppSettings app;
    CZandrelApp::ReadSettings(store, app);
    EXPECT_EQ(app.m_strServer, "desktop");
    EXPECT_EQ(app.m_nPort, 706);
    EXPECT_TRUE(app.m_bAutoConnect);
    EXPECT_EQ(app.m_strSkin, "Default_Skin");
    EXPECT_FALSE(std::filesystem::exists(dir / "Kelvane"));
}

TEST(SettingsStore, ValuesRoundTripUnderTheirExactNames)
{
    TempDir dir;
    CSettingsStore store(dir / "Kelvane/Zandrel.conf");
    for (const SettingRow& row : kTable) {
        if (row.isInt)
            ASSERT_TRUE(store.WriteInt(row.section, row.name, row.intDefault + 100));
        else
            ASSERT_TRUE(store.WriteString(row.section, row.name, wxString("x-") + row.textDefault));
    }
    CSettingsStore again(dir / "Kelvane/Zandrel.conf");
    for (const SettingRow& row : kTable) {
        SCOPED_TRACE(row.name);
        if (row.isInt) {
            EXPECT_EQ(again.ReadInt(row.section, row.name, -5), row.intDefault + 100);
        } else {
            EXPECT_EQ(again.ReadString(row.section, row.name, "?"), wxString("x-") + row.textDefault);
        }
    }
    // Names are written with their case; integers as plain decimal numbers in their section.
    const std::string text = ReadFileBytes(dir / "Kelvane/Zandrel.conf");
    for (const char* expected : {"[Cnct]", "port=806", "AutoConn=101", "[Misc]", "Skin=x-Default_Skin",
                                 "[Btns]", "btnSlct=110", "btnDwn=109", "[Clrs]", "ShowEQ=101"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST(SettingsStore, TextsComeBackAsWritten)
{
    TempDir dir;
    CSettingsStore store(dir / "Zandrel.conf");
    const wxString texts[] = {"$HOME", " spaced ", "back\\slash", "semi;colon # hash", "equals=sign",
                              wxString::FromUTF8("Küche"), "[Btns]", ""};
    for (const wxString& text : texts) {
        ASSERT_TRUE(store.WriteString("Cnct", "server", text));
        EXPECT_EQ(store.ReadString("Cnct", "server", "?"), text);
    }
}

TEST(SettingsStore, WrongTypesAndGarbageReadAsDefaults)
{
    struct Case
    {
        const char* stored;
        int expected;
    };
    const Case cases[] = {
        {"7060", 7060}, {" -1 ", -1}, {"abc", 706}, {"12abc", 706}, {"", 706}, {"0x2C2", 706},
        {"99999999999", 706}, {"1.5", 706}, {"+", 706},
    };
    TempDir dir;
    const std::string path = dir / "Zandrel.conf";
    CSettingsStore store(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteFileBytes(path, std::string("[Cnct]\nport=") + c.stored + "\n");
        EXPECT_EQ(store.ReadInt("Cnct", "port", 706), c.expected);
    }

    // A file of noise: every value reads as its default, and reading changes nothing.
    const std::string noise = "\xff\xfe\x00garbage\n[[[\n=====\n[Cnct\nport\n\x01\x02\x03";
    WriteFileBytes(path, noise);
    CAppSettings app;
    CZandrelApp::ReadSettings(store, app);
    EXPECT_EQ(app.m_strServer, "desktop");
    EXPECT_EQ(app.m_nPort, 706);
    EXPECT_TRUE(app.m_bAutoConnect);
    EXPECT_EQ(ReadFileBytes(path), noise);
}

TEST(SettingsStore, WritingKeepsEveryOtherValueAndLine)
{
    TempDir dir;
    const std::string path = dir / "Zandrel.conf";
    WriteFileBytes(path, "[Cnct]\nserver=mediapc\nport=7060\n# a note of the user\n[Other]\nkeep=me\n");
    CSettingsStore store(path);
    ASSERT_TRUE(store.WriteInt("Clrs", "ShowEQ", 0));
    EXPECT_EQ(store.ReadString("Cnct", "server", "?"), "mediapc");
    EXPECT_EQ(store.ReadInt("Cnct", "port", 0), 7060);
    EXPECT_EQ(store.ReadString("Other", "keep", "?"), "me");
    EXPECT_EQ(store.ReadInt("Clrs", "ShowEQ", 1), 0);
    EXPECT_NE(ReadFileBytes(path).find("# a note of the user"), std::string::npos);
}

TEST(SettingsStore, UnreadableFileIsNeitherReadNorOverwritten)
{
    TempDir dir;
    // A folder where the file should be: it exists but cannot be read as a file.
    const std::string path = dir / "Kelvane/Zandrel.conf";
    std::filesystem::create_directories(path);
    WriteFileBytes(path + "/precious", "data");
    MessageBoxRecorder boxes;
    CSettingsStore store(path);
    EXPECT_EQ(store.ReadInt("Cnct", "port", 706), 706);
    EXPECT_FALSE(store.WriteInt("Cnct", "port", 1));
    EXPECT_FALSE(store.WriteInt("Clrs", "ShowEQ", 0));
    EXPECT_EQ(ReadFileBytes(path + "/precious"), "data");
    ASSERT_EQ(boxes.boxes.size(), 1u); // once, however many writes fail
    EXPECT_TRUE(boxes.boxes[0].text.Contains(path));
}

TEST(SettingsStore, FolderThatCannotBeMadeFailsQuietlyAfterOneMessage)
{
    TempDir dir;
    WriteFileBytes(dir / "Kelvane", "a file where the folder should be");
    MessageBoxRecorder boxes;
    CSettingsStore store(dir / "Kelvane/Zandrel.conf");
    for (int key = 0; key < BUTTON_COUNT; ++key)
        EXPECT_FALSE(store.WriteInt(SECTION_BTNS, BUTTON_SETTINGS[key].name, 1));
    EXPECT_EQ(store.ReadInt(SECTION_BTNS, "btnUp", 8), 8);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(ReadFileBytes(dir / "Kelvane"), "a file where the folder should be");
}

TEST(SettingsStore, CommandLineChangesMemoryOnly)
{
    TempDir dir;
    const std::string path = dir / "Zandrel.conf";
    WriteFileBytes(path, "[Cnct]\nserver=mediapc\nport=706\n");
    CSettingsStore store(path);
    CAppSettings app;
    CZandrelApp::ReadSettings(store, app);
    CommandLine line = ParseCommandLine({"--server", "127.0.0.1", "--port", "7060"});
    CZandrelApp::ApplyCommandLine(line, app);
    EXPECT_EQ(app.m_strServer, "127.0.0.1");
    EXPECT_EQ(app.m_nPort, 7060);
    EXPECT_EQ(ReadFileBytes(path), "[Cnct]\nserver=mediapc\nport=706\n");
}

} // namespace
