// CServerBrowser: the Zandrel servers found on the network while the program runs, through the
// Avahi daemon on the UI thread's GLib loop, and "This computer" when a server answers on
// 127.0.0.1 at the stand-in server's default port (mDNS does not run on loopback).
//
// Without a daemon it finds nothing and says nothing; a daemon that starts later is used
// then. Listeners hear every change of the list, on the UI thread.
#pragma once

#include <wx/string.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// One server found. `id` is the instance id of its announcement (empty for "This computer").
struct FoundServer
{
    wxString name;
    wxString host; // dotted IPv4 address
    int port = 0;
    wxString id;
    wxString player;

    bool operator==(const FoundServer& o) const = default;
};

inline constexpr const char* kThisComputerName = "This computer";

class CServerBrowser
{
public:
    CServerBrowser();
    ~CServerBrowser();
    CServerBrowser(const CServerBrowser&) = delete;
    CServerBrowser& operator=(const CServerBrowser&) = delete;

    // Starts browsing and looks for "This computer" once.
    void Start();
    bool IsStarted() const { return m_bStarted; }

    // Where "This computer" is looked for (port 0: nowhere). Default 127.0.0.1 and the
    // stand-in server's default port.
    void SetLocalServer(const wxString& host, int port);
    // Looks again whether a server answers there; the list changes when the answer differs.
    void ProbeLocal();

    // The servers found, in the order found, "This computer" last.
    std::vector<FoundServer> Found() const;
    std::optional<FoundServer> FindById(const wxString& id) const;

    using Listener = std::function<void()>;
    // Returns a number for RemoveListener.
    int AddListener(Listener listener);
    void RemoveListener(int id);

    struct Impl;

private:
    void Changed();

    std::unique_ptr<Impl> m_impl;
    bool m_bStarted = false;
};
