/*
 * Turns queued byte pieces into one growing UTF-8 text on a decoding thread. Push fills the queue,
 * Decoding empties it in order, and Finish hands the text over once the threads have reported
 * through Ended. One mutex guards the queue and the flags, and one condition variable serves all
 * the waits, hence notify_all. The text itself is written without the lock: a watching thread
 * reads only the part below m_published. The calls go Push, then Close, then Finish.
 */
#include "link/codec/StreamDecode.h"

#include "link/codec/StringCodec.h"

#include <new>
#include <utility>

StreamDecode::StreamDecode(bool unicode, std::size_t wireBytes, Watch watch)
    : m_unicode(unicode), m_watch(std::move(watch))
{
    if (m_watch) {
        // The most UTF-8 the text can take; only the pages written become resident.
        const std::size_t units = unicode ? wireBytes / 2 : wireBytes;
        // Must cover all that Decode will ask for, its spare unit included: 10 UTF-16 bytes give 5
        // * 3 + 3 = 18. Pieces of 6 and 4 bytes then ask for 12, of which at most 9 are used, and
        // for 9 more.
        m_fixedRoom = m_text.Reserve(units * wire::kUtf8PerUnit + wire::kUtf8PerUnit) != nullptr;
    }
    // True from the start when no watching thread will run, or Finish would wait for it forever.
    // Both flags are settled before the threads that read them start.
    m_watched = !m_watch || !m_fixedRoom;
    m_decoder = std::thread([this] { Decoding(); });
    if (!m_watched)
        m_watcher = std::thread([this] { Watching(); });
}

StreamDecode::~StreamDecode()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Pieces still queued are dropped; one being decoded is finished first.
        m_stop = true;
    }
    m_wake.notify_all();
    m_decoder.join();
    if (m_watcher.joinable())
        m_watcher.join();
}

void StreamDecode::Push(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    std::vector<uint8_t> piece;
    // Copied before the lock is taken, so that a large piece does not hold up the decoding thread.
    try {
        piece.assign(data, data + size);
    } catch (const std::bad_alloc&) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failed = true;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pieces.push_back(std::move(piece));
    }
    m_wake.notify_all();
}

void StreamDecode::Close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    m_wake.notify_all();
}

bool StreamDecode::Finish(Utf8Buffer& text)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [&] { return m_decoded && m_watched; });
    if (m_failed) {
        text.Clear();
        return false;
    }
    // Both threads are past their last use of the text here, so it may move.
    m_text.ShrinkToFit();
    text = std::move(m_text);
    return true;
}

bool StreamDecode::Decode(std::vector<uint8_t>& bytes, bool final)
{
    if (!m_carry.empty()) {
        bytes.insert(bytes.begin(), m_carry.begin(), m_carry.end());
        m_carry.clear();
    }
    if (!m_unicode) {
        char* room = m_text.Reserve(bytes.size() * wire::kUtf8PerUnit);
        if (!room)
            return false;
        m_text.Commit(wire::Cp1252ToUtf8(bytes.data(), bytes.size(), room));
        return true;
    }
    const std::size_t units = bytes.size() / 2;
    char* room = m_text.Reserve(units * wire::kUtf8PerUnit + wire::kUtf8PerUnit);
    if (!room)
        return false;
    std::size_t consumed = 0;
    // With 7 bytes there are 3 units; if the third is a high surrogate, `consumed` is 2 and the 3
    // bytes from offset 4 are carried over.
    m_text.Commit(wire::Utf16LEToUtf8(bytes.data(), units, room, final, consumed));
    // A unit cut in two, or a high surrogate whose partner is in the next piece; at the very
    // end an odd byte is no unit at all.
    if (!final)
        m_carry.assign(bytes.begin() + static_cast<std::ptrdiff_t>(2 * consumed), bytes.end());
    return true;
}

void StreamDecode::Decoding()
{
    // After a failure the loop still takes pieces and discards them, until the final one or a
    // stop.
    bool failed = false;
    for (;;) {
        std::vector<uint8_t> piece;
        bool final = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_closed || !m_pieces.empty(); });
            if (m_stop)
                break;
            if (!m_pieces.empty()) {
                piece = std::move(m_pieces.front());
                m_pieces.pop_front();
            }
            // If Close comes after the last piece was taken, one more round runs with an empty
            // piece, which settles what was carried: a waiting high surrogate becomes U+FFFD.
            final = m_closed && m_pieces.empty();
            failed = failed || m_failed;
        }
        if (!failed) {
            try {
                const char* before = m_text.data();
                failed = !Decode(piece, final);
                // The room was to be taken whole; should it have moved, the watch would read
                // freed memory.
                failed = failed || (m_fixedRoom && before && m_text.data() != before);
                // Without fixed room the next Decode may move the text, so the watch runs here,
                // between pieces.
                if (!failed && m_watch && !m_fixedRoom)
                    m_watch(m_text.View(), final);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
        }
        if (!failed && m_fixedRoom) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_published = m_text.size();
        }
        m_wake.notify_all();
        if (final)
            break;
    }
    Ended(failed, m_decoded);
}

void StreamDecode::Watching()
{
    std::size_t seen = 0;
    bool failed = false;
    for (;;) {
        std::size_t size = 0;
        bool complete = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_decoded || m_published > seen; });
            if (m_stop || m_failed)
                break;
            // Read under one lock: the last size is published before m_decoded is set, so
            // `complete` always comes with the full size.
            size = m_published;
            complete = m_decoded;
        }
        // The bytes up to `size` were written before they were published, and stay put.
        if (size > seen || complete) {
            try {
                // Called without the lock, so decoding goes on meanwhile; pieces published during
                // a call are seen together in the next.
                m_watch(std::string_view(m_text.data() ? m_text.data() : "", size), complete);
            } catch (const std::bad_alloc&) {
                failed = true;
                break;
            }
            seen = size;
        }
        if (complete)
            break;
    }
    Ended(failed, m_watched);
}

void StreamDecode::Ended(bool failed, bool& ended)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set together with the end flag, so that Finish cannot see a thread ended and miss its
        // failure.
        m_failed = m_failed || failed;
        ended = true;
    }
    m_wake.notify_all();
}
