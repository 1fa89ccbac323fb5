/*
 * Works out what the connection page shows and accepts: the recent servers, typed numbers, which
 * controls are enabled and the text naming this device. Apart from the host name lookup, the
 * functions depend on their arguments alone. The lookup collects the name and IPv4 addresses and
 * leaves the wording to FormatClientIdentification.
 */
#include "app/SettingsDecisions.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

// With a, b, c, d stored, confirming e gives e, a, b, c; confirming c gives nullopt and c stays
// third, so the order is that of first use.
std::optional<RecentServers> UpdateRecentServers(const RecentServers& list, const wxString& server)
{
    for (const wxString& entry : list)
        if (entry == server)
            return std::nullopt;
    return RecentServers{server, list[0], list[1], list[2]};
}

// value is written only for Ok, so a caller keeps its old number after a refusal. " +80 " gives
// 80, while "+" alone is NotANumber.
IntField ParseIntField(const wxString& text, int min, int max, int& value)
{
    wxString t = text;
    t.Trim(true).Trim(false);
    size_t i = 0;
    bool negative = false;
    if (i < t.length() && (t[i] == '-' || t[i] == '+'))
        negative = t[i++] == '-';
    if (i == t.length())
        return IntField::NotANumber;
    long long number = 0;
    bool huge = false;
    for (; i < t.length(); ++i) {
        const wxUniChar c = t[i];
        if (c < '0' || c > '9')
            return IntField::NotANumber;
        // Once the number is huge its digits are no longer added, which prevents overflow, but the
        // loop goes on so that a later letter still makes the text NotANumber and not OutOfRange.
        if (!huge) {
            number = number * 10 + (c - '0');
            huge = number > 10000000000LL; // far outside any field's range
        }
    }
    if (negative)
        number = -number;
    if (huge || number < min || number > max)
        return IntField::OutOfRange;
    value = static_cast<int>(number);
    return IntField::Ok;
}

wxString IntFieldMessage(IntField result, int min, int max)
{
    switch (result) {
    case IntField::NotANumber: return "Please enter an integer.";
    case IntField::OutOfRange: return wxString::Format("Please enter an integer between %d and %d.", min, max);
    case IntField::Ok: break;
    }
    return {};
}

RefreshEnable RefreshControlsEnabled(bool connected, bool autoRefresh)
{
    return {connected, connected, connected && autoRefresh};
}

wxString FormatClientIdentification(const wxString& officialName, const std::vector<std::array<uint8_t, 4>>& addresses)
{
    if (officialName.empty() || addresses.empty())
        return HOSTNAME_UNAVAILABLE;
    const auto& a = addresses.front();
    return officialName + wxString::Format(" --> %d.%d.%d.%d\n", a[0], a[1], a[2], a[3]);
}

// May block while the resolver answers.
wxString GetClientIdentification()
{
    char name[100] = {};
    // The last byte is held back so that the zeroed buffer stays terminated even if the name is
    // cut.
    if (gethostname(name, sizeof name - 1) != 0)
        return HOSTNAME_UNAVAILABLE;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* list = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &list) != 0 || !list)
        return HOSTNAME_UNAVAILABLE;
    // The name is copied here because ai_canonname belongs to the list freed below; getaddrinfo
    // sets it on the first entry only.
    const wxString official = wxString::FromUTF8(list->ai_canonname ? list->ai_canonname : name);
    std::vector<std::array<uint8_t, 4>> addresses;
    for (addrinfo* p = list; p; p = p->ai_next) {
        if (p->ai_family != AF_INET || !p->ai_addr)
            continue;
        std::array<uint8_t, 4> bytes;
        // s_addr is already in network order, so copying its bytes gives a, b, c, d on any
        // machine.
        std::memcpy(bytes.data(), &reinterpret_cast<const sockaddr_in*>(p->ai_addr)->sin_addr.s_addr, 4);
        addresses.push_back(bytes);
    }
    freeaddrinfo(list);
    return FormatClientIdentification(official, addresses);
}
