// The settings store: names, types and defaults of every setting, garbage in the file, and
// failures to write that lose nothing and are reported once.
#include "app/CSettingsStore.h"
#include "app/CZandrelApp.h"
#include "app/SettingNames.h"
#include "app/SettingsFile.h"
#include "app/SettingsText.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::string_literals;

// One setting as the program knows it. isInt chooses which default counts; the other is a filler,
// 0 for a text and nullptr for a number. Text rows need a non-null textDefault, because the
// round-trip test appends it to a wxString.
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
        // The button rows start at index 8, after seven Cnct rows and one Misc row, and must stand
        // in the order of BUTTON_SETTINGS. A row added above them shifts this offset: key 4 reads
        // kTable[12], which is btnUp with default 8.
        const SettingRow& row = kTable[8 + key];
        EXPECT_STREQ(BUTTON_SETTINGS[key].name, row.name);
        EXPECT_EQ(BUTTON_SETTINGS[key].defaultAction, row.intDefault);
    }
}

TEST(SettingsStore, DefaultPathFollowsXdgConfigHome)
{
    const char* xdg = getenv("XDG_CONFIG_HOME");
    // An assertion rather than an expectation, because the next line builds a wxString from this
    // pointer. The test therefore needs XDG_CONFIG_HOME set in its environment.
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
    // Checks the folder and not just the file: neither building the store nor reading through it
    // may create the path.
    EXPECT_FALSE(std::filesystem::exists(dir / "Kelvane"));
}

TEST(SettingsStore, ValuesRoundTripUnderTheirExactNames)
{
    TempDir dir;
    CSettingsStore store(dir / "Kelvane/Zandrel.conf");
    for (const SettingRow& row : kTable) {
        // Adding 100, or the prefix "x-", makes the stored value differ from the default, so a
        // store that lost it and answered with the default would be noticed. The port becomes 806,
        // and the empty MRU4 becomes "x-".
        if (row.isInt)
            ASSERT_TRUE(store.WriteInt(row.section, row.name, row.intDefault + 100));
        else
            ASSERT_TRUE(store.WriteString(row.section, row.name, wxString("x-") + row.textDefault));
    }
    // A second store on the same path shows that the values come from the file and not from the
    // memory of the first one. The fallbacks -5 and "?" match no stored value, so a missing entry
    // cannot pass as a hit.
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
    // Texts that a configuration parser could alter: a variable to expand, outer blanks to trim,
    // an escape character, comment signs, a second equals sign, a non-ASCII letter, and a value
    // shaped like a group header. The empty text must come back empty, which differs from the
    // fallback "?" for a missing entry.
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
    // The number has to fill the whole value apart from surrounding blanks, so "12abc" gives the
    // default 706 and not 12. 99999999999 does not fit a 32-bit int and also gives the default
    // instead of a wrapped or clamped number.
    const Case cases[] = {
        {"7060", 7060}, {" -1 ", -1}, {"abc", 706}, {"12abc", 706}, {"", 706}, {"0x2C2", 706},
        {"99999999999", 706}, {"1.5", 706}, {"+", 706},
    };
    TempDir dir;
    const std::string path = dir / "Zandrel.conf";
    CSettingsStore store(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The file changes underneath a store that already exists, so the read below has to
        // reflect the current content and not what an earlier pass saw.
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
    // The file has no Clrs group yet, so this save must add one while carrying over the rest,
    // including a group the program does not use and a comment line that is no setting at all.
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
    // Makes the folder non-empty, so there is something to lose if a save cleared the path to make
    // room for its own file.
    WriteFileBytes(path + "/precious", "data");
    MessageBoxRecorder boxes;
    CSettingsStore store(path);
    EXPECT_EQ(store.ReadInt("Cnct", "port", 706), 706);
    EXPECT_FALSE(store.WriteInt("Cnct", "port", 1));
    EXPECT_FALSE(store.WriteInt("Clrs", "ShowEQ", 0));
    EXPECT_EQ(ReadFileBytes(path + "/precious"), "data");
    // An assertion, since the next line indexes the first box. The two failed writes went to
    // different groups, so the single report covers the store and not one setting.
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
    // The loop tried to store 1 under this name. Getting the fallback 8 shows that a failed write
    // does not linger in memory as if it had been saved.
    EXPECT_EQ(store.ReadInt(SECTION_BTNS, "btnUp", 8), 8);
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(ReadFileBytes(dir / "Kelvane"), "a file where the folder should be");
}

// Files damaged by other tools or by the disk: each value on a line that can still be read
// survives reading at start and the next save; only the damaged lines' own values are lost.
TEST(SettingsStore, DamagedFilesKeepEveryReadableValue)
{
    struct Case
    {
        const char* what;
        // A std::string and not a char pointer, because some cases contain NUL bytes and their
        // length must survive. Those literals carry the s suffix or are built by concatenation.
        std::string bytes;
        const char* server; // expected after the damage; the defaults where the line is lost
        int port;
        bool autoConnect;
        const char* skin;
    };
    // The c of the last host name is written as \x63 because a plain c after \xbc would be taken
    // as another hex digit of that escape.
    const std::string intact = "[Cnct]\nserver=mediapc\nport=7060\nAutoConn=0\nMRU2=k\xc3\xbc\x63he\n[Misc]\nSkin=Sunrise\n";
    // In the NUL case the literal is split after \0, or the digits 60 would join the escape and
    // form one character. The NUL block keeps 44 bytes of the intact text: 7 + 15 + 10 + 11 = 43
    // for the header and three full lines, plus the M of MRU2. Skin lies beyond the cut and falls
    // back to its default. In the repeated-group case, AutoConn under [CNCT] must count for Cnct,
    // so group names match regardless of case.
    const Case cases[] = {
        {"a host name in Windows-1252 among UTF-8 lines",
         "[Cnct]\nserver=caf\xe9.lan\nport=7060\nAutoConn=0\nMRU2=k\xc3\xbc\x63he\n[Misc]\nSkin=Sunrise\n",
         "caf\u00e9.lan", 7060, false, "Sunrise"},
        {"the whole file in Windows-1252", "[Cnct]\r\nserver=\x93quoted\x94\r\nport=7060\r\nAutoConn=0\r\n[Misc]\r\nSkin=Sunrise\r\n",
         "\u201cquoted\u201d", 7060, false, "Sunrise"},
        {"a NUL inside one value", "[Cnct]\nserver=mediapc\nport=70\0" "60\nAutoConn=0\n[Misc]\nSkin=Sunrise\n"s,
         "mediapc", 706, false, "Sunrise"},
        {"a line of noise between two values",
         "[Cnct]\nserver=mediapc\n\x8f\xff\x01\xfe\x80=\x02\xc0\nport=7060\nAutoConn=0\n[Misc]\nSkin=Sunrise\n",
         "mediapc", 7060, false, "Sunrise"},
        {"a line of noise without control characters", "[Cnct]\nserver=mediapc\n\xc3\x28\xa0\xa1 ]]= [\nport=7060\nAutoConn=0\n[Misc]\nSkin=Sunrise\n",
         "mediapc", 7060, false, "Sunrise"},
        {"a block of NULs where the end was lost", intact.substr(0, 44) + std::string(300, '\0'),
         "mediapc", 7060, false, "Default_Skin"},
        {"a line without a name, and a group written twice",
         "[Cnct]\nserver=mediapc\n=stray\n[Misc]\nSkin=Sunrise\n[Cnct]\nport=7060\n \\ = x\n[CNCT]\nAutoConn=0\n",
         "mediapc", 7060, false, "Sunrise"},
        {"old Mac line ends and a byte-order mark", "\xef\xbb\xbf[Cnct]\rserver=mediapc\rport=7060\rAutoConn=0\r[Misc]\rSkin=Sunrise",
         "mediapc", 7060, false, "Sunrise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "Zandrel.conf";
        WriteFileBytes(path, c.bytes);
        for (int run = 0; run < 2; ++run) { // at start, then after a save of something else
            SCOPED_TRACE(run == 0 ? "read" : "after a save");
            // A fresh store in each pass, so the second one depends on what the save of the first
            // put on disk.
            CSettingsStore store(path);
            CAppSettings app;
            CZandrelApp::ReadSettings(store, app);
            EXPECT_EQ(app.m_strServer, wxString::FromUTF8(c.server));
            EXPECT_EQ(app.m_nPort, c.port);
            EXPECT_EQ(app.m_bAutoConnect, c.autoConnect);
            EXPECT_EQ(app.m_strSkin, c.skin);
            // The save comes after the checks of the first pass, so those see the damaged bytes
            // themselves. The second pass then repeats the same checks on the rewritten file,
            // where a value dropped by the save would show.
            if (run == 0)
                ASSERT_TRUE(store.WriteInt(SECTION_CLRS, VALUE_SHOWEQ, 0));
            else
                EXPECT_EQ(store.ReadInt(SECTION_CLRS, VALUE_SHOWEQ, 1), 0);
        }
    }
    // The UTF-8 line beside the Windows-1252 one keeps its own reading, and the save writes both
    // as UTF-8.
    TempDir dir;
    // Relies on the Windows-1252 host name staying the first case.
    WriteFileBytes(dir / "Zandrel.conf", cases[0].bytes);
    CSettingsStore store(dir / "Zandrel.conf");
    // Had the one bad line switched the whole file to Windows-1252, the two bytes of the ü would
    // come back as two separate characters.
    EXPECT_EQ(store.ReadString(SECTION_CNCT, VALUE_MRU2, "?"), wxString::FromUTF8("k\xc3\xbc\x63he"));
    // Saving an unrelated setting is enough to convert the server line: its single byte E9 becomes
    // C3 A9, while the MRU2 line, already UTF-8, keeps its bytes.
    ASSERT_TRUE(store.WriteInt(SECTION_CLRS, VALUE_SHOWEQ, 0));
    const std::string saved = ReadFileBytes(dir / "Zandrel.conf");
    EXPECT_NE(saved.find("server=caf\xc3\xa9.lan\n"), std::string::npos);
    EXPECT_NE(saved.find("MRU2=k\xc3\xbc\x63he\n"), std::string::npos);
}

TEST(SettingsFile, TextIsDecodedLineByLine)
{
    struct Case
    {
        std::string bytes;
        const char* text; // UTF-8
    };
    // CR, LF and CR LF all end a line, blank lines vanish and the last line gains its line end. A
    // byte-order mark goes at the start of the file but stays inside a value. F4 BE 8A 8B would
    // encode 13E28B, above the limit 10FFFF, so it is read as four Windows-1252 characters. Lines
    // with an empty name, a lone backslash as name, or a name starting with ! are dropped, as are
    // lines with control characters other than tab and 7F.
    const Case cases[] = {
        {"", ""},
        {"a=1", "a=1\n"},
        {"a=1\r\nb=2\rc=3\n\n\nd=4\n", "a=1\nb=2\nc=3\nd=4\n"},
        {"\xef\xbb\xbf" "a=\xc3\xa9\n", "a=\xc3\xa9\n"},
        {"a=\xe9\nb=\xc3\xa9\n", "a=\xc3\xa9\nb=\xc3\xa9\n"},
        {"a=\x80\x9f\n", "a=\xe2\x82\xac\xc5\xb8\n"},
        {"a=\xf4\xbe\x8a\x8b\n", "a=\xc3\xb4\xc2\xbe\xc5\xa0\xe2\x80\xb9\n"}, // beyond Unicode: not UTF-8
        {"a=\tb\n", "a=\tb\n"},
        {"=x\n a = 1\n\\ =y\n\\\\=z\n#=c\n!b=2\n\\!c=3\nd!=4\n", " a = 1\n\\\\=z\n#=c\nd!=4\n"},
        {"\xef\xbb\xbf=x\nb=\xef\xbb\xbf\n", "b=\xef\xbb\xbf\n"},
        {"[A]\na=1\n[B]\nb=1\n[/A]\nc=1\n[./B/../A]\nd=1\n[A/B]\ne=1\n", "[A]\na=1\nc=1\nd=1\n[B]\nb=1\n[A/B]\ne=1\n"},
        {"r=0\n[A\nx=1\n[A]\ny=1\n[\\]]\nz=1\n[]]\n", "r=0\n[A\nx=1\n[A]\ny=1\n[\\]]\nz=1\n[]]\n"},
        {"a=1\0\nb=2\n\x1b[0m\n\x7f=3"s, "b=2\n\x7f=3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Compares the complete text, so the order of groups matters too. [/A] and [./B/../A] both
        // resolve to A, and their lines move up behind a=1, ahead of [B]; [A/B] is a group of its
        // own. An unclosed [A is kept as a line but is not merged with the later [A].
        EXPECT_EQ(DecodeSettingsText(c.bytes), wxString::FromUTF8(c.text));
    }
}

TEST(SettingsFile, TemporaryNamesAreTheFileAndSixLettersOrDigits)
{
    struct Case
    {
        const char* name;
        bool temporary;
    };
    // The match is exact: the file name with its case, a dot, then six ASCII letters or digits.
    // Five or seven characters, a hyphen among them, or another character in place of the dot make
    // it an ordinary file.
    const Case cases[] = {
        {"Zandrel.conf.a1B2c3", true}, {"Zandrel.conf.XXXXXX", true}, {"Zandrel.conf", false},
        {"Zandrel.conf.a1B2c", false}, {"Zandrel.conf.a1B2c34", false}, {"Zandrel.conf.a1B-c3", false},
        {"Zandrel.confXa1B2c3", false}, {"zandrel.conf.a1B2c3", false}, {"Other.conf.a1B2c3", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSettingsTemporaryName(c.name, "Zandrel.conf"), c.temporary) << c.name;
}

// A kill between writing the temporary file and renaming it leaves the temporary file; the
// next start removes such leftovers, but not a file a save in progress holds, nor other files.
TEST(SettingsFile, LeftoversOfInterruptedSavesGoAtStart)
{
    TempDir dir;
    const std::string path = dir / "Kelvane/Zandrel.conf";
    WriteFileBytes(path, "[Cnct]\nport=7060\n");
    // The first two are plain leftovers. held01 also fits the pattern but gets locked below, bak
    // is too short, and the last belongs to another file.
    for (const char* name : {"Zandrel.conf.Ab12Cd", "Zandrel.conf.zzzzzz", "Zandrel.conf.held01", "Zandrel.conf.bak",
                             "Other.conf.Ab12Cd"})
        WriteFileBytes(dir / "Kelvane/" + name, "half a save");
    // The suffixes folder and link01 have six characters on purpose: the names fit the pattern, so
    // what spares these entries is that they are not regular files.
    std::filesystem::create_directory(dir / "Kelvane/Zandrel.conf.folder");
    std::filesystem::create_symlink(path, dir / "Kelvane/Zandrel.conf.link01");
    const int held = open((dir / "Kelvane/Zandrel.conf.held01").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // flock ties the lock to this open file and not to the process, so it also blocks a lock tried
    // through a separate open in the same test. It stands in for another process in the middle of
    // a save.
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    CSettingsStore store(path);
    EXPECT_EQ(store.RemoveStaleTemporaryFiles(), 2);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "Kelvane"))
        left.push_back(entry.path().filename());
    // A directory iterator gives no particular order, so the names are sorted before the
    // comparison.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"Other.conf.Ab12Cd", "Zandrel.conf", "Zandrel.conf.bak",
                                              "Zandrel.conf.folder", "Zandrel.conf.held01", "Zandrel.conf.link01"}));
    // Closing the last descriptor of this open file releases the lock, which turns held01 into an
    // ordinary leftover for the next call.
    close(held);
    EXPECT_EQ(store.RemoveStaleTemporaryFiles(), 1); // its save ended without renaming it
    // The settings file came through both cleanups, although a link with a temporary-looking name
    // points at it.
    EXPECT_EQ(store.ReadInt("Cnct", "port", 0), 7060);

    // Saves leave nothing behind, and a missing folder is no trouble.
    ASSERT_TRUE(store.WriteInt("Cnct", "port", 7061));
    EXPECT_EQ(store.RemoveStaleTemporaryFiles(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "Kelvane/Zandrel.conf.held01"));
    CSettingsStore nowhere(dir / "none/Zandrel.conf");
    EXPECT_EQ(nowhere.RemoveStaleTemporaryFiles(), 0);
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
    // Has to follow ReadSettings, which would otherwise put the file's values over those of the
    // command line. It receives the settings in memory but not the store.
    CZandrelApp::ApplyCommandLine(line, app);
    EXPECT_EQ(app.m_strServer, "127.0.0.1");
    EXPECT_EQ(app.m_nPort, 7060);
    // Comparing the bytes, and not values read back, would also reveal a rewrite that kept the
    // same settings in a different form.
    EXPECT_EQ(ReadFileBytes(path), "[Cnct]\nserver=mediapc\nport=706\n");
}

} // namespace
