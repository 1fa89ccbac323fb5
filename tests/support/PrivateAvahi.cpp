/*
 * Starts a dbus-daemon and then an avahi-daemon inside the given namespace, all within the
 * constructor. A failed check or start leaves its reason in m_why and returns with m_ok still
 * false; the avahi-daemon's own report of completed startup is what sets m_ok. The bus comes first
 * because the avahi-daemon connects to it, at the path taken from this process's environment.
 */
#include "tests/support/PrivateAvahi.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

bool Installed(const std::string& path)
{
    return ::access(path.c_str(), X_OK) == 0;
}

} // namespace

PrivateAvahi::PrivateAvahi(const NetNamespace& ns)
{
    if (!ns.Ok()) {
        m_why = ns.Why();
        return;
    }
    if (!Installed("/usr/sbin/avahi-daemon") || !Installed("/usr/bin/dbus-daemon")) {
        m_why = "avahi-daemon or dbus-daemon is not installed";
        return;
    }
    const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS");
    const std::string prefix = "unix:path=";
    // Both rfind calls test a fixed position: the prefix at 0, then the folder at 10, the length
    // of "unix:path=". So "unix:path=/tmp/zandrel-tests-a/bus" passes, while the machine's real
    // bus path is refused before the unlink below could remove its socket.
    if (!address || std::string(address).rfind(prefix, 0) != 0 ||
        std::string(address).rfind("/tmp/zandrel-tests-", prefix.size()) != prefix.size()) {
        m_why = "DBUS_SYSTEM_BUS_ADDRESS does not point into the test run's own folder";
        return;
    }
    // A socket file left at this path would keep the new bus from binding and would end the wait
    // below too early.
    m_busPath = std::string(address).substr(prefix.size());
    ::unlink(m_busPath.c_str());
    WriteFileBytes(m_dir / "bus.conf",
                   "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>system</type><listen>unix:path=" + m_busPath + "</listen>"
                   "<auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
                   "<allow send_type=\"method_call\"/><allow send_destination=\"*\"/><allow receive_sender=\"*\"/>"
                   "</policy></busconfig>\n");
    WriteFileBytes(m_dir / "avahi.conf", "[server]\nuse-ipv4=yes\nuse-ipv6=no\nallow-interfaces=zv0\nenable-dbus=yes\n"
                                         "[publish]\npublish-workstation=no\n");
    ::mkdir((m_dir / "run").c_str(), 0755);
    // --nofork keeps the daemon in the process that m_bus started, instead of a detached child.
    if (!m_bus.Start(ns.Command({"dbus-daemon", "--config-file=" + m_dir / "bus.conf", "--nofork"}))) {
        m_why = "cannot start dbus-daemon";
        return;
    }
    // Waits for the socket file to appear, at most 200 times 20 ms, about 4 seconds.
    struct stat st{};
    for (int i = 0; i < 200 && ::stat(m_busPath.c_str(), &st) != 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The daemon's pid file and socket live in /run/avahi-daemon: a folder of this test's own
    // is mounted there, in the namespace's own view of the files, so that another daemon on
    // the machine is neither seen nor disturbed.
    if (!m_avahi.Start(ns.Command({"sh", "-c",
                                   "mount --bind \"$0\" /run/avahi-daemon && exec avahi-daemon -f \"$1\" "
                                   "--no-drop-root --no-chroot --no-rlimits --no-proc-title",
                                   m_dir / "run", m_dir / "avahi.conf"}),
                       {{"DBUS_SYSTEM_BUS_ADDRESS", BusAddress()}})) {
        m_why = "cannot start avahi-daemon";
        return;
    }
    // The limit of 10000 applies afresh to each line, not to the whole startup.
    while (std::optional<std::string> line = m_avahi.ReadLine(10000)) {
        if (line->find("Server startup complete") != std::string::npos) {
            m_ok = true;
            return;
        }
    }
    m_why = "avahi-daemon did not start";
}
