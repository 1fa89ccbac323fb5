// StreamDecode: a large text of a record decoded to UTF-8 on a thread of its own while its
// bytes arrive, so that the thread reading the socket only moves bytes. A watch given at the
// start looks through the text as it grows, on a third thread, a piece behind the decoding.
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
    // Called with the whole text decoded so far, each time it has grown; `complete` once, at
    // the end.
    using Watch = std::function<void(std::string_view text, bool complete)>;

    // `unicode`: UTF-16LE on the wire, else the 8-bit code page; `wireBytes`: the text's
    // length on the wire, as its record announced it.
    StreamDecode(bool unicode, std::size_t wireBytes, Watch watch);
    ~StreamDecode(); // stops what is left undone and waits for the threads
    StreamDecode(const StreamDecode&) = delete;
    StreamDecode& operator=(const StreamDecode&) = delete;

    // Copies the next bytes of the text; a unit or a surrogate pair may be split between calls.
    void Push(const uint8_t* data, std::size_t size);
    // The text's bytes are all in.
    void Close();
    // Waits until the text is decoded and watched (Close must have come) and hands it over;
    // false when memory ran out on the way (the text is then empty).
    bool Finish(Utf8Buffer& text);

private:
    void Decoding();
    void Watching();
    // A thread's end: its failure noted, its flag set, the waiters woken.
    void Ended(bool failed, bool& ended);
    // Decodes `bytes` (after what was kept of the piece before) into the text.
    bool Decode(std::vector<uint8_t>& bytes, bool final);

    const bool m_unicode;
    Watch m_watch;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::vector<uint8_t>> m_pieces;
    bool m_closed = false;
    bool m_stop = false;
    bool m_decoded = false; // the decoding thread is done
    bool m_watched = false; // the watching thread is done (or there is none)
    bool m_failed = false;
    // The text's room is taken whole at the start, so that it never moves while the watch
    // reads what is decoded; the watch then runs beside the decoding (else after each piece).
    bool m_fixedRoom = false;
    std::size_t m_published = 0; // the text's bytes decoded, as the watch may read them
    // The decoding thread's own: the text so far, and the bytes of a unit or pair cut off.
    Utf8Buffer m_text;
    std::vector<uint8_t> m_carry;
    std::thread m_decoder;
    std::thread m_watcher;
};
