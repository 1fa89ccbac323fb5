// The forwarding modes: a short-lived second instance started for a device event posts
// Disconnect and auto-connect to the running instance and ends.
#pragma once

#include <wx/string.h>

#include <functional>

// What a forwarding instance needs of the world, injected so that tests need not wait.
struct ForwardingEnv
{
    std::function<bool()> findInstance;     // a running main instance exists
    std::function<void(int command)> post;  // posts a window command to it
    std::function<wxString()> ownAddress;   // GetOwnAddress
    std::function<void(int ms)> sleep;
};

inline constexpr int ADDRESS_WAIT_MS = 1000;  // between two looks for an address
inline constexpr int ADDRESS_WAIT_COUNT = 20; // at most this many waits
inline constexpr int CABLE_WAIT_MS = 2000;    // between Disconnect and auto-connect

// A device was added and/or removed: "/REMOVE" posts Disconnect; "/ADD" waits (up to 20 s)
// for an own address and posts auto-connect either way. Both flags: Disconnect first. The
// flags are case-sensitive substrings of the whole command line. With no running instance
// nothing is posted and nothing is waited for.
void RunDeviceChangeForwarding(const wxString& wholeCommandLine, const ForwardingEnv& env);

// A cable was detected: Disconnect, two seconds, auto-connect.
void RunCableDetectForwarding(const ForwardingEnv& env);
