// StreamDecode: a large text of a record decoded to UTF-8 on a thread of its own while its
// bytes arrive, so that the thread reading the socket only moves bytes. A watch given at the
// start looks through the text as it grows, on that thread too.
#pragma once

#include "base/Utf8Buffer.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

class StreamDecode
{
public:
    // Called after each piece with the whole text decoded so far; `complete` once, at the end.
    using Watch = std::function<void(std::string_view text, bool complete)>;

    // `unicode`: UTF-16LE on the wire, else the 8-bit code page.
    StreamDecode(bool unicode, Watch watch);
    ~StreamDecode(); // stops what is left undone and waits for the thread
    StreamDecode(const StreamDecode&) = delete;
    StreamDecode& operator=(const StreamDecode&) = delete;

    // Copies the next bytes of the text; a unit or a surrogate pair may be split between calls.
    void Push(const uint8_t* data, std::size_t size);
    // The text's bytes are all in.
    void Close();
    // Waits until the text is decoded (Close must have come) and hands it over; false when
    // memory ran out on the way (the text is then empty).
    bool Finish(Utf8Buffer& text);

private:
    void Run();
    // Decodes `bytes` (after what was kept of the piece before) into the text.
    bool Decode(std::vector<uint8_t>& bytes, bool final);

    const bool m_unicode;
    Watch m_watch;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::vector<uint8_t>> m_pieces;
    bool m_closed = false;
    bool m_stop = false;
    bool m_done = false;
    bool m_failed = false;
    // The decoding thread's own: the text so far, and the bytes of a unit or pair cut off.
    Utf8Buffer m_text;
    std::vector<uint8_t> m_carry;
    std::thread m_thread;
};
