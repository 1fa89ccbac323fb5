// The zone list text of records 1008 and 1009, the application's zones and current zone, and
// the server list file: plain functions fed text, good and bad.
#include "app/FrameDecisions.h"
#include "base/ProgramFiles.h"
#include "link/CAppSettings.h"
#include "link/ServerList.h"
#include "link/ZoneList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Zones = std::vector<CZone>;

// Copies the zones out from behind their owning pointers, in list order, so that a whole list can
// be compared with a literal Zones by value. The copies have addresses of their own, so tests of
// which zone is current must look into m_zones itself.
std::vector<CZone> Snapshot(const CAppSettings& app)
{
    std::vector<CZone> zones;
    for (const auto& z : app.m_zones)
        zones.push_back(*z);
    return zones;
}

TEST(ZoneListParsing, GroupsOfNameAndFlag)
{
    struct Case
    {
        const char* text;
        Zones zones;
    };
    // A zone needs two closing colons, one after the name and one after the flag. So "::" gives
    // one zone with an empty name that is off, while ":" closes a name but no flag and gives none.
    const Case cases[] = {
        {"Kitchen:1:Patio:0:", {{"Kitchen", true}, {"Patio", false}}},
        {"", {}},
        {"Kitchen:1:Patio:0", {{"Kitchen", true}}},   // last group without its closing colon
        {"Kitchen", {}},                              // a lone name
        {"Kitchen:", {}},
        {":1::0:", {{"", true}, {"", false}}},        // empty names are zones too
        {"A:2:B:on:C:-1:D::E:01:", {{"A", false}, {"B", false}, {"C", false}, {"D", false}, {"E", false}}},
        {"A: 1:B:1 :C:1:", {{"A", false}, {"B", false}, {"C", true}}}, // only "1" exactly is on
        {"Kit:chen:1:", {{"Kit", false}}},            // a colon ends the name; "1:" has no end
        {"::", {{"", false}}},
        {":", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseZoneList(c.text), c.zones) << c.text;
}

TEST(ZoneListParsing, LargeListsAndLongNames)
{
    wxString text;
    // Odd numbers are on and even ones off, and counting starts at 0, so the last of the 1000
    // zones is "Zone 999" at index 999, switched on.
    for (int i = 0; i < 1000; ++i)
        text << "Zone " << i << (i % 2 ? ":1:" : ":0:");
    const Zones zones = ParseZoneList(text);
    ASSERT_EQ(zones.size(), 1000u);
    EXPECT_EQ(zones[999], (CZone{"Zone 999", true}));

    const wxString longName(10000, 'z');
    // The second long name has no flag after it, so it is dropped like any unfinished group, and
    // one zone comes back with its 10000 characters uncut.
    EXPECT_EQ(ParseZoneList(longName + ":1:" + longName), (Zones{{longName, true}}));
}

TEST(ZoneListParsing, FormatWritesEveryFlagAsOneOrZero)
{
    CAppSettings app;
    // The text does not come back as it went in: the flag 7 is read as off and written as 0, and
    // Hall, which has no flag, never becomes a zone.
    app.SetZoneList("Kitchen:1:Patio:7:Hall:", "");
    EXPECT_EQ(app.GetZoneListText(), "Kitchen:1:Patio:0:");
    app.ClearZones();
    EXPECT_EQ(app.GetZoneListText(), "");
}

TEST(ApplicationZones, CurrentZoneIsTheFirstOfThatExactName)
{
    struct Case
    {
        const char* list;
        const char* current;
        int expected; // index into the zones, -1 for none
    };
    const Case cases[] = {
        {"Kitchen:1:Patio:0:", "Patio", 1},
        {"Kitchen:1:Patio:0:", "Kitchen", 0},
        {"Kitchen:1:Patio:0:", "", -1},
        {"Kitchen:1:Patio:0:", "patio", -1},    // case counts
        {"Kitchen:1:Patio:0:", "Attic", -1},    // matches nothing
        {"Kitchen:1:Patio:0:", "Patio ", -1},
        {"A:0:A:1:", "A", 0},                   // the first of two
        {"", "Patio", -1},
        {":1:", "", -1},                        // an empty name never becomes current
    };
    for (const Case& c : cases) {
        CAppSettings app;
        app.SetZoneList(c.list, c.current);
        // Looked up after SetZoneList, which creates the zones. Comparing addresses and not names
        // is what tells the two zones called "A" apart: only the one at index 0 passes.
        const CZone* expected = c.expected < 0 ? nullptr : app.m_zones.at(static_cast<size_t>(c.expected)).get();
        EXPECT_EQ(app.m_pCurrentZone, expected) << c.list << " / " << c.current;
        EXPECT_EQ(FrameTitle(app.m_pCurrentZone), expected ? "Zandrel - " + expected->m_strName : wxString("Zandrel"));
    }
}

TEST(ApplicationZones, NewListReplacesTheOldAndItsCurrentZone)
{
    CAppSettings app;
    app.SetZoneList("Kitchen:1:Patio:0:", "Patio");
    // The zone belongs to the application's list. Once that list is replaced, this pointer is good
    // only for comparing and must not be dereferenced.
    CZone* oldPatio = app.m_pCurrentZone;
    ASSERT_NE(oldPatio, nullptr);
    // The new list has no Patio, so asking for it must leave no current zone, not the one chosen
    // from the old list.
    app.SetZoneList("Hall:1:", "Patio");
    EXPECT_EQ(Snapshot(app), (Zones{{"Hall", true}}));
    EXPECT_EQ(app.m_pCurrentZone, nullptr);
    // A zone of the old list cannot become current any more.
    EXPECT_FALSE(app.MakeZoneCurrent(oldPatio));
    EXPECT_FALSE(app.MakeZoneCurrent(nullptr));
    EXPECT_EQ(app.m_pCurrentZone, nullptr);
    // A zone is accepted when its pointer is one the present list holds; the two refusals above
    // left the current zone null.
    EXPECT_TRUE(app.MakeZoneCurrent(app.m_zones[0].get()));
    EXPECT_EQ(app.GetCurrentZoneName(), "Hall");
}

TEST(ZoneStateImages, CurrentBeforeOnBeforeOff)
{
    // The first argument, being current, outranks the second, being on, so a current zone shows
    // the same image in both states. The four lines cover every combination.
    EXPECT_EQ(ZoneStateImage(true, true), STATE_IMAGE_CURRENT);
    EXPECT_EQ(ZoneStateImage(true, false), STATE_IMAGE_CURRENT);
    EXPECT_EQ(ZoneStateImage(false, true), STATE_IMAGE_ON);
    EXPECT_EQ(ZoneStateImage(false, false), STATE_IMAGE_OFF);
}

TEST(ServerListFile, RowsAliasesAndPreference)
{
    struct Case
    {
        const char* name;
        std::string text;
        // Tells a readable list without servers from an unreadable text: "<Servers/>" gives true
        // and an empty text false, both with no rows.
        bool parsed;
        std::vector<ServerRow> rows;
        // Set by the mere presence of a preference attribute on a Server element: "no" and an
        // empty value count too, even where the missing address means no row.
        bool serversFirst;
    };
    // Rows come out in reverse document order, at whatever depth they stand: "deep" is written
    // before "top" and so ends up after it. A missing alias is replaced by the address, but an
    // empty one stays empty.
    const Case cases[] = {
        {"three in reverse order",
         "<Servers><Server alias=\"One\" address=\"10.0.0.1\"/><Server alias=\"Two\" address=\"10.0.0.2\"/>"
         "<Server alias=\"Three\" address=\"10.0.0.3\"/></Servers>",
         true, {{"Three", "10.0.0.3"}, {"Two", "10.0.0.2"}, {"One", "10.0.0.1"}}, false},
        {"alias missing", "<S><Server address=\"mediapc\"/></S>", true, {{"mediapc", "mediapc"}}, false},
        {"empty alias kept", "<S><Server alias=\"\" address=\"mediapc\"/></S>", true, {{"", "mediapc"}}, false},
        {"preference with any value", "<S><Server address=\"a\"/><Server address=\"b\" preference=\"no\"/></S>",
         true, {{"b", "b"}, {"a", "a"}}, true},
        {"preference on an element without address", "<S><Server preference=\"\"/></S>", true, {}, true},
        {"without address skipped", "<S><Server alias=\"Lost\"/><Server address=\"x\" alias=\"X\"/></S>", true,
         {{"X", "x"}}, false},
        {"anywhere, any root", "<Whatever><Group><Server address=\"deep\"/></Group><Server address=\"top\"/></Whatever>",
         true, {{"top", "top"}, {"deep", "deep"}}, false},
        {"root itself", "<Server address=\"solo\"/>", true, {{"solo", "solo"}}, false},
        {"attribute names are case-sensitive", "<S><Server Address=\"a\"/><server address=\"b\"/></S>", true, {}, false},
        {"addresses kept as written", "<S><Server address=\"my host\"/><Server address=\"pc:7060\"/></S>", true,
         {{"pc:7060", "pc:7060"}, {"my host", "my host"}}, false},
        {"no servers", "<Servers/>", true, {}, false},
        {"empty", "", false, {}, false},
        {"not well-formed", "<Servers><Server address=\"a\"></Servers>", false, {}, false},
        {"plain text", "mediapc 7060", false, {}, false},
        {"two roots", "<a/><b/>", false, {}, false},
    };
    for (const Case& c : cases) {
        const ServerList list = ParseServerList(wxString::FromUTF8(c.text));
        EXPECT_EQ(list.parsed, c.parsed) << c.name;
        EXPECT_EQ(list.rows, c.rows) << c.name;
        EXPECT_EQ(list.showServersFirst, c.serversFirst) << c.name;
    }
}

// The byte FC cannot occur in UTF-8, so the text is decoded as Windows-1252, where it is u with
// diaeresis. The literal is split after it because the "c" that follows is a hex digit and would
// be taken into the escape.
TEST(ServerListFile, EightBitFileIsReadAsWindows1252)
{
    // A file saved by an editor in the old code page: the names still come through.
    const ServerList list = ParseServerList(DecodeLocalText("<S><Server alias=\"K\xFC" "che\" address=\"pc\"/></S>"));
    ASSERT_TRUE(list.parsed);
    // Stops the test here if the row is missing, since rows[0] below would read past the end of an
    // empty vector.
    ASSERT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.rows[0].name, wxString(L"K\u00FCche"));
}

TEST(ServerListFile, ShippedListParses)
{
    wxString text;
    // Read from the source tree, not from an installed copy. The first piece is made a wxString
    // because + cannot join two plain literals.
    ASSERT_TRUE(ReadTextFile(wxString(ZANDREL_SOURCE_DIR) + "/data/" + SERVER_LIST_FILE, text));
    const ServerList list = ParseServerList(text);
    EXPECT_TRUE(list.parsed);
    // Asks only for at least one row, so servers can be added to or taken from the shipped file
    // without changing this test.
    EXPECT_FALSE(list.rows.empty());
}

} // namespace
