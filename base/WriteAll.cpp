/*
 * Calls write again from the offset reached until no byte is left; an empty buffer succeeds
 * without a call.
 */
#include "base/WriteAll.h"

#include <cerrno>
#include <unistd.h>

bool WriteAllBytes(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as failure, since retrying could loop forever.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
