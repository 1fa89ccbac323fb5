/*
 * Gives a test its own D-Bus session bus and a record of the signals seen on it. SessionBus starts
 * the daemon, reads the address it prints and connects; the other calling methods go through Call,
 * which starts an asynchronous call and pumps the event loop until OnCallDone fills in the
 * PendingCall. SignalLog subscribes on a connection and keeps each signal's parameters for later
 * searches. Its entries also arrive through the event loop, so a test must pump before it looks.
 */
#include "tests/support/SessionBus.h"

#include "tests/support/Pump.h"

namespace {

constexpr char kMprisPath[] = "/org/mpris/MediaPlayer2";
constexpr int kCallTimeoutMs = 5000;

// `done` is separate because a null reply doesn't show that a call is still open: a failed call
// ends with a null reply too.
struct PendingCall
{
    bool done = false;
    GVariant* reply = nullptr;
    std::string error;
};

void OnCallDone(GObject* source, GAsyncResult* result, gpointer data)
{
    auto* call = static_cast<PendingCall*>(data);
    GError* error = nullptr;
    call->reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
    if (error) {
        call->error = error->message;
        g_error_free(error);
    }
    call->done = true;
}

} // namespace

SessionBus::SessionBus()
{
    const std::string socket = m_dir / "bus";
    // --nofork keeps the daemon as the direct child process that Stop ends, and --print-address=1
    // writes the address to standard output, where ReadLine picks it up.
    if (!m_daemon.Start({"dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                         "--address=unix:path=" + socket}))
        return;
    // The first line is the address; the daemon may say other things (limits it cannot set).
    for (int i = 0; i < 10; ++i) {
        const std::optional<std::string> line = m_daemon.ReadLine(5000);
        if (!line)
            return;
        // rfind with position 0 can match only at the start, so a message that merely mentions
        // "unix:" further on isn't taken for the address.
        if (line->rfind("unix:", 0) == 0) {
            m_address = *line;
            break;
        }
    }
    if (m_address.empty())
        return;
    GError* error = nullptr;
    // The message bus flag makes GDBus send the Hello call, which a bus requires before it accepts
    // other messages.
    m_client = g_dbus_connection_new_for_address_sync(
        m_address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (error)
        g_error_free(error);
    // With exit-on-close set, GLib would end the whole test process when the daemon goes away.
    if (m_client)
        g_dbus_connection_set_exit_on_close(m_client, FALSE);
}

SessionBus::~SessionBus()
{
    if (m_client) {
        g_dbus_connection_close_sync(m_client, nullptr, nullptr);
        g_object_unref(m_client);
    }
    m_daemon.Stop();
}

GVariant* SessionBus::Call(const std::string& dest, const std::string& path, const std::string& iface,
                           const std::string& method, GVariant* params, std::string* error)
{
    if (!m_client) {
        // A fresh GVariant is floating and is normally consumed by the call. No call is made here,
        // so sinking and releasing it keeps it from leaking.
        if (params)
            g_variant_unref(g_variant_ref_sink(params));
        if (error)
            *error = "no bus";
        return nullptr;
    }
    PendingCall call;
    g_dbus_connection_call(m_client, dest.c_str(), path.c_str(), iface.c_str(), method.c_str(), params, nullptr,
                           G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, OnCallDone, &call);
    // Waits 6000 ms against the call's own 5000, so a silent service normally ends as a timeout
    // error from GDBus, delivered through the callback.
    PumpUntil([&] { return call.done; }, kCallTimeoutMs + 1000);
    if (!call.done) {
        // The callback still holds `call`: wait it out rather than leave it dangling.
        while (!call.done)
            PumpFor(50);
    }
    if (error)
        *error = call.error;
    return call.reply;
}

bool SessionBus::CallVoid(const std::string& dest, const std::string& iface, const std::string& method,
                          GVariant* params, std::string* error)
{
    GVariant* reply = Call(dest, kMprisPath, iface, method, params, error);
    if (!reply)
        return false;
    g_variant_unref(reply);
    return true;
}

GVariant* SessionBus::GetProperty(const std::string& dest, const std::string& iface, const std::string& name)
{
    GVariant* reply = Call(dest, kMprisPath, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", iface.c_str(), name.c_str()));
    if (!reply)
        return nullptr;
    // Get answers with a tuple holding one variant. Unpacking "(v)" yields a new reference to the
    // value inside, which stays valid after the reply is released.
    GVariant* boxed = nullptr;
    g_variant_get(reply, "(v)", &boxed);
    g_variant_unref(reply);
    return boxed;
}

bool SessionBus::SetProperty(const std::string& dest, const std::string& iface, const std::string& name,
                             GVariant* value)
{
    GVariant* reply = Call(dest, kMprisPath, "org.freedesktop.DBus.Properties", "Set",
                           g_variant_new("(ssv)", iface.c_str(), name.c_str(), value));
    if (!reply)
        return false;
    g_variant_unref(reply);
    return true;
}

bool SessionBus::HasOwner(const std::string& name)
{
    // Asks the bus itself, not a service. A failed call also gives false, so false alone doesn't
    // prove that the name is free.
    GVariant* reply = Call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                           g_variant_new("(s)", name.c_str()));
    if (!reply)
        return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

// Only the path filters; sender, interface and member are null and match anything. The
// subscription keeps a bare `this`, so the object can't be copied and must unsubscribe before it
// goes. With a null connection the log just stays empty.
SignalLog::SignalLog(GDBusConnection* connection, const std::string& path) : m_connection(connection)
{
    if (m_connection)
        m_id = g_dbus_connection_signal_subscribe(m_connection, nullptr, nullptr, nullptr, path.c_str(), nullptr,
                                                  G_DBUS_SIGNAL_FLAGS_NONE, OnSignal, this, nullptr);
}

SignalLog::~SignalLog()
{
    if (m_connection && m_id)
        g_dbus_connection_signal_unsubscribe(m_connection, m_id);
    Clear();
}

void SignalLog::Clear()
{
    for (Signal& s : m_signals)
        g_variant_unref(s.params);
    m_signals.clear();
}

void SignalLog::OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar* iface, const gchar* member,
                         GVariant* params, gpointer data)
{
    // GDBus lends the parameters for the callback only, so the log takes its own reference, which
    // Clear releases.
    static_cast<SignalLog*>(data)->m_signals.push_back({iface, member, g_variant_ref(params)});
}

std::vector<std::string> SignalLog::ChangedProperties() const
{
    std::vector<std::string> names;
    for (const Signal& s : m_signals) {
        if (s.member != "PropertiesChanged")
            continue;
        // Child 1 is the dictionary of changed values; child 0 is the interface name, which isn't
        // checked. A property carried by two signals is listed twice.
        GVariant* changed = g_variant_get_child_value(s.params, 1);
        GVariantIter it;
        g_variant_iter_init(&it, changed);
        const gchar* key = nullptr;
        GVariant* value = nullptr;
        // "&s" borrows the key from the dictionary, so it is copied before that is released, while
        // each value is a new reference to drop.
        while (g_variant_iter_next(&it, "{&sv}", &key, &value)) {
            names.emplace_back(key);
            g_variant_unref(value);
        }
        g_variant_unref(changed);
    }
    return names;
}

GVariant* SignalLog::LastValue(const std::string& name) const
{
    // Searches from the newest signal back and stops at the first hit: after Volume 0.5, Volume
    // 0.7 and then a signal with only Metadata, asking for Volume gives 0.7.
    for (auto s = m_signals.rbegin(); s != m_signals.rend(); ++s) {
        if (s->member != "PropertiesChanged")
            continue;
        GVariant* changed = g_variant_get_child_value(s->params, 1);
        GVariant* value = g_variant_lookup_value(changed, name.c_str(), nullptr);
        g_variant_unref(changed);
        if (value)
            return value;
    }
    return nullptr;
}

std::vector<gint64> SignalLog::Seeks() const
{
    std::vector<gint64> seeks;
    for (const Signal& s : m_signals) {
        if (s.member != "Seeked")
            continue;
        gint64 position = 0;
        // "x" is a signed 64-bit integer; MPRIS gives positions in microseconds, so 2000000 is two
        // seconds.
        g_variant_get(s.params, "(x)", &position);
        seeks.push_back(position);
    }
    return seeks;
}
