// CClientSocket: the stream socket of one connection to the server.
//
// Its notifications (data arrived, connection lost) reach the document on the UI thread: the
// document is the socket's event handler, and the events carry the id the socket was created
// with, so that late events of an earlier connection are told apart. Reads never block;
// connecting and writing block for a bounded time without running the event loop, so that no
// other record can be read or written in between.
#pragma once

#include <wx/socket.h>

#include <cstddef>
#include <cstdint>

class CMsgReader;
class CZandrelDoc;

class CClientSocket : public wxSocketClient
{
public:
    // How a read ended.
    enum class ReadResult {
        Drained, // everything that had arrived was read
        More,    // the byte budget ran out with more waiting
        Closed,  // the peer closed its side
        Failed,  // an I/O error of the stream
    };

    CClientSocket(CZandrelDoc* doc, int id);

    // Resolves `host` (a name or a dotted IPv4 address) and connects to it, giving up after
    // `timeoutMs` in all. The socket is not to be used when this fails.
    bool ConnectTo(const wxString& host, int port, int timeoutMs);

    // Hands all bytes to the connection before returning; false on an I/O error (or when the
    // peer accepts nothing for the write timeout).
    bool WriteAll(const uint8_t* data, std::size_t size);

    // Appends what has arrived to `reader`, at most about `budget` bytes.
    ReadResult ReadAvailable(CMsgReader& reader, std::size_t budget);

    // Notifications, routed here by the document.
    void OnReceive();
    void OnClose();

    int GetId() const { return m_nId; }

    // Destroys a socket safely (deferred until no event of it is being handled).
    struct Deleter
    {
        void operator()(CClientSocket* socket) const;
    };

private:
    CZandrelDoc* m_pDoc;
    int m_nId;
};

// Resolves a host name or dotted IPv4 address to a dotted IPv4 address, waiting at most
// `timeoutMs`. False when the name is unknown or the lookup took too long.
bool ResolveIPv4(const wxString& host, int timeoutMs, wxString& dotted);
