#include "app/CMprisPlayer.h"

#include "app/MprisVariants.h"
#include "link/CZandrelDoc.h"
#include "link/FramePanes.h"
#include "link/MsgCodes.h"
#include "link/codec/CMsg.h"

#include <gio/gio.h>
#include <unistd.h>

namespace {

bool IsPlayerStateRecord(int code)
{
    return code == MSG_STOPPED || code == MSG_PLAYING || code == MSG_PAUSED;
}

} // namespace

struct CMprisPlayer::Impl
{
    using Clock = std::chrono::steady_clock;

    Impl(CZandrelDoc& d, std::function<IMainControlPane&()> t, Hooks h)
        : doc(d), transport(std::move(t)), hooks(std::move(h))
    {
    }

    CZandrelDoc& doc;
    std::function<IMainControlPane&()> transport;
    Hooks hooks;

    GCancellable* cancellable = nullptr;
    GDBusConnection* bus = nullptr;
    GDBusNodeInfo* node = nullptr;
    guint rootId = 0;
    guint playerId = 0;
    guint ownerId = 0;
    guint retryId = 0;                   // the idle source that asks for the instance name
    guint flushId = 0;                   // the idle source that signals changed properties
    bool ownsName = false;
    bool plainNameTaken = false;
    std::string busName = kMprisBusName;

    int trackIndex = -1;                 // from the last current-index record
    MprisPlayerProperties lastProperties = MprisPropertiesFor({});
    MprisSnapshot lastState;             // at the last player-state record
    Clock::time_point lastStateTime = Clock::now();

    MprisSnapshot Snapshot() const
    {
        MprisSnapshot s;
        s.connected = doc.IsConnected();
        if (!s.connected)
            return s;
        s.trackIndex = trackIndex;
        if (transport) {
            const IMainControlPane& view = transport();
            s.playState = view.GetPlayState();
            s.trackLength = view.GetTrackLength();
            s.elapsed = view.GetElapsed();
            s.title = view.GetTitle();
            s.volume = view.GetVolume();
        }
        return s;
    }

    void Send(const std::optional<PlayerRecord>& record)
    {
        if (record)
            doc.SendCommand(record->code, record->value1, record->value2);
    }

    // ---- the bus ----

    static void OnBusReady(GObject*, GAsyncResult* result, gpointer data)
    {
        GError* error = nullptr;
        GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, &error);
        if (!connection) {
            // Cancelled means the player is gone: `data` must not be touched then.
            const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            g_error_free(error);
            if (!cancelled)
                static_cast<Impl*>(data)->Forget();
            return;
        }
        static_cast<Impl*>(data)->Attach(connection);
    }

    void Forget()
    {
        g_clear_object(&cancellable);
    }

    void Attach(GDBusConnection* connection)
    {
        Forget();
        bus = connection;
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        node = g_dbus_node_info_new_for_xml(kMprisIntrospection, nullptr);
        static const GDBusInterfaceVTable vtable = {OnMethodCall, OnGetProperty, OnSetProperty, {}};
        rootId = g_dbus_connection_register_object(bus, kMprisObjectPath, node->interfaces[0], &vtable, this,
                                                   nullptr, nullptr);
        playerId = g_dbus_connection_register_object(bus, kMprisObjectPath, node->interfaces[1], &vtable, this,
                                                     nullptr, nullptr);
        Update(nullptr);
    }

    void Detach()
    {
        if (flushId)
            g_source_remove(flushId);
        flushId = 0;
        if (cancellable) {
            g_cancellable_cancel(cancellable);
            g_clear_object(&cancellable);
        }
        ReleaseName();
        if (bus) {
            if (rootId)
                g_dbus_connection_unregister_object(bus, rootId);
            if (playerId)
                g_dbus_connection_unregister_object(bus, playerId);
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_clear_object(&bus);
        }
        rootId = playerId = 0;
        if (node) {
            g_dbus_node_info_unref(node);
            node = nullptr;
        }
    }

    void OwnName()
    {
        if (!bus || ownerId)
            return;
        busName = MprisBusNameFor(plainNameTaken, long(getpid()));
        ownerId = g_bus_own_name_on_connection(bus, busName.c_str(), G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                               OnNameAcquired, OnNameLost, this, nullptr);
    }

    void ReleaseName()
    {
        if (retryId)
            g_source_remove(retryId);
        retryId = 0;
        if (ownerId)
            g_bus_unown_name(ownerId);
        ownerId = 0;
        ownsName = false;
    }

    static void OnNameAcquired(GDBusConnection*, const gchar*, gpointer data)
    {
        static_cast<Impl*>(data)->ownsName = true;
    }

    static void OnNameLost(GDBusConnection* connection, const gchar*, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        self->ownsName = false;
        // Another program holds the plain name: ask once for one of this process's own, after
        // GIO has finished with this request.
        if (connection && !self->plainNameTaken && !self->retryId) {
            self->plainNameTaken = true;
            self->retryId = g_idle_add(OnRetryName, self);
        }
    }

    static gboolean OnRetryName(gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        self->retryId = 0;
        self->ReleaseName();
        if (self->doc.IsConnected())
            self->OwnName();
        return G_SOURCE_REMOVE;
    }

    // ---- what the remote player does ----

    void Update(const CMsg* msg)
    {
        const MprisSnapshot now = Snapshot();
        if (msg && IsPlayerStateRecord(msg->m_nCode)) {
            const Clock::time_point t = Clock::now();
            const double seconds = std::chrono::duration<double>(t - lastStateTime).count();
            if (bus && MprisPositionJumped(lastState, now, seconds))
                g_dbus_connection_emit_signal(bus, nullptr, kMprisObjectPath, kMprisPlayerInterface, "Seeked",
                                              g_variant_new("(x)", MprisPositionUs(now)), nullptr);
            lastState = now;
            lastStateTime = t;
        }
        // The records of one read (a new index, then the new track's state) make one signal.
        if (bus && !flushId)
            flushId = g_idle_add(OnFlush, this);

        if (now.connected)
            OwnName();
        else
            ReleaseName();
    }

    static gboolean OnFlush(gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        self->flushId = 0;
        self->Flush();
        return G_SOURCE_REMOVE;
    }

    void Flush()
    {
        const MprisSnapshot now = Snapshot();
        const MprisPlayerProperties properties = MprisPropertiesFor(now);
        const std::vector<std::string> changed = ChangedMprisProperties(lastProperties, properties);
        lastProperties = properties;
        if (bus && !changed.empty())
            EmitChanged(changed, properties, now);
    }

    void EmitChanged(const std::vector<std::string>& names, const MprisPlayerProperties& p, const MprisSnapshot& s)
    {
        GVariantBuilder changed;
        g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
        for (const std::string& name : names)
            if (GVariant* value = MprisPlayerProperty(name.c_str(), p, s))
                g_variant_builder_add(&changed, "{sv}", name.c_str(), value);
        g_dbus_connection_emit_signal(bus, nullptr, kMprisObjectPath, kDBusPropertiesInterface, "PropertiesChanged",
                                      g_variant_new("(sa{sv}as)", kMprisPlayerInterface, &changed, nullptr), nullptr);
    }

    // ---- calls from the bus ----

    static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar* interfaceName,
                             const gchar* methodName, GVariant* parameters, GDBusMethodInvocation* invocation,
                             gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        const std::string iface = interfaceName;
        const std::string method = methodName;
        if (iface == kMprisRootInterface) {
            // Answered first: what the hooks do may run a modal loop.
            g_dbus_method_invocation_return_value(invocation, nullptr);
            const std::function<void()>& hook = method == "Raise" ? self->hooks.raise : self->hooks.quit;
            if (hook)
                hook();
            return;
        }
        if (method == "OpenUri") {
            g_dbus_method_invocation_return_error_literal(invocation, G_DBUS_ERROR, G_DBUS_ERROR_NOT_SUPPORTED,
                                                          "Zandrel opens no URIs");
            return;
        }
        const std::optional<PlayerRecord> record = MprisRecordForMethod(method, parameters, self->Snapshot());
        // The answer goes before the record: a failed send shows a message box.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        self->Send(record);
    }

    static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar* interfaceName,
                                   const gchar* propertyName, GError** error, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        GVariant* value = nullptr;
        if (std::string(interfaceName) == kMprisRootInterface) {
            value = MprisRootProperty(propertyName);
        } else {
            const MprisSnapshot now = self->Snapshot();
            value = MprisPlayerProperty(propertyName, MprisPropertiesFor(now), now);
        }
        if (!value)
            g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", propertyName);
        return value;
    }

    static gboolean OnSetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                  const gchar* propertyName, GVariant* value, GError**, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        self->Send(MprisRecordForSetProperty(propertyName, value, self->Snapshot()));
        return TRUE;
    }
};

CMprisPlayer::CMprisPlayer(CZandrelDoc& doc, std::function<IMainControlPane&()> transport,
                           const std::string& busAddress, Hooks hooks)
    : m_pImpl(std::make_unique<Impl>(doc, std::move(transport), std::move(hooks)))
{
    doc.SetObserver(this);
    m_pImpl->cancellable = g_cancellable_new();
    g_dbus_connection_new_for_address(
        busAddress.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, m_pImpl->cancellable, Impl::OnBusReady, m_pImpl.get());
}

CMprisPlayer::~CMprisPlayer()
{
    m_pImpl->doc.SetObserver(nullptr);
    m_pImpl->Detach();
}

bool CMprisPlayer::IsOnBus() const { return m_pImpl->bus != nullptr; }
bool CMprisPlayer::OwnsName() const { return m_pImpl->ownsName; }
const std::string& CMprisPlayer::BusName() const { return m_pImpl->busName; }
MprisSnapshot CMprisPlayer::Snapshot() const { return m_pImpl->Snapshot(); }

void CMprisPlayer::OnRecordHandled(const CMsg& msg)
{
    if (msg.m_nCode == MSG_CURRENT_INDEX)
        m_pImpl->trackIndex = msg.m_nValue1;
    m_pImpl->Update(&msg);
}

void CMprisPlayer::OnConnectionChanged()
{
    if (!m_pImpl->doc.IsConnected()) {
        m_pImpl->trackIndex = -1;
        m_pImpl->plainNameTaken = false;
    }
    m_pImpl->Update(nullptr);
}
