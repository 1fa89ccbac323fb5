// CMsgReader: turns bytes as they arrive into complete records, in order.
#pragma once

#include "base/Utf8Buffer.h"
#include "link/codec/CMsg.h"
#include "link/codec/StreamDecode.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

// The most bytes one record may take on the wire. A library of a million tracks with names of
// real lengths in several scripts is about 340 MB of UTF-16; a record announcing more than this
// is refused before anything is allocated for it.
inline constexpr std::size_t kMaxRecordBytes = 512u * 1024 * 1024;

// A record as the reader hands it over. A text that was streamed (see SetStreamFrom) comes as
// UTF-8 in `utf8` and its CMsg text is empty; one decoded away (see DecodeAway) is there once
// FinishDecoding has returned.
struct ReceivedRecord
{
    CMsg msg;
    Utf8Buffer utf8[2];
    bool streamed[2] = {false, false};
    std::shared_ptr<StreamDecode> decoding[2];

    // Waits for the texts decoded away; false when memory ran out for one (it is empty then).
    bool FinishDecoding();
    // The text as the record carries it: the streamed UTF-8 decoded, or the CMsg's own.
    wxString Text(int index) const;
};

// Holds the bytes that have arrived and not yet been read. A record is decoded only once all of
// its bytes are here; a partial record waits. Memory grows only with the bytes that actually
// arrive, never with a length a record announces, and no record may announce more than the
// bound.
class CMsgReader
{
public:
    enum class Status {
        Record,     // a record was taken out
        Incomplete, // the next record has not arrived whole yet
        TooLarge,   // the next record announces more than the bound; nothing more is read
    };

    void Append(const uint8_t* data, std::size_t size);
    void Append(const std::vector<uint8_t>& bytes) { Append(bytes.data(), bytes.size()); }

    // For a source that can write into the buffer itself (a socket read), which saves
    // copying the bytes once more: room for up to `size` bytes at the end, valid until
    // CommitAppend(n) keeps the first n of them. Nothing else may be called in between.
    uint8_t* PrepareAppend(std::size_t size);
    void CommitAppend(std::size_t n);

    // Texts of at least this many bytes on the wire are converted to UTF-8 as their bytes
    // arrive (so the bytes need not wait in the buffer, and no wide string is made of them)
    // and handed over in ReceivedRecord::utf8. 0, the default, streams nothing.
    void SetStreamFrom(std::size_t bytes) { m_streamFrom = bytes; }
    // Streamed texts are then decoded on a thread of their own while they arrive (the caller
    // only moves bytes); `watchFor` gives the watch of a text by the record's code and the
    // text's index, or none.
    using WatchFor = std::function<StreamDecode::Watch(int code, int text)>;
    void DecodeAway(WatchFor watchFor);
    // The bound on one record's bytes (kMaxRecordBytes unless set).
    void SetMaxRecordBytes(std::size_t bytes) { m_maxRecord = bytes; }

    // Takes the next complete record out of the buffer, or goes on converting a streamed one.
    Status Read(ReceivedRecord& record);
    // The same with every text decoded; false when no record is complete yet (or too large).
    bool Next(CMsg& msg);
    bool IsTooLarge() const { return m_tooLarge; }

    // While a streamed record arrives: its bytes read so far and the bytes it announces so far
    // (its second text counts once its length has arrived). False when none is under way.
    bool StreamProgress(std::size_t& done, std::size_t& total) const;
    // The code of the record being streamed, and its text converted so far (nothing when it
    // is decoded away).
    int StreamingCode() const { return m_head.m_nCode; }
    int StreamingTextIndex() const { return m_text; }
    std::string_view StreamingText() const;

    // The more-buffered test: unread bytes remain (a partial record or further records).
    bool HasBufferedBytes() const { return m_pos != m_buf.size() || m_stage != Stage::None; }
    std::size_t BufferedBytes() const { return m_buf.size() - m_pos; }
    // Room held by the buffer (it is given back after large records).
    std::size_t BufferCapacity() const { return m_buf.capacity(); }

    void Clear();

private:
    enum class Stage { None, Text, SecondHeader, SecondText };

    void Compact();
    void Consume(std::size_t n);
    // After a record: the buffer's room goes back when it grew large and is empty now.
    void GiveBackRoom();
    Status StartStream();
    Status ContinueStream(ReceivedRecord& record);
    // Converts what has arrived of the text being streamed; true once it is complete.
    bool ConvertText();

    std::vector<uint8_t> m_buf;
    std::size_t m_prepared = 0; // bytes of room handed out by PrepareAppend
    std::size_t m_pos = 0;
    std::size_t m_streamFrom = 0;
    std::size_t m_maxRecord = kMaxRecordBytes;
    bool m_tooLarge = false;

    // The record being streamed.
    Stage m_stage = Stage::None;
    CMsg m_head;               // its fields (and a first text that was small)
    int m_text = 0;            // the text being streamed
    bool m_unicode = false;
    std::size_t m_left = 0;    // its bytes still to come
    Utf8Buffer m_utf8[2];
    bool m_streamed[2] = {false, false};
    bool m_decodeAway = false;
    WatchFor m_watchFor;
    std::shared_ptr<StreamDecode> m_decoding[2];
    std::size_t m_done = 0;    // the record's bytes read so far
    std::size_t m_total = 0;   // the record's bytes announced so far
};

// The size of the record at data[0..size) once it is complete, or 0 while it is not.
std::size_t MeasureRecord(const uint8_t* data, std::size_t size);
// The same, and `tooLarge` once the announced lengths exceed `maxBytes` (then 0 too).
std::size_t MeasureRecord(const uint8_t* data, std::size_t size, std::size_t maxBytes, bool& tooLarge);
