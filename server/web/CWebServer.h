// CWebServer: the web remote's HTTP and WebSocket side. It serves the page and the skins
// read-only and carries the records over one WebSocket per browser as JSON.
//
// libsoup runs on a thread of its own with its own GMainContext rather than inside the records
// loop: the loop keeps its own poll() (which it tunes for fairness on its own), and slow file
// transfers or handshakes never hold up the records of the other clients. The two threads meet
// only in this class: events go to the loop through a locked queue and an eventfd (WakeFd), and
// records go to the browsers by invoking the web thread's context. The server's logic is only
// ever used from the records loop.
#pragma once

#include "server/web/WebClients.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _GMainContext GMainContext;
typedef struct _GMainLoop GMainLoop;
typedef struct _GHashTable GHashTable;
typedef struct _SoupServer SoupServer;
typedef struct _SoupServerMessage SoupServerMessage;
typedef struct _SoupWebsocketConnection SoupWebsocketConnection;

namespace zserver {

struct WebFolders
{
    std::string page;  // index.html and its modules
    std::string skins; // the .ski files and their bitmaps
};

// HTTPS: the server's certificate chain and key, and the authority the page offers for
// download (all PEM files). Without them the web remote speaks plain HTTP.
struct WebTls
{
    std::string certificate;
    std::string key;
    std::string authority;
};

class CWebServer : public IWebClients
{
public:
    explicit CWebServer(WebFolders folders, WebTls tls = {});
    ~CWebServer() override;
    CWebServer(const CWebServer&) = delete;
    CWebServer& operator=(const CWebServer&) = delete;

    // Starts the web thread listening on `bind` (an address, as for the records port) and
    // `port` (0 picks one). False with `error` when it cannot listen.
    // With TLS, `redirectPort` (when not -1) also listens for plain HTTP, which only ever
    // redirects to HTTPS.
    bool Start(const std::string& bind, int port, std::string& error, int redirectPort = -1);
    // Closes every link and ends the thread; safe to call twice.
    void Stop();
    int Port() const { return m_port; }
    // "https://host:port/" (or http) as bound.
    std::string Url() const;
    int RedirectPort() const { return m_redirectPort; }

    // Decides from a peer's numeric address whether it may use the web remote at all (pages
    // and WebSocket alike); without one every peer that reaches the port may. Set it before
    // Start().
    void SetPeerFilter(std::function<bool(const std::string& address)> allow) { m_allow = std::move(allow); }

    // With TLS: every `interval` the web thread calls `renew`, which may write a new
    // certificate to the files it names (true when it did); new connections then get it. Set
    // it before Start(). A server that runs for a year thus never serves an expired one.
    void SetCertificateRenewal(std::function<bool(WebTls& files)> renew, unsigned intervalMs)
    {
        m_renew = std::move(renew);
        m_renewMs = intervalMs;
    }

    int WakeFd() const override { return m_wakeFd; }
    std::vector<WebEvent> TakeEvents() override;
    void Send(int client, const Records& records) override;
    void SendToAll(const Records& records, int except = 0) override;
    void Close(int client) override;

private:
    struct Outgoing;
    void Push(WebEvent event);
    // Records for `client`, or for everyone but `except` when `client` is 0.
    void Queue(int client, int except, const Records& records);
    void Post(std::unique_ptr<Outgoing> out);
    void Deliver(const Outgoing& out);
    void ServeFile(SoupServerMessage* msg, const std::string& path);
    void ServeSkinList(SoupServerMessage* msg);
    void OnRequest(SoupServerMessage* msg, const char* path);
    void OnWebSocketRequest(SoupServerMessage* msg);
    void OnWebSocket(SoupServerMessage* msg, SoupWebsocketConnection* connection);
    bool Allowed(SoupServerMessage* msg);

    static void RequestThunk(SoupServer*, SoupServerMessage*, const char*, GHashTable*, void*);
    static void WsCheckThunk(SoupServer*, SoupServerMessage*, const char*, GHashTable*, void*);
    static void WsThunk(SoupServer*, SoupServerMessage*, const char*, SoupWebsocketConnection*, void*);

    bool Redirect(SoupServerMessage* msg);
    void Renew();

    WebFolders m_folders;
    WebTls m_tls;
    int m_redirectPort = -1;
    std::thread m_thread;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    SoupServer* m_server = nullptr;
    int m_port = 0;
    std::string m_host;
    int m_wakeFd = -1;

    std::function<bool(const std::string&)> m_allow;
    std::function<bool(WebTls&)> m_renew;
    unsigned m_renewMs = 0;
    std::mutex m_lock; // guards m_events
    std::vector<WebEvent> m_events;
    // Web thread only.
    int m_nextId = 0;
    std::map<int, SoupWebsocketConnection*> m_links;
};

} // namespace zserver
