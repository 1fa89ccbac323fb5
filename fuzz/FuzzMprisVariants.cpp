// Feeds the desktop media-player service arbitrary calls: a method or property name and
// parameters of any type and any bytes (GVariant's serialised form, taken as untrusted, as
// from another program on the bus), decoded as the service decodes them, against a remote
// player's state that comes from the input too (its title as the server's text, any UTF-16).
// Nothing may crash; a record is only ever a transport button or a slider within its range,
// and never comes from parameters of another type than the method takes; every property value
// the service would send is in normal form and reads back equal from its bytes.
//
// Input: one byte choosing the call (a method or a property to set), one byte choosing the
// parameters' type (from a list, or at 255 a type string ended by a NUL byte), 20 bytes of the
// player's state (flags: connected, shuffle, repeat, empty list, asleep; the play state; then little-endian 32-bit track length, elapsed
// seconds, volume and track index, one byte of the title's length in UTF-16 units), the title,
// then the parameters' bytes.
#include "fuzz/FuzzCheck.h"

#include "app/MprisVariants.h"
#include "link/MsgCodes.h"
#include "link/codec/StringCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kCalls[] = {"Play",    "Pause", "PlayPause", "Stop",   "Next",    "Previous",   "Seek",
                              "SetPosition", "OpenUri", "Raise", "Volume", "Rate", "Shuffle", "LoopStatus"};
constexpr size_t kSetters = 10; // from "Volume" on: properties to set
const char* const kTypes[] = {"(x)", "(ox)", "(s)", "()", "d", "x", "v", "(xo)", "(o)", "s", "(d)", "a{sv}", "(oxs)", "b"};
const char* const kProperties[] = {"PlaybackStatus", "Rate",       "Metadata",   "Volume",  "Position",
                                   "MinimumRate",    "MaximumRate", "CanGoNext", "CanGoPrevious",
                                   "CanPlay",        "CanPause",    "CanSeek",   "CanControl", "Shuffle",
                                   "LoopStatus",     "Fullscreen"};
const char* const kRootProperties[] = {"CanQuit", "CanRaise", "HasTrackList", "Identity", "DesktopEntry",
                                       "SupportedUriSchemes", "SupportedMimeTypes", "Fullscreen"};

int32_t Int(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return static_cast<int32_t>(v);
}

// A value as the service sends it: in normal form, and the same when read from its bytes.
void CheckSent(GVariant* value)
{
    if (!value)
        return;
    g_variant_ref_sink(value);
    Check(g_variant_is_normal_form(value));
    GBytes* bytes = g_variant_get_data_as_bytes(value);
    GVariant* again = g_variant_new_from_bytes(g_variant_get_type(value), bytes, FALSE);
    Check(g_variant_equal(value, again));
    g_variant_unref(again);
    g_bytes_unref(bytes);
    g_variant_unref(value);
}

void CheckRecord(const std::optional<PlayerRecord>& r)
{
    if (!r)
        return;
    if (r->code == MSG_PLAYER_COMMAND)
        return;
    Check(r->code == MSG_SLIDER_VALUE);
    if (r->value2 == SLIDER_VOLUME)
        Check(r->value1 >= 0 && r->value1 <= 255);
    else
        Check(r->value2 == SLIDER_POSITION && r->value1 >= 0 && r->value1 <= 1000);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A critical warning of GLib is a call it refused: a fault of ours.
    g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr size_t kState = 20;
    if (size < 2 + kState)
        return 0;
    const std::string call = kCalls[data[0] % std::size(kCalls)];
    const bool setter = data[0] % std::size(kCalls) >= kSetters;
    size_t pos = 2;
    std::string type;
    if (data[1] == 255) {
        const void* end = std::memchr(data + pos, 0, size - pos);
        if (!end)
            return 0;
        type.assign(reinterpret_cast<const char*>(data + pos), static_cast<const uint8_t*>(end) - (data + pos));
        pos += type.size() + 1;
        if (!g_variant_type_string_is_valid(type.c_str()) || !g_variant_type_is_definite(G_VARIANT_TYPE(type.c_str())) ||
            size - pos < kState)
            return 0;
    } else {
        type = kTypes[data[1] % std::size(kTypes)];
    }

    MprisSnapshot s;
    const uint8_t* st = data + pos;
    s.connected = (st[0] & 1) != 0;
    s.shuffle = (st[0] & 2) != 0;
    s.repeat = (st[0] & 4) != 0;
    s.playlistEmpty = (st[0] & 8) != 0;
    s.playState = static_cast<int8_t>(st[1]);
    s.trackLength = Int(st + 2);
    s.elapsed = Int(st + 6);
    s.volume = Int(st + 10);
    s.trackIndex = Int(st + 14);
    const size_t titleUnits = std::min<size_t>(st[18], (size - pos - kState) / 2);
    pos += kState;
    s.title = wire::DecodeUtf16LE(data + pos, titleUnits);
    // The track's other texts and the cover's file name are as hostile as its title.
    s.track.title = s.track.artist = s.track.album = s.artPath = s.title;
    s.track.duration = s.trackLength;
    pos += 2 * titleUnits;

    // GVariant wants its bytes aligned as for the widest of its types.
    std::vector<uint64_t> aligned((size - pos + 7) / 8 + 1);
    std::memcpy(aligned.data(), data + pos, size - pos);
    GVariant* parameters = g_variant_ref_sink(
        g_variant_new_from_data(G_VARIANT_TYPE(type.c_str()), aligned.data(), size - pos, FALSE, nullptr, nullptr));

    bool valid = true;
    const std::optional<PlayerRecord> record = setter ? MprisRecordForSetProperty(call, parameters, s, valid)
                                                      : MprisRecordForMethod(call, parameters, s, (st[0] & 16) != 0);
    CheckRecord(record);
    if (record && (setter || call == "Seek" || call == "SetPosition")) {
        // Only parameters of the method's own type are read.
        const char* wanted = call == "Volume"     ? "d"
                             : call == "Shuffle"  ? "b"
                             : call == "LoopStatus" ? "s"
                             : call == "Seek"     ? "(x)"
                                                  : "(ox)";
        Check(type == wanted);
    }
    g_variant_unref(parameters);

    const MprisPlayerProperties properties = MprisPropertiesFor(s);
    for (const char* name : kProperties)
        CheckSent(MprisPlayerProperty(name, properties, s));
    for (const char* name : kRootProperties)
        CheckSent(MprisRootProperty(name));
    return 0;
}
