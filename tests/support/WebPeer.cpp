/*
 * Plays a browser's part against a local server, in three separate ways. Plain HTTP goes over a
 * raw blocking socket, one connection per request, and the reply is cut apart by hand. The
 * WebSocket client runs on a GLib main context of its own, so its signals arrive, and its list of
 * texts and closed flag change, while one of its methods iterates that context. Connect comes
 * first: without an open link nothing is sent and no text can come in. The certificate probe makes
 * a TLS connection on a temporary context and returns what the server presented as PEM text.
 */
#include "tests/support/WebPeer.h"

#include <libsoup/soup.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>

// The path goes into the request line untouched, so dot segments or percent escapes reach the
// server as the test wrote them. Failure shows as status 0 with empty headers and body: no
// connection, no blank line after the headers, or a reply that doesn't start with "HTTP/1.".
HttpReply HttpRequest(int port, const std::string& method, const std::string& path)
{
    HttpReply reply;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (fd >= 0)
            ::close(fd);
        return reply;
    }
    // "Connection: close" matters because the read loop takes the server's closing of the socket
    // as the end of the reply and looks at no Content-Length.
    const std::string request = method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                                "\r\nConnection: close\r\n\r\n";
    // With MSG_NOSIGNAL, a server that has already hung up causes an error return instead of a
    // SIGPIPE that would end the test process.
    [[maybe_unused]] const ssize_t sent = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string all;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        // Waiting in slices of 100 ms lets the loop look at its five-second limit even when the
        // server stays silent.
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
            char buf[4096];
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            all.append(buf, static_cast<size_t>(n));
        }
        if (std::chrono::steady_clock::now() > until)
            break;
    }
    ::close(fd);
    const size_t end = all.find("\r\n\r\n");
    if (all.rfind("HTTP/1.", 0) != 0 || end == std::string::npos)
        return reply;
    // "HTTP/1.1 " is nine characters, so for "HTTP/1.1 404 Not Found" atoi starts at "404" and
    // stops at the space.
    reply.status = std::atoi(all.c_str() + 9);
    reply.headers = all.substr(0, end);
    // The whole block is lowered, status line and header values included, so tests must compare
    // against lower-case text.
    std::transform(reply.headers.begin(), reply.headers.end(), reply.headers.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Skips the four characters of the blank line. The body stays as it came over the wire, with
    // any chunked framing still in it.
    reply.body = all.substr(end + 4);
    return reply;
}

WebSocketPeer::WebSocketPeer()
{
    // A libsoup session works on the context that is the thread default when it is created, hence
    // the push before and the pop after.
    m_context = g_main_context_new();
    g_main_context_push_thread_default(m_context);
    m_session = soup_session_new();
    g_main_context_pop_thread_default(m_context);
}

WebSocketPeer::~WebSocketPeer()
{
    g_main_context_push_thread_default(m_context);
    if (m_link) {
        if (soup_websocket_connection_get_state(m_link) == SOUP_WEBSOCKET_STATE_OPEN)
            soup_websocket_connection_close(m_link, SOUP_WEBSOCKET_CLOSE_NORMAL, nullptr);
        // Allows up to about 100 ms (50 rounds of 2 ms) for the closing handshake, and ends early
        // once the "closed" handler has set the flag.
        for (int i = 0; i < 50 && !m_closed; ++i)
            g_main_context_iteration(m_context, FALSE), g_usleep(2000);
        g_object_unref(m_link);
    }
    g_object_unref(m_session);
    // Runs what the released objects still had queued before the context itself goes.
    while (g_main_context_iteration(m_context, FALSE)) {
    }
    g_main_context_pop_thread_default(m_context);
    g_main_context_unref(m_context);
}

bool WebSocketPeer::Connect(int port, const std::string& origin)
{
    g_main_context_push_thread_default(m_context);
    const std::string url = "ws://127.0.0.1:" + std::to_string(port) + "/ws";
    SoupMessage* msg = soup_message_new("GET", url.c_str());
    struct Result
    {
        bool done = false;
        SoupWebsocketConnection* link = nullptr;
    } result;
    soup_session_websocket_connect_async(
        m_session, msg, origin.empty() ? nullptr : origin.c_str(), nullptr, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* session, GAsyncResult* r, gpointer data) {
            auto* out = static_cast<Result*>(data);
            // On a refused handshake this yields null, which becomes Connect's false. Otherwise
            // the reference belongs to this object until its destructor drops it.
            out->link = soup_session_websocket_connect_finish(SOUP_SESSION(session), r, nullptr);
            out->done = true;
        },
        &result);
    const gint64 until = g_get_monotonic_time() + 5 * G_USEC_PER_SEC;
    while (!result.done && g_get_monotonic_time() < until)
        g_main_context_iteration(m_context, TRUE);
    g_object_unref(msg);
    m_link = result.link;
    if (m_link) {
        // The unary plus turns the captureless lambda into a plain function pointer, which
        // G_CALLBACK can cast; the object travels as the user data.
        g_signal_connect(m_link, "message", G_CALLBACK(+[](SoupWebsocketConnection*, gint, GBytes* bytes, gpointer self) {
                             gsize size = 0;
                             const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                             // Built from pointer and size, so a text keeps its full length even
                             // with a zero byte inside.
                             static_cast<WebSocketPeer*>(self)->m_texts.emplace_back(data, size);
                         }), this);
        g_signal_connect(m_link, "closed", G_CALLBACK(+[](SoupWebsocketConnection*, gpointer self) {
                             static_cast<WebSocketPeer*>(self)->m_closed = true;
                         }), this);
    }
    g_main_context_pop_thread_default(m_context);
    return m_link != nullptr;
}

void WebSocketPeer::Send(const std::string& json)
{
    if (m_link && soup_websocket_connection_get_state(m_link) == SOUP_WEBSOCKET_STATE_OPEN)
        soup_websocket_connection_send_text(m_link, json.c_str());
}

bool WebSocketPeer::WaitFor(const std::string& needle, int timeoutMs)
{
    g_main_context_push_thread_default(m_context);
    // The monotonic clock counts microseconds: 5000 ms becomes 5,000,000. Widening before the
    // multiplication keeps long timeouts from overflowing an int.
    const gint64 until = g_get_monotonic_time() + gint64(timeoutMs) * 1000;
    bool found = false;
    // Starting from 0 makes texts that came before the call count too. The index then survives the
    // rounds, so each text is searched once: with three held, the next round looks from the fourth
    // on.
    for (size_t seen = 0;;) {
        for (; seen < m_texts.size(); ++seen)
            if (m_texts[seen].find(needle) != std::string::npos)
                found = true;
        // Tested after the scan, so even a timeout of 0 finds a text already received.
        if (found || g_get_monotonic_time() >= until)
            break;
        g_main_context_iteration(m_context, FALSE);
        g_usleep(1000);
    }
    g_main_context_pop_thread_default(m_context);
    return found;
}

std::string PresentedCertificate(int port)
{
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GSocketClient* client = g_socket_client_new();
    g_socket_client_set_tls(client, TRUE);
    // Whatever the certificate, take it: the test looks at it instead of trusting it.
    g_signal_connect(client, "event", G_CALLBACK(+[](GSocketClient*, GSocketClientEvent event, GSocketConnectable*,
                                                     GIOStream* connection, gpointer) {
                         if (event == G_SOCKET_CLIENT_TLS_HANDSHAKING)
                             g_signal_connect(connection, "accept-certificate",
                                              G_CALLBACK(+[](GTlsConnection*, GTlsCertificate*, GTlsCertificateFlags,
                                                             gpointer) { return TRUE; }),
                                              nullptr);
                     }),
                     nullptr);
    std::string pem;
    GSocketConnection* connection = g_socket_client_connect_to_host(client, "127.0.0.1", static_cast<guint16>(port),
                                                                     nullptr, nullptr);
    if (connection) {
        // For a TLS client GIO returns a wrapper around the TCP connection; the TLS stream that
        // knows the peer's certificate is its base stream. Both it and the certificate are
        // borrowed, so neither is released here.
        GIOStream* tls = g_tcp_wrapper_connection_get_base_io_stream(G_TCP_WRAPPER_CONNECTION(connection));
        if (GTlsCertificate* peer = g_tls_connection_get_peer_certificate(G_TLS_CONNECTION(tls))) {
            gchar* text = nullptr;
            // g_object_get hands over a newly allocated string, which is why it is freed after
            // copying.
            g_object_get(peer, "certificate-pem", &text, nullptr);
            if (text)
                pem = text;
            g_free(text);
        }
        g_io_stream_close(G_IO_STREAM(connection), nullptr, nullptr);
        g_object_unref(connection);
    }
    g_object_unref(client);
    while (g_main_context_iteration(context, FALSE)) {
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    return pem;
}
