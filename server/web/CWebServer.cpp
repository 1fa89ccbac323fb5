/*
 * Serves the web remote's pages and skins and carries records as JSON over WebSockets, with
 * libsoup running on a thread of its own. Start sets up the listeners and starts that thread; Stop
 * asks its loop to quit and joins it. Browser events go to the records loop through m_events,
 * guarded by m_lock and signalled by m_wakeFd, and TakeEvents collects them. Records go the other
 * way as Outgoing objects, posted to the web context and sent by Deliver. Once the thread runs,
 * m_links and the libsoup objects are touched there alone, which is why they need no lock.
 */
#include "server/web/CWebServer.h"

#include "server/web/WebFiles.h"
#include "server/web/WebRecordJson.h"

#include <libsoup/soup.h>
#include <json-glib/json-glib.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstring>
#include <future>

namespace zserver {

namespace {
// A page may send a playlist of a few thousand entries in one record; nothing needs more.
constexpr guint64 kMaxIncomingRecord = 4u << 20;
// A browser that vanished without closing is noticed within a minute.
constexpr guint kKeepAliveSeconds = 20;
// The trailing slash matters: this exact path lists the skins, a longer one names a file among
// them, and "/skins" without it is looked up in the page folder.
constexpr const char* kSkinsPrefix = "/skins/";
// Records from browsers waiting for the records loop, all browsers together.
constexpr std::size_t kMaxQueuedEvents = 4096;
// Everything comes from this server; nothing inline, nothing framed, no plugins.
constexpr const char* kContentPolicy =
    "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self' data: blob:; "
    "connect-src 'self'; manifest-src 'self'; worker-src 'self'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

// Shared by the refusals, redirects, files and the skin list. Headers are replaced rather than
// appended, so a second call does not double them.
void AddCommonHeaders(SoupServerMessage* msg)
{
    SoupMessageHeaders* h = soup_server_message_get_response_headers(msg);
    soup_message_headers_replace(h, "Content-Security-Policy", kContentPolicy);
    soup_message_headers_replace(h, "X-Content-Type-Options", "nosniff");
    soup_message_headers_replace(h, "Referrer-Policy", "no-referrer");
    // "no-cache" lets a browser keep a copy but makes it ask again before using it.
    soup_message_headers_replace(h, "Cache-Control", "no-cache");
}

void Refuse(SoupServerMessage* msg, guint status)
{
    AddCommonHeaders(msg);
    soup_server_message_set_status(msg, status, nullptr);
    const char* reason = soup_status_get_phrase(status);
    soup_server_message_set_response(msg, "text/plain; charset=utf-8", SOUP_MEMORY_COPY, reason, std::strlen(reason));
}

// The address to listen on: numeric as given, or the first the resolver gives for a name.
GInetAddress* ListenAddress(const std::string& bind, std::string& error)
{
    if (GInetAddress* a = g_inet_address_new_from_string(bind.c_str()))
        return a;
    GResolver* resolver = g_resolver_get_default();
    GError* gerror = nullptr;
    GList* found = g_resolver_lookup_by_name(resolver, bind.c_str(), nullptr, &gerror);
    g_object_unref(resolver);
    if (!found) {
        error = "cannot resolve " + bind + ": " + (gerror ? gerror->message : "no address");
        g_clear_error(&gerror);
        return nullptr;
    }
    // The list holds the only references, so one is taken before it is freed. The caller must
    // unref the result on both paths of this function.
    GInetAddress* a = G_INET_ADDRESS(g_object_ref(found->data));
    g_resolver_free_addresses(found);
    return a;
}
} // namespace

// One delivery on its way from the records loop to the web thread. Post gives it to a GLib source,
// which deletes it after Deliver has run or when the source is dropped undispatched.
struct CWebServer::Outgoing
{
    CWebServer* self = nullptr;
    int client = 0;  // 0: everyone
    int except = 0;
    bool close = false;
    std::vector<std::string> texts;
};

CWebServer::CWebServer(WebFolders folders, WebTls tls) : m_folders(std::move(folders)), m_tls(std::move(tls))
{
    // Non-blocking, so that TakeEvents returns at once when nothing was pushed.
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

CWebServer::~CWebServer()
{
    // Stop joins the web thread first, because that thread writes to the descriptor closed below.
    Stop();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool CWebServer::Start(const std::string& bind, int port, std::string& error, int redirectPort)
{
    if (m_wakeFd < 0) {
        error = "cannot create an event descriptor";
        return false;
    }
    GInetAddress* address = ListenAddress(bind, error);
    if (!address)
        return false;
    // Set up on this thread with the web context as the default, so that every source libsoup
    // makes belongs to that context; the web thread then runs it.
    m_context = g_main_context_new();
    g_main_context_push_thread_default(m_context);
    GTlsCertificate* certificate = nullptr;
    if (!m_tls.certificate.empty()) {
        GError* tlsError = nullptr;
        certificate = g_tls_certificate_new_from_files(m_tls.certificate.c_str(), m_tls.key.c_str(), &tlsError);
        if (!certificate) {
            error = "cannot load the web remote's certificate: " + std::string(tlsError ? tlsError->message : "unknown error");
            g_clear_error(&tlsError);
            g_object_unref(address);
            g_main_context_pop_thread_default(m_context);
            g_main_context_unref(m_context);
            m_context = nullptr;
            return false;
        }
    }
    m_server = SOUP_SERVER(g_object_new(SOUP_TYPE_SERVER, "server-header", "zandrel-server", "tls-certificate",
                                        certificate, nullptr));
    if (certificate)
        g_object_unref(certificate);
    // The null path takes what no other handler claims.
    soup_server_add_handler(m_server, nullptr, &CWebServer::RequestThunk, this, nullptr);
    // For the same path libsoup runs this handler ahead of the handshake; a status set there ends
    // the request, and WsThunk is not called.
    soup_server_add_handler(m_server, "/ws", &CWebServer::WsCheckThunk, this, nullptr);
    soup_server_add_websocket_handler(m_server, "/ws", nullptr, nullptr, &CWebServer::WsThunk, this, nullptr);
    const bool https = !m_tls.certificate.empty();
    // Adds one listener to the server and fills `error` when that fails. Called once for the main
    // port and perhaps once more for plain HTTP.
    auto listen = [&](int onPort, bool secure) {
        GSocketAddress* where = g_inet_socket_address_new(address, static_cast<guint16>(onPort));
        GError* gerror = nullptr;
        const bool done = soup_server_listen(m_server, where, secure ? SOUP_SERVER_LISTEN_HTTPS : SoupServerListenOptions(0), &gerror);
        g_object_unref(where);
        if (!done) {
            error = "cannot listen on " + bind + ":" + std::to_string(onPort) + " for the web remote: " +
                    (gerror ? gerror->message : "unknown error");
            g_clear_error(&gerror);
        }
        return done;
    };
    bool ok = listen(port, https);
    if (ok) {
        // Asked back from libsoup, because with port 0 the system picks the number. Done before
        // the second listener exists, so the first entry belongs to the main port.
        GSList* uris = soup_server_get_uris(m_server);
        if (uris) {
            GUri* uri = static_cast<GUri*>(uris->data);
            m_port = g_uri_get_port(uri);
            m_host = g_uri_get_host(uri);
        }
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }
    if (ok && https && redirectPort >= 0) {
        ok = listen(redirectPort, false);
        if (ok) {
            GSList* uris = soup_server_get_uris(m_server);
            // Both listeners are in the list by now; the scheme tells the redirecting one apart.
            for (GSList* u = uris; u; u = u->next)
                if (std::strcmp(g_uri_get_scheme(static_cast<GUri*>(u->data)), "http") == 0)
                    m_redirectPort = g_uri_get_port(static_cast<GUri*>(u->data));
            g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
        }
    }
    g_object_unref(address);
    g_main_context_pop_thread_default(m_context);
    // Also reached when the main port worked but the redirect port did not: the whole start is
    // undone, and m_context is null again, so Queue and Close do nothing.
    if (!ok) {
        g_object_unref(m_server);
        m_server = nullptr;
        g_main_context_unref(m_context);
        m_context = nullptr;
        return false;
    }
    m_loop = g_main_loop_new(m_context, FALSE);
    // Only HTTPS has a certificate to renew. The timer belongs to the web context, so Renew runs
    // on the web thread, between requests.
    if (https && m_renew && m_renewMs > 0) {
        GSource* timer = g_timeout_source_new(m_renewMs);
        g_source_set_callback(timer, [](gpointer self) -> gboolean {
            static_cast<CWebServer*>(self)->Renew();
            return G_SOURCE_CONTINUE;
        }, this, nullptr);
        g_source_attach(timer, m_context);
        g_source_unref(timer);
    }
    m_thread = std::thread([this] {
        g_main_context_push_thread_default(m_context);
        g_main_loop_run(m_loop);
        // Close the links and let their farewells leave before the server goes.
        for (auto& [id, link] : m_links) {
            soup_websocket_connection_close(link, SOUP_WEBSOCKET_CLOSE_GOING_AWAY, "server stopping");
            // Gives back the reference taken in OnWebSocket.
            g_object_unref(link);
        }
        // The "closed" handlers that run in the drain below look their link up here. Finding none,
        // they neither release it a second time nor push a Closed event.
        m_links.clear();
        soup_server_disconnect(m_server);
        // Runs what is ready and never waits, so a browser that does not answer the close cannot
        // hold up the stop.
        while (g_main_context_iteration(m_context, FALSE)) {
        }
        g_object_unref(m_server);
        m_server = nullptr;
        g_main_context_pop_thread_default(m_context);
    });
    return true;
}

void CWebServer::Stop()
{
    // Covers a start that failed or never happened, and a second call such as the destructor's.
    if (!m_thread.joinable())
        return;
    // After everything already posted: the records loop's farewell goes out first.
    GSource* quit = g_idle_source_new();
    // An idle source has a lower priority than those made by Post, so deliveries already waiting
    // are dispatched before the loop quits.
    g_source_set_callback(quit, [](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
    }, m_loop, nullptr);
    g_source_attach(quit, m_context);
    g_source_unref(quit);
    // The loop and the context may be freed only once the thread using them has ended.
    m_thread.join();
    g_main_loop_unref(m_loop);
    m_loop = nullptr;
    g_main_context_unref(m_context);
    m_context = nullptr;
}

std::string CWebServer::Url() const
{
    const bool v6 = m_host.find(':') != std::string::npos;
    return std::string(m_tls.certificate.empty() ? "http://" : "https://") + (v6 ? "[" + m_host + "]" : m_host) + ":" + std::to_string(m_port) + "/";
}

// ---- the records loop's side ----

void CWebServer::Push(WebEvent event)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_events.push_back(std::move(event));
    }
    const uint64_t one = 1;
    // Adds one to the descriptor's counter and so makes it readable. Written after the event is
    // queued, so whoever wakes up finds it there.
    [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

std::vector<WebEvent> CWebServer::TakeEvents()
{
    uint64_t count = 0;
    // The counter is emptied before the queue is. After three pushes one read clears the 3 and one
    // swap takes all three events. In the other order, an event pushed between the two steps would
    // lose its wake-up and lie there until the next one. The price is that a wake-up may now and
    // then find an empty queue.
    [[maybe_unused]] const ssize_t n = ::read(m_wakeFd, &count, sizeof count);
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<WebEvent> out;
    out.swap(m_events);
    return out;
}

void CWebServer::Send(int client, const Records& records)
{
    // A client of 0 would mean everyone here; see Outgoing.
    Queue(client, 0, records);
}

void CWebServer::SendToAll(const Records& records, int except)
{
    Queue(0, except, records);
}

void CWebServer::Queue(int client, int except, const Records& records)
{
    // Nothing to send, or the server is not running: the records are dropped without an error.
    if (records.empty() || !m_context)
        return;
    auto out = std::make_unique<Outgoing>();
    out->client = client;
    out->except = except;
    // Encoded once on the calling thread, however many browsers get the text; the web thread only
    // sends it.
    for (const CMsg& msg : records)
        out->texts.push_back(RecordToJson(msg));
    Post(std::move(out));
}

void CWebServer::Close(int client)
{
    if (!m_context)
        return;
    auto out = std::make_unique<Outgoing>();
    out->client = client;
    out->close = true;
    Post(std::move(out));
}

void CWebServer::Post(std::unique_ptr<Outgoing> out)
{
    out->self = this;
    // Always as a source of the web context (never g_main_context_invoke, which would run it on
    // this thread while the web thread does not hold the context).
    GSource* source = g_idle_source_new();
    // Idle sources start at a lower priority. This one puts deliveries ahead of the quit source in
    // Stop, and as they all share it, they run in the order they were posted.
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(
        source,
        [](gpointer data) -> gboolean {
            const Outgoing* o = static_cast<const Outgoing*>(data);
            o->self->Deliver(*o);
            // Removing the source runs its destroy function, which deletes the Outgoing.
            return G_SOURCE_REMOVE;
        },
        out.release(), [](gpointer data) { delete static_cast<Outgoing*>(data); });
    g_source_attach(source, m_context);
    g_source_unref(source);
}

// ---- the web thread's side ----

void CWebServer::Deliver(const Outgoing& out)
{
    auto send = [&](SoupWebsocketConnection* link) {
        // A link stays in m_links until its "closed" signal, so one that is already closing can
        // still be met here.
        if (soup_websocket_connection_get_state(link) != SOUP_WEBSOCKET_STATE_OPEN)
            return;
        if (out.close) {
            // The entry is not erased here; the "closed" handler does that and reports it to the
            // records loop.
            soup_websocket_connection_close(link, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
            return;
        }
        for (const std::string& text : out.texts)
            soup_websocket_connection_send_text(link, text.c_str());
    };
    if (out.client) {
        const auto it = m_links.find(out.client);
        // The browser may have gone since the record was posted; the record is then dropped.
        if (it != m_links.end())
            send(it->second);
        return;
    }
    for (const auto& [id, link] : m_links)
        if (id != out.except)
            send(link);
}

void CWebServer::RequestThunk(SoupServer*, SoupServerMessage* msg, const char* path, GHashTable*, void* self)
{
    static_cast<CWebServer*>(self)->OnRequest(msg, path);
}

void CWebServer::WsCheckThunk(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, void* self)
{
    static_cast<CWebServer*>(self)->OnWebSocketRequest(msg);
}

void CWebServer::WsThunk(SoupServer*, SoupServerMessage* msg, const char*, SoupWebsocketConnection* connection,
                         void* self)
{
    static_cast<CWebServer*>(self)->OnWebSocket(msg, connection);
}

bool CWebServer::Allowed(SoupServerMessage* msg)
{
    // Without a filter everyone is let in.
    if (!m_allow)
        return true;
    const char* host = soup_server_message_get_remote_host(msg);
    // A peer whose address libsoup cannot name is refused when a filter is set.
    if (host && m_allow(host))
        return true;
    // The response is complete after this, so callers only have to return.
    Refuse(msg, SOUP_STATUS_FORBIDDEN);
    return false;
}

void CWebServer::Renew()
{
    // Works on a copy: m_tls changes only after the new files have loaded and the server has taken
    // the certificate.
    WebTls files = m_tls;
    if (!m_renew(files))
        return;
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_files(files.certificate.c_str(), files.key.c_str(), &error);
    if (!certificate) {
        g_clear_error(&error); // the one in use stays; the next turn tries again
        return;
    }
    soup_server_set_tls_certificate(m_server, certificate);
    g_object_unref(certificate);
    m_tls = files;
}

// Plain HTTP beside HTTPS only ever sends the visitor to the same place over HTTPS.
bool CWebServer::Redirect(SoupServerMessage* msg)
{
    if (m_tls.certificate.empty())
        return false;
    GUri* uri = soup_server_message_get_uri(msg);
    // A request that already came over HTTPS goes on to its handler.
    if (std::strcmp(g_uri_get_scheme(uri), "https") == 0)
        return false;
    // The name the visitor used is kept, since it is one that reaches this machine for them;
    // m_host only steps in when the request has none.
    const char* host = g_uri_get_host(uri);
    const std::string h = host ? host : m_host;
    const bool v6 = h.find(':') != std::string::npos;
    std::string target = "https://" + (v6 ? "[" + h + "]" : h) + ":" + std::to_string(m_port) + g_uri_get_path(uri);
    if (const char* query = g_uri_get_query(uri))
        target += std::string("?") + query;
    AddCommonHeaders(msg);
    // Status 308, which tells the client to repeat the request with the same method.
    soup_server_message_set_redirect(msg, SOUP_STATUS_PERMANENT_REDIRECT, target.c_str());
    return true;
}

void CWebServer::OnRequest(SoupServerMessage* msg, const char* rawPath)
{
    // The order counts: a peer that is not allowed gets 403 and no redirect. Each of the two has
    // already filled in the response when it ends the request.
    if (!Allowed(msg) || Redirect(msg))
        return;
    const char* method = soup_server_message_get_method(msg);
    if (std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0) {
        Refuse(msg, SOUP_STATUS_METHOD_NOT_ALLOWED);
        // A 405 response has to name the methods that are accepted.
        soup_message_headers_replace(soup_server_message_get_response_headers(msg), "Allow", "GET, HEAD");
        return;
    }
    // Gives null for a broken escape and also for an escaped slash, so "%2F" cannot add a path
    // separator that was not in the request; both end as 404.
    gchar* decoded = g_uri_unescape_string(rawPath, "/");
    if (!decoded) {
        Refuse(msg, SOUP_STATUS_NOT_FOUND);
        return;
    }
    const std::string path = decoded;
    g_free(decoded);
    if (path == "/") {
        ServeFile(msg, m_folders.page + "/index.html");
        return;
    }
    if (path == kSkinsPrefix) {
        ServeSkinList(msg);
        return;
    }
    // Without an authority file this name is looked up in the page folder like any other.
    if (path == "/ca.crt" && !m_tls.authority.empty()) {
        ServeFile(msg, m_tls.authority);
        return;
    }
    std::string full;
    const std::size_t prefix = std::strlen(kSkinsPrefix);
    // "/skins/blue/a.png" is looked up as "blue/a.png" in the skins folder, "/app.js" as "app.js"
    // in the page folder. The compare also works for paths shorter than the prefix, which simply
    // do not match.
    const bool found = path.compare(0, prefix, kSkinsPrefix) == 0
                           ? ResolveServedFile(m_folders.skins, path.substr(prefix), full)
                           : ResolveServedFile(m_folders.page, path.substr(1), full);
    if (!found) {
        Refuse(msg, SOUP_STATUS_NOT_FOUND);
        return;
    }
    ServeFile(msg, full);
}

void CWebServer::ServeFile(SoupServerMessage* msg, const std::string& path)
{
    gchar* data = nullptr;
    gsize size = 0;
    // A file that cannot be read, for instance because it went away after it was resolved, gives
    // 404 as well.
    if (!g_file_get_contents(path.c_str(), &data, &size, nullptr)) {
        Refuse(msg, SOUP_STATUS_NOT_FOUND);
        return;
    }
    AddCommonHeaders(msg);
    soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
    // libsoup takes over the buffer and frees it after sending, so it is neither copied nor freed
    // here.
    soup_server_message_set_response(msg, ContentTypeFor(path), SOUP_MEMORY_TAKE, data, size);
}

void CWebServer::ServeSkinList(SoupServerMessage* msg)
{
    JsonBuilder* b = json_builder_new();
    json_builder_begin_array(b);
    for (const std::string& name : ListSkinNames(m_folders.skins))
        json_builder_add_string_value(b, name.c_str());
    json_builder_end_array(b);
    JsonNode* root = json_builder_get_root(b);
    gchar* text = json_to_string(root, FALSE);
    // json_builder_get_root hands over a reference of its own, so the node and the builder are
    // released separately. The text is a separate allocation that libsoup frees.
    json_node_unref(root);
    g_object_unref(b);
    AddCommonHeaders(msg);
    soup_server_message_set_status(msg, SOUP_STATUS_OK, nullptr);
    soup_server_message_set_response(msg, "application/json", SOUP_MEMORY_TAKE, text, std::strlen(text));
}

void CWebServer::OnWebSocketRequest(SoupServerMessage* msg)
{
    // A page of another site must not drive the player through the visitor's browser: a
    // browser always names the page's origin, which must then be this server as addressed.
    if (!Allowed(msg) || Redirect(msg))
        return; // no records over plain HTTP beside HTTPS
    SoupMessageHeaders* h = soup_server_message_get_request_headers(msg);
    const char* origin = soup_message_headers_get_one(h, "Origin");
    const char* host = soup_message_headers_get_one(h, "Host");
    // Returning without a status lets libsoup go on to the handshake.
    if (!origin)
        return;
    const std::string o = origin;
    const std::string hostText = host ? host : "";
    if (hostText.empty() || (o != "http://" + hostText && o != "https://" + hostText))
        Refuse(msg, SOUP_STATUS_FORBIDDEN);
}

void CWebServer::OnWebSocket(SoupServerMessage* msg, SoupWebsocketConnection* connection)
{
    // Each link gets a new number, so a record posted for a closed link cannot reach a later one.
    const int id = ++m_nextId;
    const char* peer = soup_server_message_get_remote_host(msg);
    // The map's own reference; the "closed" handler or the end of the web thread gives it back.
    g_object_ref(connection);
    m_links[id] = connection;
    soup_websocket_connection_set_max_incoming_payload_size(connection, kMaxIncomingRecord);
    soup_websocket_connection_set_keepalive_interval(connection, kKeepAliveSeconds);
    struct Tag
    {
        CWebServer* self;
        int id;
    };
    // Each of the two signals has its own Tag, deleted by GLib when the handler is disconnected or
    // the connection goes away.
    Tag* tag = new Tag{this, id};
    g_signal_connect_data(
        connection, "message",
        G_CALLBACK(+[](SoupWebsocketConnection*, gint type, GBytes* message, gpointer data) {
            const Tag* t = static_cast<const Tag*>(data);
            if (type != SOUP_WEBSOCKET_DATA_TEXT)
                return;
            gsize size = 0;
            // The bytes are not zero-terminated, so the string below is built with their size.
            const char* bytes = static_cast<const char*>(g_bytes_get_data(message, &size));
            CMsg msg;
            std::string error;
            // What is not a record is dropped, as the records port drops unknown codes.
            if (!RecordFromJson(std::string(bytes, size), msg, error))
                return;
            {
                // A page that sends far faster than the loop serves is cut off rather than
                // let the queue grow without end.
                std::lock_guard<std::mutex> hold(t->self->m_lock);
                // The queue is shared, so the browser whose record arrives while it is full is the
                // one cut off, and that record is dropped.
                if (t->self->m_events.size() >= kMaxQueuedEvents) {
                    const auto it = t->self->m_links.find(t->id);
                    if (it != t->self->m_links.end())
                        soup_websocket_connection_close(it->second, SOUP_WEBSOCKET_CLOSE_POLICY_VIOLATION, "too fast");
                    return;
                }
            }
            // Outside the block above, because Push takes the same mutex, which is not recursive.
            t->self->Push({WebEvent::Kind::Record, t->id, msg, {}});
        }),
        tag, [](gpointer data, GClosure*) { delete static_cast<Tag*>(data); }, GConnectFlags(0));
    g_signal_connect_data(
        connection, "closed",
        G_CALLBACK(+[](SoupWebsocketConnection* link, gpointer data) {
            const Tag* t = static_cast<const Tag*>(data);
            const auto it = t->self->m_links.find(t->id);
            // False once the web thread has cleared m_links on its way out; the reference is
            // already released then.
            if (it != t->self->m_links.end() && it->second == link) {
                t->self->m_links.erase(it);
                // The last event for this id: the link has left the map, and Deliver no longer
                // finds it.
                t->self->Push({WebEvent::Kind::Closed, t->id, {}, {}});
                // Not inside the link's own signal: let go of it once the emission is over.
                GSource* later = g_idle_source_new();
                g_source_set_callback(later, [](gpointer l) -> gboolean {
                    g_object_unref(l);
                    return G_SOURCE_REMOVE;
                }, link, nullptr);
                // Attached to the web context by name, so that the release happens on the web
                // thread.
                g_source_attach(later, t->self->m_context);
                g_source_unref(later);
            }
        }),
        new Tag{this, id}, [](gpointer data, GClosure*) { delete static_cast<Tag*>(data); }, GConnectFlags(0));
    // The signal handlers run on this same thread, after this function returns, so Opened is
    // queued before the link's first Record.
    Push({WebEvent::Kind::Opened, id, {}, peer ? peer : ""});
}

} // namespace zserver
