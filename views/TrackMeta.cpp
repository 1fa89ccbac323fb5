/*
 * Turns an entry's attributes into one separated string and back into a track. Both directions
 * depend on the order of kFields: it fixes the place written and the index read, so a change there
 * must be matched in the unpacking.
 */
#include "views/TrackMeta.h"

#include <array>
#include <charconv>

namespace {

// Between the packed fields; a value's own separator characters are dropped (XML can carry one
// only as a character reference).
constexpr char kSeparator = '\x1f';
constexpr std::array<const char*, 5> kFields = {"name", "artist", "album", "duration", "key"};

wxString FromUtf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }

} // namespace

std::string PackTrackMeta(pugi::xml_node item)
{
    std::string packed;
    bool any = false;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        // Written even when the attribute is absent, so later fields keep their place: an entry
        // with just an album packs as two separators, the album, then two more.
        if (i > 0)
            packed += kSeparator;
        const pugi::xml_attribute a = item.attribute(kFields[i]);
        if (!a)
            continue;
        any = true;
        for (const char* p = a.value(); *p; ++p)
            if (*p != kSeparator)
                packed += *p;
    }
    return any ? packed : std::string();
}

TrackInfo UnpackTrackMeta(std::string_view rowText, std::string_view packed)
{
    TrackInfo t;
    std::array<std::string_view, kFields.size()> values{};
    for (std::size_t i = 0; i < values.size() && !packed.empty(); ++i) {
        const std::size_t end = packed.find(kSeparator);
        values[i] = packed.substr(0, end);
        packed = end == std::string_view::npos ? std::string_view() : packed.substr(end + 1);
    }
    t.title = FromUtf8(values[0].empty() ? rowText : values[0]);
    t.artist = FromUtf8(values[1]);
    t.album = FromUtf8(values[2]);
    int seconds = -1;
    const std::string_view d = values[3];
    // from_chars stops at the first non-digit, so "215.7" gives 215; zero, negative and unreadable
    // values leave the duration as it was.
    if (!d.empty() && std::from_chars(d.data(), d.data() + d.size(), seconds).ec == std::errc() && seconds > 0)
        t.duration = seconds;
    t.key = FromUtf8(values[4]);
    return t;
}
