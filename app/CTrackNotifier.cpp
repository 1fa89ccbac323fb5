/*
 * Turns changes of the playing track into desktop notifications over D-Bus. The constructor
 * registers with the document and starts an asynchronous connection; later changes run through
 * Changed, which lets TrackNoticeFor decide whether there is something to tell and hands the
 * result to Show. The last key, cover flag and notification id kept in Impl tie a late cover to
 * the notice already sent, and the cancellable ties pending replies to the object's lifetime.
 */
#include "app/CTrackNotifier.h"

#include "link/CZandrelDoc.h"

#include <gio/gio.h>

namespace {
constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";

// g_markup_escape_text needs valid UTF-8, so broken bytes are replaced first. Both GLib results
// are newly allocated and can be freed once `out` holds its copy.
std::string Escaped(const wxString& text)
{
    const std::string utf8 = text.utf8_string();
    gchar* valid = g_utf8_make_valid(utf8.c_str(), gssize(utf8.size()));
    gchar* escaped = g_markup_escape_text(valid, -1);
    std::string out = escaped;
    g_free(escaped);
    g_free(valid);
    return out;
}
} // namespace

wxString TrackNoticeKey(const TrackInfo& track) { return track.key.empty() ? track.title : track.key; }

std::optional<TrackNotice> TrackNoticeFor(const TrackInfo& track, const wxString& artPath, bool enabled,
                                          bool windowActive, const wxString& lastKey)
{
    if (!enabled || windowActive || track.title.empty() || TrackNoticeKey(track) == lastKey)
        return std::nullopt;
    TrackNotice notice;
    const std::string title = track.title.utf8_string();
    // The summary is plain text by the notification specification, so it is only made valid UTF-8;
    // escaping it like the body would show entities to the user.
    gchar* valid = g_utf8_make_valid(title.c_str(), gssize(title.size()));
    notice.summary = valid;
    g_free(valid);
    notice.body = Escaped(track.artist);
    // The dash joins only two present parts: artist A and album B give "A — B", an album alone
    // gives "B".
    if (!track.album.empty())
        notice.body += (notice.body.empty() ? "" : " \xE2\x80\x94 ") + Escaped(track.album);
    notice.iconPath = artPath.utf8_string();
    return notice;
}

struct CTrackNotifier::Impl
{
    CZandrelDoc& doc;
    std::function<bool()> enabled;
    std::function<bool()> windowActive;
    GCancellable* cancellable = g_cancellable_new();
    GDBusConnection* bus = nullptr;
    wxString lastKey;
    bool lastHadArt = false;
    guint32 lastId = 0;
    int sent = 0;

    Impl(CZandrelDoc& d, std::function<bool()> e, std::function<bool()> w)
        : doc(d), enabled(std::move(e)), windowActive(std::move(w))
    {
    }

    static void OnBusReady(GObject*, GAsyncResult* result, gpointer data)
    {
        GError* error = nullptr;
        GDBusConnection* connection = g_dbus_connection_new_for_address_finish(result, &error);
        // After a cancellation `data` points to a freed Impl, so it is not touched before the
        // result is known to be good.
        if (!connection) {
            g_error_free(error); // cancelled (the notifier is gone) or no bus: nothing to tell
            return;
        }
        auto* self = static_cast<Impl*>(data);
        g_dbus_connection_set_exit_on_close(connection, FALSE);
        self->bus = connection;
    }

    static void OnNotified(GObject* source, GAsyncResult* result, gpointer data)
    {
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        if (!reply) {
            g_error_free(error); // no notification service: nothing to tell either
            return;
        }
        guint32 id = 0;
        if (g_variant_is_of_type(reply, G_VARIANT_TYPE("(u)")))
            g_variant_get(reply, "(u)", &id);
        g_variant_unref(reply);
        static_cast<Impl*>(data)->lastId = id;
    }

    void Show(const TrackNotice& notice, guint32 replaces)
    {
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("zandrel"));
        if (!notice.iconPath.empty())
            g_variant_builder_add(&hints, "{sv}", "image-path", g_variant_new_string(notice.iconPath.c_str()));
        const char* icon = notice.iconPath.empty() ? "zandrel" : notice.iconPath.c_str();
        // The service name is also the interface name. The null stands for an empty actions array,
        // the first -1 leaves the display time to the service, and g_variant_new consumes the
        // hints builder.
        g_dbus_connection_call(bus, kService, kPath, kService, "Notify",
                               g_variant_new("(susssasa{sv}i)", "Zandrel", replaces, icon, notice.summary.c_str(),
                                             notice.body.c_str(), nullptr, &hints, -1),
                               G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable, OnNotified, this);
        ++sent;
    }

    void Changed()
    {
        // A track that changes before the bus is up is not recorded as told, so a later change
        // event for it can still notify.
        if (!bus)
            return;
        const TrackInfo& track = doc.NowPlaying();
        const wxString& art = doc.NowPlayingArtPath();
        const bool on = enabled && enabled();
        const bool active = windowActive && windowActive();
        if (std::optional<TrackNotice> notice = TrackNoticeFor(track, art, on, active, lastKey)) {
            lastKey = TrackNoticeKey(track);
            lastHadArt = !art.empty();
            Show(*notice, 0);
            return;
        }
        // The cover came after the notice of its track: the notice shows it now.
        if (on && !lastHadArt && !art.empty() && !track.title.empty() && TrackNoticeKey(track) == lastKey) {
            lastHadArt = true;
            // The track was already announced, so its own key would suppress this notice; an empty
            // last key avoids that. The window counts as inactive, so the cover is added even if
            // the window has become active since.
            if (std::optional<TrackNotice> again = TrackNoticeFor(track, art, true, false, wxString()))
                Show(*again, lastId);
        }
    }
};

CTrackNotifier::CTrackNotifier(CZandrelDoc& doc, std::function<bool()> enabled, std::function<bool()> windowActive,
                               const std::string& busAddress)
    : m_pImpl(std::make_unique<Impl>(doc, std::move(enabled), std::move(windowActive)))
{
    doc.AddObserver(this);
    g_dbus_connection_new_for_address(
        busAddress.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, m_pImpl->cancellable, Impl::OnBusReady, m_pImpl.get());
}

CTrackNotifier::~CTrackNotifier()
{
    // The order matters: first no more change events may reach Impl, then the cancelled calls
    // finish with an error and return before using the Impl pointer, which is freed after this
    // body.
    m_pImpl->doc.RemoveObserver(this);
    g_cancellable_cancel(m_pImpl->cancellable);
    g_clear_object(&m_pImpl->cancellable);
    if (m_pImpl->bus) {
        g_dbus_connection_close_sync(m_pImpl->bus, nullptr, nullptr);
        g_clear_object(&m_pImpl->bus);
    }
}

bool CTrackNotifier::IsOnBus() const { return m_pImpl->bus != nullptr; }
int CTrackNotifier::Sent() const { return m_pImpl->sent; }

void CTrackNotifier::OnNowPlayingChanged() { m_pImpl->Changed(); }
