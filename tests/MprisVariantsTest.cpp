// The media-player service's values as the bus carries them.
#include "app/MprisVariants.h"

#include <gtest/gtest.h>

namespace {

// Takes over the caller's floating reference and releases it, so a value must not be used after it
// was printed. TRUE asks for type annotations, which is how the tests can tell an int64 or an
// object path from a plain number or string.
std::string Printed(GVariant* v)
{
    g_variant_ref_sink(v);
    gchar* text = g_variant_print(v, TRUE);
    std::string s = text;
    g_free(text);
    g_variant_unref(v);
    return s;
}

} // namespace

TEST(MprisVariants, MetadataCarriesWhatIsKnownWithTheTypesThePanelReads)
{
    MprisPlayerProperties p;
    p.trackId = kMprisNoTrack;
    // Only the track id is present: a length of 0 and empty texts are left out of the dictionary,
    // not sent as empty entries.
    EXPECT_EQ(Printed(MprisMetadata(p)), "{'mpris:trackid': <objectpath '/org/mpris/MediaPlayer2/TrackList/NoTrack'>}");

    p.trackId = "/org/mpris/MediaPlayer2/zandrel/track/3";
    p.lengthUs = 200000000;
    p.title = "Two \xc3\x97 Two";
    EXPECT_EQ(Printed(MprisMetadata(p)),
              "{'mpris:trackid': <objectpath '/org/mpris/MediaPlayer2/zandrel/track/3'>, "
              "'mpris:length': <int64 200000000>, 'xesam:title': <'Two \xc3\x97 Two'>}");

    // What the server's metadata adds, in the types the panels read (the artist is a list).
    p.artist = "Echo";
    p.album = "Echo One";
    p.artUrl = "file:///tmp/a.png";
    EXPECT_EQ(Printed(MprisMetadata(p)),
              "{'mpris:trackid': <objectpath '/org/mpris/MediaPlayer2/zandrel/track/3'>, "
              "'mpris:length': <int64 200000000>, 'xesam:title': <'Two \xc3\x97 Two'>, "
              "'xesam:artist': <['Echo']>, 'xesam:album': <'Echo One'>, 'mpris:artUrl': <'file:///tmp/a.png'>}");
    p.artist = p.album = p.artUrl = "";

    // Bytes that are not UTF-8 would make the bus refuse the whole message.
    p.title = "A\xff" "B";
    // The lookup needs the dictionary to stay alive, so this reference is held until the end, and
    // the value found has a reference of its own to release.
    GVariant* metadata = g_variant_ref_sink(MprisMetadata(p));
    // Gives null if the entry is absent or is not a string, so the assertion below covers both.
    GVariant* title = g_variant_lookup_value(metadata, "xesam:title", G_VARIANT_TYPE_STRING);
    ASSERT_NE(title, nullptr);
    const char* text = g_variant_get_string(title, nullptr);
    // What takes the place of the bad byte is left open; the text only has to be valid and keep
    // its beginning.
    EXPECT_TRUE(g_utf8_validate(text, -1, nullptr));
    EXPECT_EQ(text[0], 'A');
    g_variant_unref(title);
    g_variant_unref(metadata);
}

TEST(MprisVariants, PropertiesByName)
{
    MprisSnapshot s;
    s.connected = true;
    s.playState = 3;
    s.trackLength = 100;
    s.elapsed = 42;
    s.volume = 51;
    const MprisPlayerProperties p = MprisPropertiesFor(s);
    // The texts are GVariant's own notation: 42 seconds print as int64 42000000, and volume 51 of
    // 255 prints as 0.2 with all its digits.
    const struct
    {
        const char* name;
        const char* printed;
    } cases[] = {
        {"PlaybackStatus", "'Paused'"}, {"Position", "int64 42000000"}, {"Volume", "0.20000000000000001"},
        {"Rate", "1.0"},                {"MinimumRate", "1.0"},         {"CanSeek", "true"},
        {"CanControl", "true"},         {"Shuffle", "false"},           {"LoopStatus", "'None'"},
    };
    for (const auto& c : cases) {
        GVariant* v = MprisPlayerProperty(c.name, p, s);
        // Must come before Printed, which cannot take a null value.
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(Printed(v), c.printed) << c.name;
    }
    EXPECT_EQ(MprisPlayerProperty("Fullscreen", p, s), nullptr);
    EXPECT_EQ(Printed(MprisRootProperty("DesktopEntry")), "'zandrel'");
    // An empty list does not show the type of its elements, so the notation has to name it: an
    // array of strings.
    EXPECT_EQ(Printed(MprisRootProperty("SupportedUriSchemes")), "@as []");
    EXPECT_EQ(MprisRootProperty("Fullscreen"), nullptr);

    // The description parses and names both interfaces.
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kMprisIntrospection, nullptr);
    ASSERT_NE(node, nullptr);
    // The order of the interfaces in the description matters here: the root comes first, the
    // player second.
    EXPECT_STREQ(node->interfaces[0]->name, kMprisRootInterface);
    EXPECT_STREQ(node->interfaces[1]->name, kMprisPlayerInterface);
    g_dbus_node_info_unref(node);
}

TEST(MprisVariants, CallParametersAreReadOnlyInTheMethodsOwnTypes)
{
    MprisSnapshot s;
    s.connected = true;
    s.playState = 1;
    s.trackLength = 200;
    s.elapsed = 50;
    s.trackIndex = 3;
    // Must match the index in the snapshot; otherwise SetPosition would send nothing even with the
    // right types, and the table would prove nothing about them.
    const std::string track = MprisTrackId(3);
    struct Case
    {
        const char* method;
        // Created with a floating reference; the loop takes it over and releases it once for each
        // row.
        GVariant* parameters;
        bool sends;
    };
    // A method's parameters come as a tuple of exactly its types, while a property's value comes
    // bare, so "(d)" is refused for Volume. Rate has the right type and still sends nothing.
    const Case cases[] = {
        {"Seek", g_variant_new("(x)", gint64(10000000)), true},
        {"Seek", g_variant_new("(i)", 10), false},
        {"Seek", g_variant_new("((x))", gint64(1)), false},
        {"SetPosition", g_variant_new("(ox)", track.c_str(), gint64(20000000)), true},
        {"SetPosition", g_variant_new("(sx)", track.c_str(), gint64(20000000)), false},
        {"SetPosition", g_variant_new("(x)", gint64(20000000)), false},
        {"Volume", g_variant_new_double(0.5), true},
        {"Volume", g_variant_new_int32(1), false},
        {"Volume", g_variant_new("(d)", 0.5), false},
        {"Rate", g_variant_new_double(2.0), false},
    };
    for (const Case& c : cases) {
        g_variant_ref_sink(c.parameters);
        const bool setter = std::string(c.method) == "Volume" || std::string(c.method) == "Rate";
        bool valid = true;
        const std::optional<PlayerRecord> r = setter ? MprisRecordForSetProperty(c.method, c.parameters, s, valid)
                                                     : MprisRecordForMethod(c.method, c.parameters, s);
        // EXPECT and not ASSERT, so that a failed row still reaches its unref.
        EXPECT_EQ(r.has_value(), c.sends) << c.method << " " << g_variant_get_type_string(c.parameters);
        g_variant_unref(c.parameters);
    }
    EXPECT_FALSE(MprisRecordForMethod("Seek", nullptr, s).has_value());
}
