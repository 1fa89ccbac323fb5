// The media-player service's values in the bus's own terms: the interfaces' description and
// each property as a GVariant, built from the plain properties of MprisDecisions.
#pragma once

#include "app/MprisDecisions.h"

#include <gio/gio.h>

#include <optional>
#include <string>

inline constexpr char kMprisRootInterface[] = "org.mpris.MediaPlayer2";
inline constexpr char kMprisPlayerInterface[] = "org.mpris.MediaPlayer2.Player";
inline constexpr char kDBusPropertiesInterface[] = "org.freedesktop.DBus.Properties";

// The introspection XML of the root and player interfaces, in that order.
extern const char kMprisIntrospection[];

// The Metadata dictionary: the track id always, the length and the title when known. A title
// that is not valid UTF-8 is mended, since the bus takes nothing else.
GVariant* MprisMetadata(const MprisPlayerProperties& p);

// A player property's value (floating), or null for a name that is not one. Rate and its limits
// are 1.0: the remote player has no other rate.
GVariant* MprisPlayerProperty(const char* name, const MprisPlayerProperties& p, const MprisSnapshot& s);

// A root property's value (floating), or null: Raise and Quit work, there is no track list,
// no URI or MIME type is opened, the desktop entry is zandrel.desktop.
GVariant* MprisRootProperty(const char* name);

// The call a player method name stands for (Play, Pause, PlayPause, Stop, Next, Previous).
std::optional<MprisCall> MprisCallNamed(const std::string& method);

// The record a call of a player method sends, its parameters read from the bus's tuple: the
// calls (none of those ignored while the system sleeps when `asleep`), Seek (x) and
// SetPosition (ox). Nothing for any other method, or for parameters of another type than the
// method takes.
std::optional<PlayerRecord> MprisRecordForMethod(const std::string& method, GVariant* parameters,
                                                 const MprisSnapshot& s, bool asleep = false);

// The record setting a player property sends: Volume (a double), Shuffle (a boolean),
// LoopStatus (a string; false in `valid` for a text that is no loop status); nothing for
// anything else.
std::optional<PlayerRecord> MprisRecordForSetProperty(const std::string& name, GVariant* value,
                                                      const MprisSnapshot& s, bool& valid);
