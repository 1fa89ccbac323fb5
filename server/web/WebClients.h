// IWebClients: the browsers connected to the server, as the records loop sees them. They
// receive the same records as the other clients and send records into the same logic; how
// they are reached (HTTP, WebSocket, TLS) stays behind this interface.
#pragma once

#include "server/IPlayerBackend.h"

#include <string>
#include <vector>

namespace zserver {

struct WebEvent
{
    enum class Kind { Opened, Record, Closed };
    Kind kind = Kind::Record;
    int client = 0; // the web client's own number, 1 and up
    CMsg msg;       // Kind::Record only
    std::string peer; // Kind::Opened only: the browser's numeric address
};

class IWebClients
{
public:
    virtual ~IWebClients() = default;
    // A descriptor that becomes readable when events are waiting (for the loop's poll()).
    virtual int WakeFd() const = 0;
    // What happened since the last call, in order; clears the readable state of WakeFd.
    virtual std::vector<WebEvent> TakeEvents() = 0;
    // Records for one web client, or for every one except `except` (0: none excepted).
    virtual void Send(int client, const Records& records) = 0;
    virtual void SendToAll(const Records& records, int except = 0) = 0;
    // Ends one client's link (it said goodbye with the end record).
    virtual void Close(int client) = 0;
};

} // namespace zserver
