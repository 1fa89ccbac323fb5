// CClientSocket: the stream socket of one connection to the server.
//
// A non-blocking descriptor watched by the UI thread's event loop: the listener hears that data
// (or the end of the stream, or an error) waits to be read, and that the system takes bytes
// again after it had refused some. Nothing here ever blocks the thread for longer than the
// wait a caller asks for, so connecting and writing can keep the window painting in between.
//
// The listener is called from the event loop, never from inside a call of this class, and may
// destroy the socket from inside its notification.
#pragma once

#include "link/ConnectFailure.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class CMsgReader;
struct HostLookup;

// Receives the socket's notifications on the UI thread.
class ISocketListener
{
public:
    virtual void OnSocketReadable() = 0;
    virtual void OnSocketWritable() = 0;

protected:
    ~ISocketListener() = default;
};

// How soon a link that died without a close is noticed: after `idleSeconds` of silence the
// system probes every `intervalSeconds` and gives up after `probes` unanswered ones. Bytes
// the peer does not acknowledge for the same total time end the connection as well.
struct KeepAliveTimings
{
    int idleSeconds = 15;
    int intervalSeconds = 5;
    int probes = 3;

    int TotalMs() const { return (idleSeconds + intervalSeconds * probes) * 1000; }
};

class CClientSocket
{
public:
    // How a read ended.
    enum class ReadResult {
        Drained, // everything that had arrived was read
        More,    // the byte budget ran out with more waiting
        Closed,  // the peer closed its side
        Failed,  // an I/O error of the stream
    };

    enum class ConnectState { Pending, Connected, Failed };

    explicit CClientSocket(ISocketListener& listener);
    ~CClientSocket();
    CClientSocket(const CClientSocket&) = delete;
    CClientSocket& operator=(const CClientSocket&) = delete;

    // Starts resolving `host` (a name or a dotted IPv4 address) and connecting to `port`.
    // Nothing waits here; StepConnect moves the attempt on.
    void BeginConnect(const wxString& host, int port);
    // Waits at most `waitMs` for the attempt to move on and says where it stands.
    ConnectState StepConnect(int waitMs);
    ConnectState GetConnectState() const { return m_state; }
    // What the last attempt has seen so far (the lookup's and the connect's results).
    const ConnectOutcome& Outcome() const { return m_outcome; }

    // Turns on TCP keep-alive with these timings (and the same bound on unacknowledged data).
    bool ApplyKeepAlive(const KeepAliveTimings& timings);

    // Notifications while connected: input (data, end of stream, errors) and room to write.
    void WatchInput(bool on);
    void WatchOutput(bool on);
    bool IsWatchingInput() const { return m_inputWatch != 0; }
    // Stops watching input and, once everything else the event loop has to do is done (input,
    // timers, painting, posted events), watches it again and tells the listener that data
    // waits. So a peer that keeps sending gets a turn of the loop, not the whole loop.
    void ResumeInputWhenIdle();
    bool IsWatchingOutput() const { return m_outputWatch != 0; }

    // Appends what has arrived to `reader`, at most about `budget` bytes.
    ReadResult ReadAvailable(CMsgReader& reader, std::size_t budget);

    // Hands the system as much of the bytes as it takes now: the count taken (0 when it takes
    // nothing at the moment), or -1 on an I/O error.
    long WriteSome(const uint8_t* data, std::size_t size);
    // Waits at most `ms` until the system takes bytes again; false on an error or time out.
    bool WaitWritable(int ms);

    // No more bytes will be written; the peer reads the end of the stream.
    void ShutdownOutput();

    int Fd() const { return m_fd; }

private:
    friend struct ClientSocketWatch;
    void Close();
    bool StartTcpConnect();

    ISocketListener& m_listener;
    int m_fd = -1;
    int m_port = 0;
    ConnectState m_state = ConnectState::Failed;
    ConnectOutcome m_outcome;
    std::shared_ptr<HostLookup> m_lookup;
    unsigned m_inputWatch = 0;
    unsigned m_outputWatch = 0;
    unsigned m_resumeIdle = 0;
    // Shared with the watches' callbacks, which must not touch a socket destroyed by the
    // listener they called.
    std::shared_ptr<CClientSocket*> m_self;
};

// Resolves a host name or dotted IPv4 address to a dotted IPv4 address, waiting at most
// `timeoutMs`. False when the name is unknown or the lookup took too long.
bool ResolveIPv4(const wxString& host, int timeoutMs, wxString& dotted);
