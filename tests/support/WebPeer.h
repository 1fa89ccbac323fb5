// WebPeer: a browser's end of the web remote for tests, on 127.0.0.1: plain HTTP requests with
// the path sent exactly as given, and a WebSocket (libsoup's client on a private context) that
// sends and collects the JSON records. Every wait has a timeout.
#pragma once

#include <string>
#include <vector>

typedef struct _GMainContext GMainContext;
typedef struct _SoupSession SoupSession;
typedef struct _SoupWebsocketConnection SoupWebsocketConnection;

struct HttpReply
{
    int status = 0;
    std::string headers; // as received, lower-cased names
    std::string body;
};

// Sends "METHOD path HTTP/1.1" to 127.0.0.1:port and reads the whole reply.
HttpReply HttpRequest(int port, const std::string& method, const std::string& path);

class WebSocketPeer
{
public:
    WebSocketPeer();
    ~WebSocketPeer();
    WebSocketPeer(const WebSocketPeer&) = delete;
    WebSocketPeer& operator=(const WebSocketPeer&) = delete;

    // Opens ws://127.0.0.1:port/ws with `origin` (empty: none). False when refused.
    bool Connect(int port, const std::string& origin);
    void Send(const std::string& json);
    // Until a received text contains `needle`; true when one did within the timeout.
    bool WaitFor(const std::string& needle, int timeoutMs = 5000);
    const std::vector<std::string>& Received() const { return m_texts; }
    bool Closed() const { return m_closed; }

private:
    GMainContext* m_context = nullptr;
    SoupSession* m_session = nullptr;
    SoupWebsocketConnection* m_link = nullptr;
    std::vector<std::string> m_texts;
    bool m_closed = false;
};

// The certificate (PEM) that a TLS server on 127.0.0.1:port presents; empty when none.
std::string PresentedCertificate(int port);
