/*
 * Registers one DNS-SD service with the Avahi daemon and moves it to another name when its own is
 * taken. The constructor only fills State; Start builds the poll and the client on it, then starts
 * the poll's thread. From there Avahi's callbacks drive the work: a running client leads to
 * Publish, a name collision to Rename, which publishes again. State is shared without a lock of
 * its own, so once the thread runs only the callbacks may touch it, until the destructor has
 * stopped the thread. InterfaceIndexOf stands apart and works out an interface index from a
 * numeric address.
 */
#include "server/CZeroconfPublisher.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-common/thread-watch.h>

#include <ifaddrs.h>
#include <net/if.h>

#include <cstdio>

#include "server/AccessRule.h"

namespace zserver {

// The callbacks receive this object as their raw data pointer, so it must stay at one address for
// as long as the client exists.
struct CZeroconfPublisher::State
{
    std::string name;
    int port = 0;
    zeroconf::Announcement txt;
    int interfaceIndex = 0;
    bool ipv4Only = true;
    AvahiThreadedPoll* poll = nullptr;
    AvahiClient* client = nullptr;
    AvahiEntryGroup* group = nullptr;

    void Publish(AvahiClient* c);
    void Rename();
};

namespace {

void OnGroup(AvahiEntryGroup* group, AvahiEntryGroupState state, void* data)
{
    auto* s = static_cast<CZeroconfPublisher::State*>(data);
    if (state == AVAHI_ENTRY_GROUP_COLLISION)
        s->Rename();
    else if (state == AVAHI_ENTRY_GROUP_FAILURE)
        std::fprintf(stderr, "zandrel-server: cannot announce the service: %s\n",
                     avahi_strerror(avahi_client_errno(avahi_entry_group_get_client(group))));
}

void OnClient(AvahiClient* c, AvahiClientState state, void* data)
{
    auto* s = static_cast<CZeroconfPublisher::State*>(data);
    // The first call comes from inside avahi_client_new, before it has returned the client.
    s->client = c;
    switch (state) {
    case AVAHI_CLIENT_S_RUNNING:
        s->Publish(c);
        break;
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
        // The host name changes: the service goes and comes back once the daemon runs again.
        if (s->group)
            avahi_entry_group_reset(s->group);
        break;
    default:
        break;
    }
}

} // namespace

void CZeroconfPublisher::State::Publish(AvahiClient* c)
{
    // The group is made once and reused: later withdrawals reset it rather than free it.
    if (!group)
        group = avahi_entry_group_new(c, OnGroup, this);
    // The client can reach the running state more than once; a group that already holds the
    // service is left alone, so it is not added twice.
    if (!group || !avahi_entry_group_is_empty(group))
        return;
    AvahiStringList* list = nullptr;
    // Each add returns the list's new head, which has to be kept; null is a valid empty list.
    for (const std::string& entry : zeroconf::TxtEntries(txt))
        list = avahi_string_list_add(list, entry.c_str());
    int rc = avahi_entry_group_add_service_strlst(
        group, interfaceIndex > 0 ? interfaceIndex : AVAHI_IF_UNSPEC, ipv4Only ? AVAHI_PROTO_INET : AVAHI_PROTO_UNSPEC,
        static_cast<AvahiPublishFlags>(0), name.c_str(), zeroconf::kServiceType, nullptr, nullptr,
        static_cast<uint16_t>(port), list);
    avahi_string_list_free(list);
    // A clash with a service on this same daemon shows up here at once, while one found on the
    // network arrives later through OnGroup.
    if (rc == AVAHI_ERR_COLLISION) {
        Rename();
        return;
    }
    // Adding only fills the group; nothing is announced before the commit.
    if (rc >= 0)
        rc = avahi_entry_group_commit(group);
    if (rc < 0)
        std::fprintf(stderr, "zandrel-server: cannot announce the service: %s\n", avahi_strerror(rc));
}

void CZeroconfPublisher::State::Rename()
{
    // Another service has the name: "Zandrel on pc #2", as the desktop's own tools do.
    char* next = avahi_alternative_service_name(name.c_str());
    // The name is copied into the string before Avahi's buffer is freed.
    name = next;
    avahi_free(next);
    // Publish returns early on a group that is not empty, so the old entry has to go first.
    if (group)
        avahi_entry_group_reset(group);
    if (client)
        Publish(client);
}

CZeroconfPublisher::CZeroconfPublisher(std::string name, int port, zeroconf::Announcement txt, int interfaceIndex,
                                       bool ipv4Only)
    : m_state(std::make_unique<State>())
{
    m_state->name = std::move(name);
    m_state->port = port;
    m_state->txt = std::move(txt);
    m_state->interfaceIndex = interfaceIndex;
    m_state->ipv4Only = ipv4Only;
}

CZeroconfPublisher::~CZeroconfPublisher()
{
    // The order matters: with the thread stopped no callback can run during the teardown, and the
    // client goes before the poll it is attached to.
    if (m_state->poll)
        avahi_threaded_poll_stop(m_state->poll);
    // Freeing the client withdraws everything it published.
    if (m_state->client)
        avahi_client_free(m_state->client);
    if (m_state->poll)
        avahi_threaded_poll_free(m_state->poll);
}

bool CZeroconfPublisher::Start(std::string& error)
{
    m_state->poll = avahi_threaded_poll_new();
    if (!m_state->poll) {
        error = "cannot start Avahi's thread";
        return false;
    }
    int rc = 0;
    // The first state callback runs inside avahi_client_new, before the poll's thread starts.
    m_state->client = avahi_client_new(avahi_threaded_poll_get(m_state->poll), static_cast<AvahiClientFlags>(0),
                                       OnClient, m_state.get(), &rc);
    // On failure the assignment has put null over any pointer OnClient stored, so the destructor
    // does not free a client that Avahi has already released.
    if (!m_state->client) {
        error = avahi_strerror(rc);
        return false;
    }
    if (avahi_threaded_poll_start(m_state->poll) < 0) {
        error = "cannot start Avahi's thread";
        return false;
    }
    return true;
}

int InterfaceIndexOf(const std::string& address)
{
    // Text that is not an address gives 0 as the wildcard does, and Publish turns 0 into "all
    // interfaces".
    const std::optional<NetAddress> wanted = NetAddress::FromText(address);
    if (!wanted || wanted->IsAny())
        return 0;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return 0;
    int index = 0;
    for (const ifaddrs* i = list; i && index == 0; i = i->ifa_next) {
        // getifaddrs may list an interface without an address.
        if (!i->ifa_addr)
            continue;
        if (const std::optional<NetAddress> a = NetAddress::FromSockaddr(i->ifa_addr); a && *a == *wanted)
            index = static_cast<int>(::if_nametoindex(i->ifa_name));
    }
    ::freeifaddrs(list);
    return index;
}

} // namespace zserver
