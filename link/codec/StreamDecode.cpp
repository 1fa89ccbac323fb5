#include "link/codec/StreamDecode.h"

#include "link/codec/StringCodec.h"

#include <new>
#include <utility>

StreamDecode::StreamDecode(bool unicode, Watch watch)
    : m_unicode(unicode), m_watch(std::move(watch)), m_thread([this] { Run(); })
{
}

StreamDecode::~StreamDecode()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void StreamDecode::Push(const uint8_t* data, std::size_t size)
{
    if (size == 0)
        return;
    std::vector<uint8_t> piece;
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
    m_wake.wait(lock, [&] { return m_done; });
    if (m_failed) {
        text.Clear();
        return false;
    }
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
    m_text.Commit(wire::Utf16LEToUtf8(bytes.data(), units, room, final, consumed));
    // A unit cut in two, or a high surrogate whose partner is in the next piece.
    m_carry.assign(bytes.begin() + static_cast<std::ptrdiff_t>(2 * consumed), bytes.end());
    if (final && !m_carry.empty()) {
        // An odd byte at the very end: the text's length is counted in units, so there is none.
        m_carry.clear();
    }
    return true;
}

void StreamDecode::Run()
{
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
            final = m_closed && m_pieces.empty();
            failed = failed || m_failed;
        }
        if (!failed) {
            try {
                failed = !Decode(piece, final);
                if (!failed && m_watch)
                    m_watch(m_text.View(), final);
            } catch (const std::bad_alloc&) {
                failed = true;
            }
        }
        if (failed)
            m_text.Clear();
        if (final)
            break;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_failed = m_failed || failed;
        m_done = true;
    }
    m_wake.notify_all();
}
