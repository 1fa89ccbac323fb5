// CMpdConnection::Picture: a song's cover art from MPD, in the pieces MPD sends.
#include "server/CMpdConnection.h"

#include <mpd/client.h>

#include <vector>

namespace zserver {

namespace {
// Larger pieces than MPD's default of 8 KiB save round trips; an older MPD keeps its own size,
// which the buffer holds as well.
constexpr unsigned kPieceBytes = 256 * 1024;
} // namespace

bool CMpdConnection::Picture(const std::string& uri, std::size_t maxBytes, std::string& bytes)
{
    bytes.clear();
    if (!m_conn)
        return Check();
    // Refused by an older MPD: its default stays.
    if (!mpd_run_binarylimit(m_conn, kPieceBytes) && !Check() && !m_conn)
        return false;
    using Reader = int (*)(mpd_connection*, const char*, unsigned, void*, size_t);
    const Reader readers[] = {mpd_run_readpicture, mpd_run_albumart};
    std::vector<char> piece(kPieceBytes);
    for (Reader read : readers) {
        std::string got;
        bool whole = true;
        for (;;) {
            const int n = read(m_conn, uri.c_str(), static_cast<unsigned>(got.size()), piece.data(), piece.size());
            if (n < 0) {
                // MPD's refusal (no such file, no cover file) is cleared; a broken link is not.
                Check();
                if (!m_conn)
                    return false;
                whole = false;
                break;
            }
            if (n == 0)
                break;
            if (got.size() + static_cast<std::size_t>(n) > maxBytes) {
                whole = false;
                break;
            }
            got.append(piece.data(), static_cast<std::size_t>(n));
        }
        if (whole && !got.empty()) {
            bytes = std::move(got);
            return true;
        }
    }
    return true;
}

} // namespace zserver
