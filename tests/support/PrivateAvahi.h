// PrivateAvahi: an avahi-daemon of the test's own, on a system bus of its own (a dbus-daemon
// with its configuration in a temporary folder), inside a NetNamespace, watching only its zv0.
// The bus listens where DBUS_SYSTEM_BUS_ADDRESS points (the test main points it into its own
// folder before anything reads it), so this process's clients reach it as the system bus;
// programs started in the namespace are given BusAddress(). The daemons end when the object
// goes. Ok() is false, with Why(), where it cannot run.
#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/NetNamespace.h"
#include "tests/support/TempDir.h"

#include <optional>
#include <string>

class PrivateAvahi
{
public:
    explicit PrivateAvahi(const NetNamespace& ns);

    bool Ok() const { return m_ok; }
    const std::string& Why() const { return m_why; }
    std::string BusAddress() const { return "unix:path=" + m_busPath; }
    const TempDir& Dir() const { return m_dir; }

private:
    TempDir m_dir;
    ChildProcess m_bus;
    ChildProcess m_avahi;
    std::string m_busPath;
    bool m_ok = false;
    std::string m_why;
};
