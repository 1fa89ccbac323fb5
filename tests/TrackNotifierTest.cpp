// Notifications on track change: one per new track, only with the setting on and the window
// not active, with title, artist, album and the kept cover; a cover that comes later replaces
// the notice. The notification service is the test's own, on a private session bus.
#include "app/CTrackNotifier.h"

#include "link/CZandrelDoc.h"
#include "link/MsgCodes.h"
#include "link/codec/ArtParts.h"
#include "tests/support/ArtPictures.h"
#include "tests/support/SessionBus.h"
#include "tests/support/TempDir.h"
#include "tests/support/ViewRigTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The argument types here must agree with the format string in OnCall and with the single unsigned
// id it returns; GDBus checks incoming calls against this description.
constexpr char kIntrospection[] = R"(<node><interface name="org.freedesktop.Notifications">
  <method name="Notify">
    <arg direction="in" type="s"/><arg direction="in" type="u"/><arg direction="in" type="s"/>
    <arg direction="in" type="s"/><arg direction="in" type="s"/><arg direction="in" type="as"/>
    <arg direction="in" type="a{sv}"/><arg direction="in" type="i"/><arg direction="out" type="u"/>
  </method></interface></node>)";

struct Notice
{
    // The id of an earlier notice that this one takes the place of, or 0 for a notice of its own.
    guint32 replaces;
    std::string icon, summary, body, imagePath;
};

// Plays the desktop's notification service: records each Notify and answers with a new id.
class NotificationService
{
public:
    explicit NotificationService(GDBusConnection* bus) : m_bus(bus)
    {
        m_node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        static const GDBusInterfaceVTable vtable = {OnCall, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so a client that sees the name
        // owned also finds something to call. The last pointer passed for the object comes back to
        // OnCall as its data.
        m_object = g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", m_node->interfaces[0],
                                                     &vtable, this, nullptr, nullptr);
        m_owner = g_bus_own_name_on_connection(bus, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE,
                                               nullptr, nullptr, nullptr, nullptr);
    }
    ~NotificationService()
    {
        // Teardown runs in reverse: the name goes first, then the object, so that no later call
        // reaches OnCall with a dead pointer.
        g_bus_unown_name(m_owner);
        g_dbus_connection_unregister_object(m_bus, m_object);
        g_dbus_node_info_unref(m_node);
    }
    std::vector<Notice> notices;

private:
    static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* params,
                       GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<NotificationService*>(data);
        const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        guint32 replaces = 0;
        GVariantIter* actions = nullptr;
        GVariant* hints = nullptr;
        gint32 timeout = 0;
        // The strings are borrowed from the parameters and must not be freed, while the action
        // iterator and the hints are owned here and released below.
        g_variant_get(params, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                      &timeout);
        Notice n{replaces, icon, summary, body, ""};
        const gchar* image = nullptr;
        // The path found is borrowed from the hints, so it is copied into the notice before they
        // are released. Without the hint it stays empty.
        if (g_variant_lookup(hints, "image-path", "&s", &image))
            n.imagePath = image;
        g_variant_iter_free(actions);
        g_variant_unref(hints);
        self->notices.push_back(n);
        // The id is the count after adding, so the first notice gets 1 and the second 2. Ids are
        // therefore never 0, which would mean no notice to replace.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", guint32(self->notices.size())));
    }

    GDBusConnection* m_bus;
    GDBusNodeInfo* m_node = nullptr;
    guint m_object = 0;
    guint m_owner = 0;
};

// The second row has no album, which lets a test see a body made of the artist alone. The
// ampersand is escaped for XML and reads as "A & B" once parsed.
const wxString kList = "<ZNuItems id=\"t1\">"
                       "<Item id=\"0\" title=\"Echo - Echo Two\" name=\"Echo Two\" artist=\"Echo\" album=\"A &amp; B\" key=\"e/2\"/>"
                       "<Item id=\"1\" title=\"Ann - Blue\" name=\"Blue\" artist=\"Ann\" key=\"a/1\"/>"
                       "</ZNuItems>";

} // namespace

TEST(TrackNotices, OnlyForANewTrackWithTheSettingOnAndTheWindowElsewhere)
{
    const TrackInfo track{"Echo Two", "Echo", "A & B", 200, "e/2"};
    const std::optional<TrackNotice> n = TrackNoticeFor(track, "/c/a.png", true, false, "");
    ASSERT_TRUE(n);
    EXPECT_EQ(n->summary, "Echo Two");
    // The bytes are an em dash in UTF-8. The album's ampersand is escaped again, because a
    // notification body may carry markup, while the summary is plain text.
    EXPECT_EQ(n->body, "Echo \xE2\x80\x94 A &amp; B");
    EXPECT_EQ(n->iconPath, "/c/a.png");
    EXPECT_FALSE(TrackNoticeFor(track, "", false, false, ""));     // the setting is off
    EXPECT_FALSE(TrackNoticeFor(track, "", true, true, ""));       // the user looks at the window
    EXPECT_FALSE(TrackNoticeFor(track, "", true, false, "e/2"));   // told already
    EXPECT_FALSE(TrackNoticeFor(TrackInfo{}, "", true, false, "")); // nothing plays
    // Without a key (an original server) the row text tells the tracks apart.
    TrackInfo plain;
    plain.title = "Echo - Echo Two";
    EXPECT_EQ(TrackNoticeKey(plain), "Echo - Echo Two");
}

class TrackNotifierTest : public ViewRigTest
{
protected:
    void SetUp() override
    {
        ViewRigTest::SetUp();
        ASSERT_TRUE(m_bus.Started());
        m_service = std::make_unique<NotificationService>(m_bus.Client());
        // Owning a name completes asynchronously; the notifier is created only once the service
        // can be reached.
        ASSERT_TRUE(PumpUntil([&] { return m_bus.HasOwner("org.freedesktop.Notifications"); }));
        m_rig->m_pDoc->SetArtCacheDir(m_cache.Path());
        // Both conditions are passed as callbacks that read the fixture's flags when asked, so a
        // test can flip them while the notifier is running.
        m_notifier = std::make_unique<CTrackNotifier>(
            *m_rig->m_pDoc, [this] { return m_enabled; }, [this] { return m_active; }, m_bus.Address());
        ASSERT_TRUE(PumpUntil([&] { return m_notifier->IsOnBus(); }));
    }
    void TearDown() override
    {
        // The notifier uses the document held by the rig and talks to the service, so it goes
        // before either of them.
        m_notifier.reset();
        m_service.reset();
        ViewRigTest::TearDown();
    }
    void Send(const std::vector<CMsg>& msgs)
    {
        // All messages are encoded into one buffer and sent together, so they reach the client in
        // order and without a pause in between.
        std::vector<uint8_t> bytes;
        for (const CMsg& m : msgs)
            EncodeMsg(m, bytes);
        ASSERT_TRUE(m_peer.Send(bytes));
    }

    SessionBus m_bus;
    TempDir m_cache;
    std::unique_ptr<NotificationService> m_service;
    std::unique_ptr<CTrackNotifier> m_notifier;
    bool m_enabled = true;
    bool m_active = false;
};

TEST_F(TrackNotifierTest, ANewTrackIsToldOnceAndItsCoverReplacesTheNotice)
{
    // The current index is sent twice on purpose: the repeat of the same track must not raise a
    // second notice.
    Send({CMsg(MSG_EXTENSIONS, kExtensionVersion, 0, "meta art"), CMsg(MSG_PLAYLIST_CONTENT, 0, 0, kList),
          CMsg(MSG_CURRENT_INDEX, 0, 0), CMsg(MSG_CURRENT_INDEX, 0, 0)});
    ASSERT_TRUE(PumpUntil([&] { return m_service->notices.size() == 1; }));
    EXPECT_EQ(m_service->notices[0].summary, "Echo Two");
    EXPECT_EQ(m_service->notices[0].body, "Echo \xE2\x80\x94 A &amp; B");
    EXPECT_EQ(m_service->notices[0].imagePath, "");

    Send(ArtAnswer("e/2", kArtTypePng, MakePng(50, 50)));
    ASSERT_TRUE(PumpUntil([&] { return m_service->notices.size() == 2; }));
    // This is the id the service returned for the first notice, which shows that the cover updates
    // that one instead of adding another.
    EXPECT_EQ(m_service->notices[1].replaces, 1u);
    EXPECT_FALSE(m_service->notices[1].imagePath.empty());

    // While the user looks at the window, or with the setting off, nothing is told.
    m_active = true;
    Send({CMsg(MSG_CURRENT_INDEX, 1, 0)});
    // The absence of a notice cannot be waited for, so a fixed time passes before the flags
    // change; changing them sooner could let the pending track change see the wrong state.
    PumpFor(150);
    m_active = false;
    m_enabled = false;
    Send({CMsg(MSG_CURRENT_INDEX, 0, 0)});
    PumpFor(150);
    EXPECT_EQ(m_service->notices.size(), 2u);
    m_enabled = true;
    // The silent change back to index 0 makes this a change of track again, now with the setting
    // on and the window inactive.
    Send({CMsg(MSG_CURRENT_INDEX, 1, 0)});
    ASSERT_TRUE(PumpUntil([&] { return m_service->notices.size() == 3; }));
    EXPECT_EQ(m_service->notices[2].summary, "Blue");
    // With no album the body is just the artist, with no dash left hanging.
    EXPECT_EQ(m_service->notices[2].body, "Ann");
}
