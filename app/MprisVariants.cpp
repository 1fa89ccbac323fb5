/*
 * Translates between the bus's GVariants and the plain values of the decision functions, in both
 * directions. Outward, a property name and the computed properties become a new value. Inward, a
 * method call or a property write becomes the record for the server, or nothing. The types of
 * incoming values are checked here before they are unpacked, while the choice of record is left to
 * the RecordFor functions. No state is kept between calls: the snapshot and the properties are
 * passed in.
 */
#include "app/MprisVariants.h"

// The names and types must agree with the string comparisons and type checks further down. A
// property declared here without a branch in the lookups would be answered with null.
const char kMprisIntrospection[] = R"(<node>
  <interface name="org.mpris.MediaPlayer2">
    <method name="Raise"/>
    <method name="Quit"/>
    <property name="CanQuit" type="b" access="read"/>
    <property name="CanRaise" type="b" access="read"/>
    <property name="HasTrackList" type="b" access="read"/>
    <property name="Identity" type="s" access="read"/>
    <property name="DesktopEntry" type="s" access="read"/>
    <property name="SupportedUriSchemes" type="as" access="read"/>
    <property name="SupportedMimeTypes" type="as" access="read"/>
  </interface>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="Next"/>
    <method name="Previous"/>
    <method name="Pause"/>
    <method name="PlayPause"/>
    <method name="Stop"/>
    <method name="Play"/>
    <method name="Seek"><arg direction="in" name="Offset" type="x"/></method>
    <method name="SetPosition">
      <arg direction="in" name="TrackId" type="o"/>
      <arg direction="in" name="Position" type="x"/>
    </method>
    <method name="OpenUri"><arg direction="in" name="Uri" type="s"/></method>
    <signal name="Seeked"><arg name="Position" type="x"/></signal>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Rate" type="d" access="readwrite"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Volume" type="d" access="readwrite"/>
    <property name="Position" type="x" access="read"/>
    <property name="MinimumRate" type="d" access="read"/>
    <property name="MaximumRate" type="d" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanSeek" type="b" access="read"/>
    <property name="CanControl" type="b" access="read"/>
    <property name="Shuffle" type="b" access="readwrite"/>
    <property name="LoopStatus" type="s" access="readwrite"/>
  </interface>
</node>)";


// Returns a floating value that the receiver has to take over. The track id must be a valid object
// path, which an empty string is not, so it has to be filled in even when nothing plays.
GVariant* MprisMetadata(const MprisPlayerProperties& p)
{
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&b, "{sv}", "mpris:trackid", g_variant_new_object_path(p.trackId.c_str()));
    if (p.lengthUs > 0)
        g_variant_builder_add(&b, "{sv}", "mpris:length", g_variant_new_int64(p.lengthUs));
    // The server's texts may carry anything; the bus takes valid UTF-8 only.
    auto text = [](const std::string& t) {
        // Invalid bytes are replaced by U+FFFD, so a title with a stray 0xFF still goes out with
        // the rest readable. The variant makes its own copy of the text, which is why the mended
        // string can be freed right away.
        gchar* valid = g_utf8_make_valid(t.c_str(), gssize(t.size()));
        GVariant* v = g_variant_new_string(valid);
        g_free(valid);
        return v;
    };
    if (!p.title.empty())
        g_variant_builder_add(&b, "{sv}", "xesam:title", text(p.title));
    if (!p.artist.empty()) {
        // The artist entry is a list of strings by convention, so the text is wrapped in an array.
        // It stays one element: "A & B" is not split into two artists.
        GVariantBuilder artists;
        g_variant_builder_init(&artists, G_VARIANT_TYPE("as"));
        g_variant_builder_add_value(&artists, text(p.artist));
        g_variant_builder_add(&b, "{sv}", "xesam:artist", g_variant_builder_end(&artists));
    }
    if (!p.album.empty())
        g_variant_builder_add(&b, "{sv}", "xesam:album", text(p.album));
    if (!p.artUrl.empty())
        g_variant_builder_add(&b, "{sv}", "mpris:artUrl", text(p.artUrl));
    return g_variant_builder_end(&b);
}

// Position is worked out from the snapshot and the other variable values come from the properties,
// so both arguments should describe the same moment. The name must not be null, since a
// std::string is built from it.
GVariant* MprisPlayerProperty(const char* name, const MprisPlayerProperties& p, const MprisSnapshot& s)
{
    const std::string n = name;
    if (n == "PlaybackStatus")
        return g_variant_new_string(p.playbackStatus.c_str());
    if (n == "Metadata")
        return MprisMetadata(p);
    if (n == "Volume")
        return g_variant_new_double(p.volume);
    if (n == "Position")
        return g_variant_new_int64(MprisPositionUs(s));
    if (n == "Shuffle")
        return g_variant_new_boolean(p.shuffle);
    if (n == "LoopStatus")
        return g_variant_new_string(p.loopStatus.c_str());
    if (n == "Rate" || n == "MinimumRate" || n == "MaximumRate")
        return g_variant_new_double(1.0);
    // The comparison below is by content, because one side is a std::string; two plain char
    // pointers would compare addresses.
    const std::pair<const char*, bool> flags[] = {
        {"CanGoNext", p.canGoNext}, {"CanGoPrevious", p.canGoPrevious}, {"CanPlay", p.canPlay},
        {"CanPause", p.canPause},   {"CanSeek", p.canSeek},             {"CanControl", p.canControl},
    };
    for (const auto& [flag, value] : flags)
        if (n == flag)
            return g_variant_new_boolean(value);
    return nullptr;
}

GVariant* MprisRootProperty(const char* name)
{
    const std::string n = name;
    if (n == "CanQuit" || n == "CanRaise")
        return g_variant_new_boolean(TRUE);
    if (n == "HasTrackList")
        return g_variant_new_boolean(FALSE);
    if (n == "Identity")
        return g_variant_new_string("Zandrel");
    if (n == "DesktopEntry")
        return g_variant_new_string("zandrel");
    // A null array with length 0 gives an empty list of strings, which is still a value and so
    // differs from the null for an unknown name.
    if (n == "SupportedUriSchemes" || n == "SupportedMimeTypes")
        return g_variant_new_strv(nullptr, 0);
    return nullptr;
}


// The match is exact, case included. Seek and SetPosition are not found here because they carry
// parameters; the caller tries them afterwards.
std::optional<MprisCall> MprisCallNamed(const std::string& method)
{
    const std::pair<const char*, MprisCall> calls[] = {
        {"Play", MprisCall::Play}, {"Pause", MprisCall::Pause}, {"PlayPause", MprisCall::PlayPause},
        {"Stop", MprisCall::Stop}, {"Next", MprisCall::Next},   {"Previous", MprisCall::Previous},
    };
    for (const auto& [name, call] : calls)
        if (method == name)
            return call;
    return std::nullopt;
}

std::optional<PlayerRecord> MprisRecordForMethod(const std::string& method, GVariant* parameters,
                                                 const MprisSnapshot& s, bool asleep)
{
    // The sleep check covers only the calls without parameters; a Seek or SetPosition is handled
    // the same whether asleep or not.
    if (const std::optional<MprisCall> call = MprisCallNamed(method)) {
        if (asleep && IgnoredWhileAsleep(*call))
            return std::nullopt;
        return RecordForCall(*call, s);
    }
    // The type is tested first because g_variant_get requires a format that fits the value. The
    // offset is signed microseconds: -5000000 asks for five seconds back.
    if (method == "Seek" && parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(x)"))) {
        gint64 offset = 0;
        g_variant_get(parameters, "(x)", &offset);
        return RecordForSeek(offset, s);
    }
    if (method == "SetPosition" && parameters && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ox)"))) {
        const gchar* track = nullptr;
        gint64 position = 0;
        // The "&" borrows the path from the tuple instead of copying it, so it must not be freed
        // and is good only while the parameters live.
        g_variant_get(parameters, "(&ox)", &track, &position);
        return RecordForSetPosition(track ? track : "", position, s);
    }
    return std::nullopt;
}

std::optional<PlayerRecord> MprisRecordForSetProperty(const std::string& name, GVariant* value,
                                                      const MprisSnapshot& s, bool& valid)
{
    // Only the LoopStatus branch can turn this to false. A null value, an unknown name or a wrong
    // type returns nothing with it still true, so the caller needs both results to tell a refused
    // text from a write without effect.
    valid = true;
    if (!value)
        return std::nullopt;
    // Rate stays 1.0: the remote player has no other.
    if (name == "Volume" && g_variant_is_of_type(value, G_VARIANT_TYPE_DOUBLE))
        return RecordForVolume(g_variant_get_double(value), s);
    if (name == "Shuffle" && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
        return RecordForShuffle(g_variant_get_boolean(value) != FALSE, s);
    if (name == "LoopStatus" && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING))
        return RecordForLoopStatus(g_variant_get_string(value, nullptr), s, valid);
    return std::nullopt;
}
