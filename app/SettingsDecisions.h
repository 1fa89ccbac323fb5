// The decisions of the settings sheet's connection page, as plain functions: the recent-server
// list, the number fields and their messages, the refresh controls' enable states and the
// client identification text.
#pragma once

#include <wx/string.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// "Cnct"/"MRU1" to "MRU4", the most recent first.
using RecentServers = std::array<wxString, 4>;

// The list after the user confirmed `server`: unchanged (nullopt) when it equals one of the
// entries exactly, case included; otherwise it comes first, the others move down one and the
// old fourth is dropped.
std::optional<RecentServers> UpdateRecentServers(const RecentServers& list, const wxString& server);

// A number typed into an integer field: blanks around it, an optional sign and decimal digits.
enum class IntField { Ok, NotANumber, OutOfRange };
IntField ParseIntField(const wxString& text, int min, int max, int& value);
// The message for a refused field (empty for Ok).
wxString IntFieldMessage(IntField result, int min, int max);

inline constexpr int PORT_MIN = 1;
inline constexpr int PORT_MAX = 65535;
inline constexpr int INTERVAL_MIN = 100;
inline constexpr int INTERVAL_MAX = 600000;

// Which of the refresh controls can be used: the server's setting only while connected, the
// interval only while the server refreshes on its own.
struct RefreshEnable
{
    bool checkBox;   // 1031 "Enable Automatic Refresh"
    bool labels;     // 1032 "Refresh Interval" and 1033
    bool interval;   // 1009
};
RefreshEnable RefreshControlsEnabled(bool connected, bool autoRefresh);

inline constexpr char HOSTNAME_UNAVAILABLE[] = "Hostname Unavailable";

// The official host name and the first of its addresses (bytes in network order), loopback
// included: "name --> a.b.c.d\n"; "Hostname Unavailable" when there is no name or no address.
wxString FormatClientIdentification(const wxString& officialName,
                                    const std::vector<std::array<uint8_t, 4>>& addresses);
// The same for this device (its host name, resolved).
wxString GetClientIdentification();
