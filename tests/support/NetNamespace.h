// NetNamespace: a network namespace of the test's own, with loopback up and a veth pair whose
// two ends (zv0, zv1) both stay inside it, multicast on, so that nothing a test does there
// reaches the machine's network. Needs root; where it cannot be made, Ok() is false and Why()
// says so, for the test to skip with. Deleted, with everything still running in it ended by
// its owner, when the object goes.
#pragma once

#include "tests/support/ChildProcess.h"

#include <functional>
#include <string>
#include <vector>

class NetNamespace
{
public:
    NetNamespace();
    ~NetNamespace();
    NetNamespace(const NetNamespace&) = delete;
    NetNamespace& operator=(const NetNamespace&) = delete;

    bool Ok() const { return m_ok; }
    const std::string& Why() const { return m_why; }
    const std::string& Name() const { return m_name; }

    // Adds ADDRESS/BITS to the device (zv0 or zv1). False when ip refused.
    bool AddAddress(const std::string& device, const std::string& cidr);
    // The command line that runs `argv` inside the namespace.
    std::vector<std::string> Command(const std::vector<std::string>& argv) const;
    // Runs `work` on a thread of its own that has entered the namespace (sockets it makes live
    // there), and waits for it. False when the thread could not enter.
    bool RunInside(const std::function<void()>& work) const;

private:
    bool Ip(const std::vector<std::string>& args);

    std::string m_name;
    bool m_ok = false;
    bool m_created = false;
    std::string m_why;
};
