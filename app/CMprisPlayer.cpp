/*
 * Offers the player on D-Bus as an MPRIS media player and turns calls from the bus into player
 * records. CMprisPlayer observes the document, and its notifications end in Impl::Update, which
 * signals a position jump at once, queues one idle flush for changed properties, and holds the bus
 * name while the player is connected. Calls from the bus are answered from a fresh snapshot, and
 * the resulting record, if there is one, goes out through the document. A second, optional
 * connection follows logind's sleep announcements. The GLib callbacks carry a raw Impl pointer, so
 * Detach has to run before the Impl is freed.
 */
#include "app/CMprisPlayer.h"

#include "app/MprisVariants.h"
#include "link/CZandrelDoc.h"
#include "link/FramePanes.h"
#include "link/MsgCodes.h"
#include "link/codec/CMsg.h"

#include <gio/gio.h>
#include <unistd.h>

namespace {

// These records move the reference point, lastState and lastStateTime, from which Update judges a
// position jump.
bool IsPlayerStateRecord(int code)
{
    return code == MSG_STOPPED || code == MSG_PLAYING || code == MSG_PAUSED;
}

} // namespace

// GIO and the idle sources hold this object's address as callback data, so it must stay in one
// place; CMprisPlayer keeps it on the heap.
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

    // Set while the connect is under way; Attach, Forget or Detach clears it.
    GCancellable* cancellable = nullptr;
    GDBusConnection* bus = nullptr;
    GDBusNodeInfo* node = nullptr;
    guint rootId = 0;
    guint playerId = 0;
    // Non-zero from the moment the name is requested, whereas ownsName turns true when the bus
    // grants it.
    guint ownerId = 0;
    guint retryId = 0;                   // the idle source that asks for the instance name
    guint flushId = 0;                   // the idle source that signals changed properties
    bool ownsName = false;
    // Stays set until the player disconnects, so the next connection tries the plain name again.
    bool plainNameTaken = false;
    std::string busName = kMprisBusName;

    int trackIndex = -1;                 // from the last current-index record
    // The system bus, where logind announces that the computer goes to sleep.
    GCancellable* systemCancellable = nullptr;
    GDBusConnection* systemBus = nullptr;
    guint sleepSubscription = 0;
    bool sleeping = false;
    // What the last flush compared against. It starts as the properties of an empty snapshot, so
    // the first signal carries just the differences from that.
    MprisPlayerProperties lastProperties = MprisPropertiesFor({});
    MprisSnapshot lastState;             // at the last player-state record
    Clock::time_point lastStateTime = Clock::now();

    // While disconnected, everything but `connected` keeps its default, so the old title, track
    // and position vanish from the bus with the link.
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
            s.shuffle = view.IsShuffleOn();
            s.repeat = view.IsRepeatOn();
        }
        s.track = doc.NowPlaying();
        s.artPath = doc.NowPlayingArtPath();
        s.playlistEmpty = doc.IsPlaylistEmpty();
        return s;
    }

    void Send(const std::optional<PlayerRecord>& record)
    {
        if (record)
            doc.SendCommand(record->code, record->value1, record->value2);
    }

    // ---- the bus ----

    // The connection an asynchronous connect made, or null; `cancelled` tells whether it was
    // cancelled, which means the player is gone: its data must not be touched then.
    static GDBusConnection* FinishConnect(GAsyncResult* result, bool& cancelled)
    {
        GError* error = nullptr;
        GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, &error);
        cancelled = !connection && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        if (error)
            g_error_free(error);
        return connection;
    }

    static void OnBusReady(GObject*, GAsyncResult* result, gpointer data)
    {
        bool cancelled = false;
        if (GDBusConnection* connection = FinishConnect(result, cancelled))
            static_cast<Impl*>(data)->Attach(connection);
        else if (!cancelled)
            static_cast<Impl*>(data)->Forget();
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
        // Both interfaces share one object path and one set of handlers, which tell them apart by
        // interface name. The indexes rely on the introspection XML listing the root interface
        // first and the player interface second.
        static const GDBusInterfaceVTable vtable = {OnMethodCall, OnGetProperty, OnSetProperty, {}};
        rootId = g_dbus_connection_register_object(bus, kMprisObjectPath, node->interfaces[0], &vtable, this,
                                                   nullptr, nullptr);
        playerId = g_dbus_connection_register_object(bus, kMprisObjectPath, node->interfaces[1], &vtable, this,
                                                     nullptr, nullptr);
        // The player may have connected before the bus was ready, so its state is taken up now.
        // This follows the registration, so a client that sees the name also finds the objects.
        Update(nullptr);
    }

    static void OnSystemBusReady(GObject*, GAsyncResult* result, gpointer data)
    {
        bool cancelled = false;
        GDBusConnection* connection = FinishConnect(result, cancelled);
        if (!connection) {
            if (!cancelled)
                g_clear_object(&static_cast<Impl*>(data)->systemCancellable);
            return;
        }
        auto* self = static_cast<Impl*>(data);
        g_clear_object(&self->systemCancellable);
        self->systemBus = connection;
        g_dbus_connection_set_exit_on_close(connection, FALSE);
        self->sleepSubscription = g_dbus_connection_signal_subscribe(
            connection, "org.freedesktop.login1", "org.freedesktop.login1.Manager", "PrepareForSleep",
            "/org/freedesktop/login1", nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnPrepareForSleep, self, nullptr);
    }

    static void OnPrepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                  GVariant* parameters, gpointer data)
    {
        // g_variant_get needs the exact type, so a signal of another shape is dropped first. The
        // target is a gboolean because GLib writes an int-sized value there, too large for a bool.
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)")))
            return;
        gboolean start = FALSE;
        g_variant_get(parameters, "(b)", &start);
        // logind sends true before the computer sleeps and false after it wakes. The flag is
        // handed to MprisRecordForMethod with each player call.
        static_cast<Impl*>(data)->sleeping = start != FALSE;
    }

    // Covers both stages: a connect still under way is cancelled, and a finished one is
    // unsubscribed before it is closed. With neither present it does nothing harmful, so
    // WatchSleep can call it before a first connect.
    void DetachSystemBus()
    {
        if (systemCancellable) {
            g_cancellable_cancel(systemCancellable);
            g_clear_object(&systemCancellable);
        }
        if (systemBus) {
            if (sleepSubscription)
                g_dbus_connection_signal_unsubscribe(systemBus, sleepSubscription);
            g_dbus_connection_close_sync(systemBus, nullptr, nullptr);
            g_clear_object(&systemBus);
        }
        sleepSubscription = 0;
    }

    // Undoes the setup from the outside in: the pending flush, the name, the objects, the
    // connection, then the interface description. The name and objects go while the connection is
    // still open, since releasing them needs it.
    void Detach()
    {
        DetachSystemBus();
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

    // Does nothing without a bus or with a request already made, which lets Update call it for
    // every record.
    void OwnName()
    {
        if (!bus || ownerId)
            return;
        busName = MprisBusNameFor(plainNameTaken, long(getpid()));
        // Without queueing, a name held by another program is refused at once and OnNameLost runs,
        // instead of the request waiting for that program to quit.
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

    // A null connection means the bus itself is gone, so no other name is tried. If the process's
    // own name is refused too, plainNameTaken is already set and no further request follows.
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
        // Cleared first, or ReleaseName would remove the source that is running now. ReleaseName
        // in turn clears ownerId, without which OwnName would return early.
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
            // Other records leave this reference alone, so the time handed to MprisPositionJumped
            // always runs from the last player-state record.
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
        // Cleared before the work, so a later Update can queue the next flush.
        self->flushId = 0;
        self->Flush();
        return G_SOURCE_REMOVE;
    }

    // Reads the state when the idle source runs, not when it was queued: a value that changed and
    // changed back in between sends no signal.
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
        // Building the message uses up the `changed` builder. The null stands for an empty list of
        // invalidated names, because the new values are sent along.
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
            // Any root method other than Raise counts as Quit, so a method added to that
            // interface's XML needs its own case here.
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
        // Worked out before the answer, because answering gives up the invocation that owns
        // `parameters`. An empty record still gets a normal answer, and Send then does nothing.
        const std::optional<PlayerRecord> record =
            MprisRecordForMethod(method, parameters, self->Snapshot(), self->sleeping);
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
            // Taken afresh and not from lastProperties, so a read is current even while a flush is
            // waiting.
            const MprisSnapshot now = self->Snapshot();
            value = MprisPlayerProperty(propertyName, MprisPropertiesFor(now), now);
        }
        // GIO needs the error set whenever null is returned.
        if (!value)
            g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s", propertyName);
        return value;
    }

    static gboolean OnSetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                  const gchar* propertyName, GVariant* value, GError** error, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        bool valid = true;
        const std::optional<PlayerRecord> record =
            MprisRecordForSetProperty(propertyName, value, self->Snapshot(), valid);
        // The one refusal handled here is a bad loop status, which is why the value can be read as
        // a string. A valid request that needs no record still succeeds.
        if (!valid) {
            g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "No loop status %s",
                        g_variant_get_string(value, nullptr));
            return FALSE;
        }
        self->Send(record);
        return TRUE;
    }
};

CMprisPlayer::CMprisPlayer(CZandrelDoc& doc, std::function<IMainControlPane&()> transport,
                           const std::string& busAddress, Hooks hooks)
    : m_pImpl(std::make_unique<Impl>(doc, std::move(transport), std::move(hooks)))
{
    // The connect below is asynchronous, so notifications can arrive before there is a bus; Update
    // then sends no signals, and Attach catches up.
    doc.SetObserver(this);
    m_pImpl->cancellable = g_cancellable_new();
    // Connecting by address gives a private connection, not GIO's shared one, so Detach may close
    // it without cutting off other users in the process.
    g_dbus_connection_new_for_address(
        busAddress.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, m_pImpl->cancellable, Impl::OnBusReady, m_pImpl.get());
}

CMprisPlayer::~CMprisPlayer()
{
    // The document lets go first, so it cannot call into an object that is being taken apart.
    m_pImpl->doc.SetObserver(nullptr);
    m_pImpl->Detach();
}

void CMprisPlayer::WatchSleep(const std::string& systemBusAddress)
{
    m_pImpl->DetachSystemBus();
    m_pImpl->systemCancellable = g_cancellable_new();
    g_dbus_connection_new_for_address(
        systemBusAddress.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, m_pImpl->systemCancellable, Impl::OnSystemBusReady, m_pImpl.get());
}

bool CMprisPlayer::IsWatchingSleep() const { return m_pImpl->sleepSubscription != 0; }
bool CMprisPlayer::IsAsleep() const { return m_pImpl->sleeping; }

void CMprisPlayer::OnNowPlayingChanged() { m_pImpl->Update(nullptr); }

bool CMprisPlayer::IsOnBus() const { return m_pImpl->bus != nullptr; }
bool CMprisPlayer::OwnsName() const { return m_pImpl->ownsName; }
const std::string& CMprisPlayer::BusName() const { return m_pImpl->busName; }
MprisSnapshot CMprisPlayer::Snapshot() const { return m_pImpl->Snapshot(); }

void CMprisPlayer::OnRecordHandled(const CMsg& msg)
{
    // Stored before Update, whose snapshot reads it.
    if (msg.m_nCode == MSG_CURRENT_INDEX)
        m_pImpl->trackIndex = msg.m_nValue1;
    m_pImpl->Update(&msg);
}

void CMprisPlayer::OnConnectionChanged()
{
    // An index from the old connection means nothing on the next one, so it returns to -1. Update
    // then releases the bus name.
    if (!m_pImpl->doc.IsConnected()) {
        m_pImpl->trackIndex = -1;
        m_pImpl->plainNameTaken = false;
    }
    m_pImpl->Update(nullptr);
}
