/*
 * Keeps the list of servers a user can pick from, fed by two independent sources. Avahi's
 * callbacks lead from a running client to a browser, from each new service to a resolver, and from
 * there into the service map; a short TCP connect tells whether the local server answers. Both end
 * in Changed, which tells the listeners, and they read the merged list through Found. The
 * callbacks run in GLib's main loop and share Impl without a lock, so the class belongs to that
 * loop's thread.
 */
#include "link/CServerBrowser.h"

#include "link/ZeroconfService.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/address.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/strlst.h>
#include <avahi-glib/glib-watch.h>

#include <glib-unix.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <tuple>

namespace {

// One announcement as Avahi tells it apart: the same service on two interfaces is two.
using ServiceKey = std::tuple<int, int, std::string, std::string>; // interface, protocol, name, domain

} // namespace

// State behind the callbacks, which hold a plain pointer to it; the destructor therefore has to
// stop them before it goes.
struct CServerBrowser::Impl
{
    AvahiGLibPoll* poll = nullptr;
    AvahiClient* client = nullptr;
    AvahiServiceBrowser* browser = nullptr;
    std::map<ServiceKey, FoundServer> services;
    // Holds the same keys as `services`, in order of arrival, which the sorted map would lose. The
    // two must change together: Found looks each key up with at(), which throws on a missing one.
    std::vector<ServiceKey> order;
    std::map<int, Listener> listeners;
    int nextListener = 1;

    wxString localHost = "127.0.0.1";
    int localPort = zeroconf::kDefaultServerPort;
    bool localFound = false;
    // Not negative exactly while a probe holds a socket; ProbeLocal uses it to keep to one probe
    // at a time.
    int probeFd = -1;
    unsigned probeWatch = 0;
    unsigned probeTimeout = 0;

    void StartBrowsing();
    void Changed();
    void StopProbe();
    void ProbeDone(bool answered);
};

namespace {

// Bounds the wait for a host that neither accepts nor refuses; the system's own connect time-out
// is far longer.
constexpr int kProbeTimeoutMs = 1000;

void OnResolved(AvahiServiceResolver* r, AvahiIfIndex iface, AvahiProtocol protocol, AvahiResolverEvent event,
                const char* name, const char* /*type*/, const char* domain, const char* /*host*/,
                const AvahiAddress* address, uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags /*flags*/,
                void* data)
{
    auto* impl = static_cast<CServerBrowser::Impl*>(data);
    if (event == AVAHI_RESOLVER_FOUND && address && address->proto == AVAHI_PROTO_INET) {
        char text[AVAHI_ADDRESS_STR_MAX] = {};
        avahi_address_snprint(text, sizeof text, address);
        std::vector<std::string> entries;
        // Copied with their lengths, since a TXT entry may contain zero bytes.
        for (AvahiStringList* e = txt; e; e = avahi_string_list_get_next(e))
            entries.emplace_back(reinterpret_cast<const char*>(avahi_string_list_get_text(e)),
                                 avahi_string_list_get_size(e));
        const zeroconf::Announcement a = zeroconf::ParseTxtEntries(entries);
        FoundServer found;
        found.name = wxString::FromUTF8(name);
        found.host = wxString::FromUTF8(text);
        found.port = port;
        found.id = wxString::FromUTF8(a.id);
        found.player = wxString::FromUTF8(a.player);
        // Must be built just as in OnBrowse, down to the empty string for a null domain, or a
        // removal would not find its entry.
        const ServiceKey key{iface, protocol, name, domain ? domain : ""};
        const bool known = impl->services.count(key) != 0;
        // The lookup runs only for a known key, so it does not insert an empty entry.
        const bool same = known && impl->services[key] == found;
        impl->services[key] = found;
        // A service announced again keeps its place in the list; its data is replaced, and
        // listeners hear of it only if something differs.
        if (!known)
            impl->order.push_back(key);
        if (!same)
            impl->Changed();
    }
    // Reached on failure as well as success, so each resolver reports once and is gone.
    avahi_service_resolver_free(r);
}

void OnBrowse(AvahiServiceBrowser* /*b*/, AvahiIfIndex iface, AvahiProtocol protocol, AvahiBrowserEvent event,
              const char* name, const char* type, const char* domain, AvahiLookupResultFlags /*flags*/, void* data)
{
    auto* impl = static_cast<CServerBrowser::Impl*>(data);
    if (event == AVAHI_BROWSER_NEW) {
        // The client reaches servers over IPv4 only.
        avahi_service_resolver_new(impl->client, iface, protocol, name, type, domain, AVAHI_PROTO_INET,
                                   static_cast<AvahiLookupFlags>(0), OnResolved, impl);
    } else if (event == AVAHI_BROWSER_REMOVE) {
        const ServiceKey key{iface, protocol, name, domain ? domain : ""};
        // A service that goes before it was resolved has no entry, and nobody is told.
        if (impl->services.erase(key)) {
            std::erase(impl->order, key);
            impl->Changed();
        }
    }
}

void OnClient(AvahiClient* c, AvahiClientState state, void* data)
{
    auto* impl = static_cast<CServerBrowser::Impl*>(data);
    // Avahi makes the first call from inside avahi_client_new, before Start has the pointer, and
    // StartBrowsing needs it already.
    impl->client = c;
    if (state == AVAHI_CLIENT_S_RUNNING) {
        impl->StartBrowsing();
    } else if (state == AVAHI_CLIENT_FAILURE || state == AVAHI_CLIENT_CONNECTING) {
        // The daemon went (or is not there yet): what it told is no longer known; with
        // AVAHI_CLIENT_NO_FAIL the client comes back by itself when the daemon does.
        if (impl->browser)
            avahi_service_browser_free(impl->browser);
        // Cleared so that StartBrowsing creates a new browser when the client is running again.
        impl->browser = nullptr;
        if (!impl->services.empty()) {
            impl->services.clear();
            impl->order.clear();
            impl->Changed();
        }
    }
}

gboolean OnProbeReady(gint fd, GIOCondition /*condition*/, gpointer data)
{
    auto* impl = static_cast<CServerBrowser::Impl*>(data);
    int error = 0;
    socklen_t len = sizeof error;
    // Readiness only means that the connect has ended. The pending socket error says how: 0 is a
    // connection, a refusal gives ECONNREFUSED.
    const bool answered = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) == 0 && error == 0;
    // Returning G_SOURCE_REMOVE ends this source, so its id is cleared first to keep StopProbe
    // from removing it too. OnProbeTimeout does the same with its own id.
    impl->probeWatch = 0;
    impl->ProbeDone(answered);
    return G_SOURCE_REMOVE;
}

gboolean OnProbeTimeout(gpointer data)
{
    auto* impl = static_cast<CServerBrowser::Impl*>(data);
    impl->probeTimeout = 0;
    impl->ProbeDone(false);
    return G_SOURCE_REMOVE;
}

} // namespace

// Does nothing while a browser exists, so repeated reports of a running client do not start a
// second one.
void CServerBrowser::Impl::StartBrowsing()
{
    if (browser || !client)
        return;
    browser = avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_INET, zeroconf::kServiceType, nullptr,
                                        static_cast<AvahiLookupFlags>(0), OnBrowse, this);
}

// Can be called with no probe under way. The sources go before the descriptor is closed, so the
// loop does not watch a number the system may hand out again.
void CServerBrowser::Impl::StopProbe()
{
    if (probeWatch)
        g_source_remove(probeWatch);
    if (probeTimeout)
        g_source_remove(probeTimeout);
    probeWatch = probeTimeout = 0;
    if (probeFd >= 0)
        ::close(probeFd);
    probeFd = -1;
}

// The connection is closed at once, as only the answer counts. Stopping comes before telling, so a
// listener may start the next probe from its notification.
void CServerBrowser::Impl::ProbeDone(bool answered)
{
    StopProbe();
    if (answered != localFound) {
        localFound = answered;
        Changed();
    }
}

CServerBrowser::CServerBrowser() : m_impl(std::make_unique<Impl>()) {}

// Taken down from the user to the used: the browser belongs to the client, and the client runs on
// the poll. Freeing the client also frees resolvers still under way.
CServerBrowser::~CServerBrowser()
{
    m_impl->StopProbe();
    if (m_impl->browser)
        avahi_service_browser_free(m_impl->browser);
    if (m_impl->client)
        avahi_client_free(m_impl->client);
    if (m_impl->poll)
        avahi_glib_poll_free(m_impl->poll);
}

void CServerBrowser::Start()
{
    // Later calls do nothing, not even probe; ProbeLocal is there for looking again.
    if (m_bStarted)
        return;
    m_bStarted = true;
    m_impl->poll = avahi_glib_poll_new(nullptr, G_PRIORITY_DEFAULT);
    if (m_impl->poll) {
        int error = 0;
        // NO_FAIL: without a daemon the client waits for one instead of failing.
        AvahiClient* c = avahi_client_new(avahi_glib_poll_get(m_impl->poll), AVAHI_CLIENT_NO_FAIL, OnClient,
                                          m_impl.get(), &error);
        if (c)
            m_impl->client = c;
    }
    ProbeLocal();
}

void CServerBrowser::SetLocalServer(const wxString& host, int port)
{
    // A probe under way asks about the old address, so its answer must not count for the new one.
    // The new address is not probed here; that takes a call of ProbeLocal.
    m_impl->StopProbe();
    m_impl->localHost = host;
    m_impl->localPort = port;
    if (m_impl->localFound) {
        m_impl->localFound = false;
        Changed();
    }
}

void CServerBrowser::ProbeLocal()
{
    Impl& impl = *m_impl;
    if (impl.probeFd >= 0 || impl.localPort <= 0)
        return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(impl.localPort));
    // Accepts dotted IPv4 addresses only, so a host name ends here without a probe and leaves the
    // last result standing.
    if (::inet_pton(AF_INET, impl.localHost.utf8_str().data(), &addr.sin_addr) != 1)
        return;
    impl.probeFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (impl.probeFd < 0)
        return;
    // EINPROGRESS is the usual start of a non-blocking connect. One that succeeds at once also
    // goes on to the watch, which fires directly because the socket is writable.
    if (::connect(impl.probeFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 && errno != EINPROGRESS) {
        impl.ProbeDone(false);
        return;
    }
    impl.probeWatch = g_unix_fd_add(impl.probeFd, static_cast<GIOCondition>(G_IO_OUT | G_IO_ERR | G_IO_HUP),
                                    OnProbeReady, &impl);
    // Whichever comes first, the watch or this timer, cancels the other through StopProbe.
    impl.probeTimeout = g_timeout_add(kProbeTimeoutMs, OnProbeTimeout, &impl);
}

std::vector<FoundServer> CServerBrowser::Found() const
{
    std::vector<FoundServer> found;
    // The earliest arrival wins: with "Den" seen first on interface 2 and then on 3, the entry of
    // interface 2 is listed.
    for (const ServiceKey& key : m_impl->order) {
        const FoundServer& s = m_impl->services.at(key);
        // The same server seen on two interfaces or twice over is listed once.
        if (std::none_of(found.begin(), found.end(), [&](const FoundServer& f) { return f.name == s.name; }))
            found.push_back(s);
    }
    // Added last and without the name check, with an empty id and player.
    if (m_impl->localFound)
        found.push_back({kThisComputerName, m_impl->localHost, m_impl->localPort, {}, {}});
    return found;
}

std::optional<FoundServer> CServerBrowser::FindById(const wxString& id) const
{
    // The local entry and servers that announce no id have an empty one, so an empty search would
    // match the first of them.
    if (id.empty())
        return std::nullopt;
    for (const FoundServer& s : Found())
        if (s.id == id)
            return s;
    return std::nullopt;
}

// Ids count up from 1 and are not reused after a removal. The new listener is not called for what
// is already known; its owner reads Found for that.
int CServerBrowser::AddListener(Listener listener)
{
    const int id = m_impl->nextListener++;
    m_impl->listeners[id] = std::move(listener);
    return id;
}

void CServerBrowser::RemoveListener(int id)
{
    m_impl->listeners.erase(id);
}

// Walks a copy, so a listener that removes itself does not destroy the function being run, and
// checks the live map before each call. If 1 of the listeners 1, 2 and 3 removes 2, only 3 is
// called after it. One added meanwhile waits for the next change.
void CServerBrowser::Impl::Changed()
{
    // A listener may remove itself (or another) while it is told.
    const std::map<int, Listener> told = listeners;
    for (const auto& [id, listener] : told)
        if (listeners.count(id))
            listener();
}

void CServerBrowser::Changed()
{
    m_impl->Changed();
}
