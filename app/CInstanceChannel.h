// CInstanceChannel: how a forwarding instance reaches the running main instance. The main
// instance listens on a per-user local socket; a forwarding instance connects and writes one
// command number per connection. Only commands of the same user and only Disconnect and
// auto-connect are accepted.
#pragma once

#include "app/CFdWatchThread.h"

#include <wx/event.h>
#include <wx/string.h>

#include <cstddef>

// Carries a forwarded command to the main instance's UI thread; the id is the command.
wxDECLARE_EVENT(ZEVT_FORWARDED_COMMAND, wxThreadEvent);

// $XDG_RUNTIME_DIR/zandrel.sock, or /tmp/zandrel-<uid>/instance.sock (folder private to the
// user) when the variable is unset. Empty when no safe place exists.
wxString InstanceSocketPath();

// The command number in what a forwarding instance wrote: decimal digits up to the first line
// break (or NUL), surrounding blanks allowed; -1 for anything else.
int ParseForwardedCommand(const char* text, size_t size);

// The two commands a forwarding instance may post.
bool IsForwardableCommand(int command);

// Forwarding side: true when a main instance listens at `path`.
bool IsInstanceListening(const wxString& path);
// Forwarding side: delivers `command`; false when no instance listens.
bool PostToRunningInstance(const wxString& path, int command);

class CInstanceChannel
{
public:
    CInstanceChannel() = default;
    ~CInstanceChannel(); // Stop()
    CInstanceChannel(const CInstanceChannel&) = delete;
    CInstanceChannel& operator=(const CInstanceChannel&) = delete;

    // Listens at `path` and queues a ZEVT_FORWARDED_COMMAND to `target` for every accepted
    // command, in the order received. False when another instance already listens there or the
    // socket cannot be made; a stale socket file left by a dead instance is replaced.
    bool Listen(const wxString& path, wxEvtHandler* target);
    // Stops listening and removes the socket file. `target` gets nothing after it returns.
    void Stop();

private:
    void AcceptOne();

    wxString m_strPath;
    wxEvtHandler* m_pTarget = nullptr;
    int m_listenFd = -1;
    CFdWatchThread m_watch;
};
