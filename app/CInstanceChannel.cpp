/*
 * Passes single command numbers between processes of one user over a Unix stream socket. The
 * forwarding side connects, writes the number and a line break, then waits for the other end to
 * close. The listening side binds the socket, and its watch calls AcceptOne, which checks the
 * peer's user id, parses the text and queues an event to the target when the command may be
 * forwarded. Both sides have to use the same path, which InstanceSocketPath derives from the
 * environment or the user id.
 */
#include "app/CInstanceChannel.h"

#include "app/CSettingsStore.h"
#include "base/CommandIds.h"

#include <wx/utils.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

wxDEFINE_EVENT(ZEVT_FORWARDED_COMMAND, wxThreadEvent);

namespace {

bool MakeAddress(const wxString& path, sockaddr_un& addr)
{
    std::memset(&addr, 0, sizeof addr);
    addr.sun_family = AF_UNIX;
    const wxScopedCharBuffer bytes = path.fn_str();
    // The length stays below sizeof sun_path so that the zeroed array keeps a terminating NUL:
    // with Linux's 108 bytes the longest path has 107. Listen relies on that NUL when it passes
    // sun_path to unlink and chmod.
    if (path.empty() || bytes.length() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, bytes.data(), bytes.length());
    return true;
}

int ConnectTo(const wxString& path)
{
    sockaddr_un addr;
    if (!MakeAddress(path, addr))
        return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// A folder that only this user can enter: owned by us, no symbolic link, mode 0700.
bool PrivateFolder(const std::string& dir)
{
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    // lstat does not follow a symbolic link, so a link placed at this path fails S_ISDIR even when
    // it points to a folder.
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return false;
    // 077 covers the group and other bits: 0700 passes, while 0750 leaves 050 and fails.
    return (st.st_mode & 077) == 0;
}

// Reads one command number written by a forwarding instance; waits at most one second.
int ReadCommand(int fd)
{
    char text[32] = {};
    size_t used = 0;
    // A stream may deliver the line in pieces, so bytes are collected until a line break, the end
    // of the stream, a timeout or 31 bytes. Whatever has come by then is parsed.
    while (used < sizeof text - 1) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0)
            break;
        const ssize_t n = read(fd, text + used, sizeof text - 1 - used);
        if (n <= 0)
            break;
        used += static_cast<size_t>(n);
        if (std::memchr(text, '\n', used))
            break;
    }
    return ParseForwardedCommand(text, used);
}

bool SameUser(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    // The kernel records these credentials at connect time, so they do not depend on anything the
    // client writes.
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid();
}

} // namespace

wxString InstanceSocketPath()
{
    wxString runtime;
    if (wxGetEnv("XDG_RUNTIME_DIR", &runtime) && runtime.StartsWith("/"))
        return runtime + "/zandrel.sock";
    const std::string dir = "/tmp/zandrel-" + std::to_string(getuid());
    if (!PrivateFolder(dir))
        return {};
    return wxString(dir) + "/instance.sock";
}

int ParseForwardedCommand(const char* text, size_t size)
{
    const std::string_view bytes(text, size);
    // The explicit length 2 keeps the NUL in the search set; as a plain C string the set would end
    // before it. Without a terminator, find_first_of gives npos and substr takes all the bytes.
    const std::string_view line = bytes.substr(0, bytes.find_first_of(std::string_view("\n\0", 2)));
    for (const char c : line)
        if (static_cast<unsigned char>(c) >= 0x80)
            return -1;
    const auto value = ParseStoredInt(wxString::FromAscii(line.data(), line.size()));
    return value ? *value : -1;
}

bool IsForwardableCommand(int command)
{
    return command == ID_DISCONNECT || command == ID_AUTO_CONNECT;
}

bool IsInstanceListening(const wxString& path)
{
    const int fd = ConnectTo(path);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

bool PostToRunningInstance(const wxString& path, int command)
{
    const int fd = ConnectTo(path);
    if (fd < 0)
        return false;
    const std::string text = std::to_string(command) + "\n";
    // MSG_NOSIGNAL makes a closed peer an error return; otherwise SIGPIPE could end the process.
    const bool ok = send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
    // Wait for the listener to close its end, so that posts arrive in the order they were made.
    char byte;
    pollfd p{fd, POLLIN, 0};
    if (ok && poll(&p, 1, 2000) > 0)
        (void)read(fd, &byte, 1);
    close(fd);
    return ok;
}

CInstanceChannel::~CInstanceChannel()
{
    Stop();
}

bool CInstanceChannel::Listen(const wxString& path, wxEvtHandler* target)
{
    Stop();
    sockaddr_un addr;
    if (!target || !MakeAddress(path, addr))
        return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        // EADDRINUSE arises for a leftover file as well as for a live listener; only a connection
        // attempt tells them apart.
        if (errno != EADDRINUSE || IsInstanceListening(path)) {
            close(fd);
            return false;
        }
        unlink(addr.sun_path); // left behind by an instance that died
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd);
            return false;
        }
    }
    chmod(addr.sun_path, 0600);
    if (listen(fd, 8) != 0) {
        close(fd);
        unlink(addr.sun_path);
        return false;
    }
    // These are set before the watch starts because its callback reads them through AcceptOne. If
    // the start fails, Stop undoes them.
    m_listenFd = fd;
    m_strPath = path;
    m_pTarget = target;
    const bool started = m_watch.Start(fd, POLLIN, [this](short revents) {
        if (revents & POLLIN)
            AcceptOne();
        return true;
    });
    if (!started)
        Stop();
    return started;
}

void CInstanceChannel::Stop()
{
    // The watch ends before the descriptor is closed, since its callback still uses m_listenFd and
    // m_pTarget.
    m_watch.Stop();
    // m_strPath outlives a Stop, so this test keeps a repeated call from removing a socket file
    // that another instance has made since.
    if (m_listenFd >= 0) {
        close(m_listenFd);
        unlink(m_strPath.fn_str());
        m_listenFd = -1;
    }
    m_pTarget = nullptr;
}

void CInstanceChannel::AcceptOne()
{
    const int client = accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0)
        return;
    if (SameUser(client)) {
        const int command = ReadCommand(client);
        if (IsForwardableCommand(command))
            wxQueueEvent(m_pTarget, new wxThreadEvent(ZEVT_FORWARDED_COMMAND, command));
    }
    // PostToRunningInstance waits for this close, so refused clients get it too.
    close(client);
}
