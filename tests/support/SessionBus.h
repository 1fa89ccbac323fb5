// SessionBus: a private session bus for one test. Starts `dbus-daemon --session` on a socket
// in a temporary folder, opens the test's own connection to it, and stops the daemon when it
// goes. Calls through it are asynchronous and pump the wx event loop while they wait, so that a
// service in this same process (on the same loop) can answer them.
#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gio/gio.h>

#include <string>
#include <vector>

class SessionBus
{
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // The daemon runs and the test's connection is open.
    bool Started() const { return m_client != nullptr; }
    const std::string& Address() const { return m_address; }
    GDBusConnection* Client() const { return m_client; }

    // Calls `method` and waits for the answer: the reply (the caller unrefs it), or null with
    // the error's text in `error`.
    GVariant* Call(const std::string& dest, const std::string& path, const std::string& iface,
                   const std::string& method, GVariant* params = nullptr, std::string* error = nullptr);
    // A method that answers nothing; true when it answered without an error.
    bool CallVoid(const std::string& dest, const std::string& iface, const std::string& method,
                  GVariant* params = nullptr, std::string* error = nullptr);

    // Properties.Get on the MPRIS object path: the bare value (unref it) or null.
    GVariant* GetProperty(const std::string& dest, const std::string& iface, const std::string& name);
    bool SetProperty(const std::string& dest, const std::string& iface, const std::string& name, GVariant* value);

    bool HasOwner(const std::string& name);

private:
    TempDir m_dir;
    ChildProcess m_daemon;
    std::string m_address;
    GDBusConnection* m_client = nullptr;
};

// Every signal the test's connection sees from one sender's object path, in order.
class SignalLog
{
public:
    struct Signal
    {
        std::string iface;
        std::string member;
        GVariant* params; // owned by the log
    };

    SignalLog(GDBusConnection* connection, const std::string& path);
    ~SignalLog();
    SignalLog(const SignalLog&) = delete;
    SignalLog& operator=(const SignalLog&) = delete;

    const std::vector<Signal>& Signals() const { return m_signals; }
    void Clear();

    // The names of the player properties that PropertiesChanged signals carried so far.
    std::vector<std::string> ChangedProperties() const;
    // The value of `name` in the last PropertiesChanged that carried it (unref it), or null.
    GVariant* LastValue(const std::string& name) const;
    // The positions of the Seeked signals so far.
    std::vector<gint64> Seeks() const;

private:
    static void OnSignal(GDBusConnection*, const gchar*, const gchar*, const gchar* iface, const gchar* member,
                         GVariant* params, gpointer data);

    GDBusConnection* m_connection;
    guint m_id = 0;
    std::vector<Signal> m_signals;
};
