/*
 * Reads the server's id from a file in its state folder, or makes one from eight random bytes and
 * stores it there. A stored id in the right form is returned before anything is written. A new id
 * is returned only after the rename has succeeded, so a failed write gives an empty string and not
 * an unsaved id.
 */
#include "server/InstanceId.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/random.h>
#include <unistd.h>

namespace zserver {

namespace fs = std::filesystem;

namespace {

bool IsId(const std::string& text)
{
    // Upper-case digits or a trailing carriage return fail here, and the caller then replaces the
    // file with a new id.
    return text.size() == 16 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

std::string LoadOrCreateInstanceId(const std::string& folder, std::string& error)
{
    if (folder.empty()) {
        error = "no state folder";
        return {};
    }
    const std::string path = folder + "/id";
    {
        std::ifstream in(path);
        std::string line;
        if (in && std::getline(in, line) && IsId(line))
            return line;
    }
    unsigned char bytes[8];
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        error = std::string("no random bytes: ") + std::strerror(errno);
        return {};
    }
    char id[17];
    // Each pass writes two digits and a terminator that the next pass overwrites; byte 10 gives
    // "0a".
    for (int i = 0; i < 8; ++i)
        std::snprintf(id + 2 * i, 3, "%02x", bytes[i]);
    std::error_code ec;
    // The outcome in ec is not examined: a folder that could not be made shows up as a failure of
    // mkostemp.
    fs::create_directories(folder, ec);
    // Written beside and renamed over, so that a crash leaves the old id or the new one.
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return {};
    }
    const std::string text = std::string(id) + "\n";
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return {};
    }
    return id;
}

} // namespace zserver
