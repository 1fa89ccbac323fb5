/*
 * Cuts a byte stream without framing into records, finding where each ends from its two string
 * headers. Bytes enter through Append, or PrepareAppend followed by CommitAppend, and Read takes
 * them out. A record with small texts waits until it is whole and is decoded in one go; with
 * streaming on, one with a large text is consumed piece by piece by a stage machine that keeps its
 * place between calls. Both ways share m_buf and the read position m_pos. An oversized record
 * blocks reading until Clear.
 */
#include "link/codec/CMsgReader.h"

#include "base/Cp1252.h"
#include "link/codec/StringCodec.h"

#include <algorithm>
#include <utility>

namespace {
constexpr std::size_t kFixedFields = 14;

// The buffer keeps this much room between records; more goes back once it is empty.
constexpr std::size_t kKeptRoom = 1024 * 1024;

// Joins the bytes by hand, so neither alignment nor the host's byte order matters; 10 27 00 00
// gives 10000.
uint32_t U32At(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

std::size_t TextBytes(bool unicode, uint32_t length)
{
    // Widened before doubling, so with a 64-bit size_t a huge announced length cannot wrap and
    // pass as a small one.
    return unicode ? 2 * static_cast<std::size_t>(length) : length;
}
} // namespace

bool ReceivedRecord::FinishDecoding()
{
    bool whole = true;
    for (int k = 0; k < 2; ++k) {
        if (!decoding[k])
            continue;
        // Finish stands before the && so that the second text is waited for even when the first
        // one failed.
        whole = decoding[k]->Finish(utf8[k]) && whole;
        decoding[k].reset();
    }
    return whole;
}

void CMsgReader::DecodeAway(WatchFor watchFor)
{
    m_decodeAway = true;
    m_watchFor = std::move(watchFor);
}

wxString ReceivedRecord::Text(int index) const
{
    if (!streamed[index])
        return index == 0 ? msg.m_strText1 : msg.m_strText2;
    return wxString::FromUTF8(utf8[index].data(), utf8[index].size());
}

// Adds up the sizes header by header: a Unicode text of two units and an empty one take 14 + 4 + 4
// + 4 + 0 = 26 bytes.
std::size_t MeasureRecord(const uint8_t* data, std::size_t size, std::size_t maxBytes, bool& tooLarge)
{
    tooLarge = false;
    std::size_t pos = kFixedFields;
    if (size < pos)
        return 0;
    for (int text = 0; text < 2; ++text) {
        bool unicode = false;
        uint32_t length = 0;
        std::size_t header = 0;
        if (!wire::ReadStringHeader(data + pos, size - pos, unicode, length, header))
            return 0;
        pos += header;
        const std::size_t bytes = TextBytes(unicode, length);
        // Tested before asking whether the bytes are here, so an oversized text is refused on its
        // header alone. The first comparison keeps the sum in the second from wrapping.
        if (bytes > maxBytes || pos + bytes > maxBytes) {
            tooLarge = true;
            return 0;
        }
        if (bytes > size - pos)
            return 0;
        pos += bytes;
    }
    return pos;
}

std::size_t MeasureRecord(const uint8_t* data, std::size_t size)
{
    bool tooLarge = false;
    return MeasureRecord(data, size, static_cast<std::size_t>(-1) / 4, tooLarge);
}

void CMsgReader::Compact()
{
    // Move the unread tail to the front before the buffer grows, so that it holds at most
    // one partial record plus what has just arrived.
    if (m_pos > 0 && (m_pos == m_buf.size() || m_pos >= m_buf.size() / 2)) {
        // Moves only once about half the buffer has been read, which keeps the copying in
        // proportion to the bytes consumed: of 100 buffered bytes, 40 read move nothing, while 50
        // read bring the other 50 down.
        m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(m_pos));
        m_pos = 0;
    }
}

void CMsgReader::Append(const uint8_t* data, std::size_t size)
{
    Compact();
    m_buf.insert(m_buf.end(), data, data + size);
}

uint8_t* CMsgReader::PrepareAppend(std::size_t size)
{
    Compact();
    const std::size_t end = m_buf.size();
    m_buf.resize(end + size);
    m_prepared = size;
    return m_buf.data() + end;
}

void CMsgReader::CommitAppend(std::size_t n)
{
    // A count above the prepared size is cut to it. Room for 4096 with 100 filled drops the last
    // 3996 bytes.
    const std::size_t kept = n < m_prepared ? n : m_prepared;
    m_buf.resize(m_buf.size() - m_prepared + kept);
    m_prepared = 0;
}

// Advances both the read position and the streamed record's progress. It may empty m_buf, so
// whatever is needed through pointers into it must be read first.
void CMsgReader::Consume(std::size_t n)
{
    m_pos += n;
    m_done += n;
    if (m_pos == m_buf.size()) {
        m_buf.clear();
        m_pos = 0;
    }
}

void CMsgReader::GiveBackRoom()
{
    if (m_pos == m_buf.size() && m_buf.capacity() > kKeptRoom) {
        m_buf.clear();
        m_buf.shrink_to_fit();
        m_pos = 0;
    }
}

CMsgReader::Status CMsgReader::Read(ReceivedRecord& record)
{
    if (m_tooLarge)
        return Status::TooLarge;
    // In mid-stream the unread bytes start inside a record, where measuring would take text for
    // fixed fields and lengths.
    if (m_stage != Stage::None)
        return ContinueStream(record);
    const uint8_t* data = m_buf.data() + m_pos;
    const std::size_t size = m_buf.size() - m_pos;
    bool tooLarge = false;
    // Also applies the bound on behalf of StartStream, which does not check it: a text length it
    // can act on has been seen here.
    const std::size_t length = MeasureRecord(data, size, m_maxRecord, tooLarge);
    if (tooLarge) {
        m_tooLarge = true;
        return Status::TooLarge;
    }
    // A large text goes through the stream even when all of it is here already.
    if (m_streamFrom != 0 && StartStream() == Status::Record)
        return ContinueStream(record);
    if (length == 0)
        return Status::Incomplete;
    // The record is complete, so reading it cannot fail; it goes straight into the record,
    // since copying a CMsg would copy its texts.
    CArchive ar = CArchive::Loading(data, length);
    record.msg.Serialize(ar);
    // The caller may pass the same record again, so leftovers of an earlier streamed one are
    // cleared.
    record.streamed[0] = record.streamed[1] = false;
    record.utf8[0].Clear();
    record.utf8[1].Clear();
    record.decoding[0].reset();
    record.decoding[1].reset();
    m_pos += length;
    if (m_pos == m_buf.size()) {
        m_buf.clear();
        m_pos = 0;
    }
    GiveBackRoom();
    return Status::Record;
}

// Begins streaming the next record when one of its texts is large: returns Record when the
// stream has begun, Incomplete when the record is small or its large text's length has not
// arrived yet.
CMsgReader::Status CMsgReader::StartStream()
{
    const uint8_t* data = m_buf.data() + m_pos;
    const std::size_t size = m_buf.size() - m_pos;
    if (size < kFixedFields)
        return Status::Incomplete;
    bool unicode = false;
    uint32_t length = 0;
    std::size_t header = 0;
    if (!wire::ReadStringHeader(data + kFixedFields, size - kFixedFields, unicode, length, header))
        return Status::Incomplete;
    const std::size_t first = TextBytes(unicode, length);
    CMsg head;
    head.m_bEnd = static_cast<int32_t>(data[0] | (data[1] << 8));
    head.m_nCode = static_cast<int32_t>(U32At(data + 2));
    head.m_nValue1 = static_cast<int32_t>(U32At(data + 6));
    head.m_nValue2 = static_cast<int32_t>(U32At(data + 10));
    std::size_t prefix = kFixedFields + header;
    int text = 0;
    if (first < m_streamFrom) {
        // A small first text: the second one may be the large one, once the first is here.
        const std::size_t at = prefix + first;
        bool unicode2 = false;
        uint32_t length2 = 0;
        std::size_t header2 = 0;
        // When at > size the first text is still arriving; testing that first keeps size - at from
        // wrapping.
        if (at > size || !wire::ReadStringHeader(data + at, size - at, unicode2, length2, header2))
            return Status::Incomplete;
        if (TextBytes(unicode2, length2) < m_streamFrom)
            return Status::Incomplete;
        CArchive ar = CArchive::Loading(data + kFixedFields, first + header);
        ar.ReadString(head.m_strText1);
        prefix = at + header2;
        unicode = unicode2;
        length = length2;
        text = 1;
    }
    m_head = std::move(head);
    m_text = text;
    m_unicode = unicode;
    m_left = TextBytes(unicode, length);
    m_streamed[0] = m_streamed[1] = false;
    m_utf8[0].Clear();
    m_utf8[1].Clear();
    m_decoding[0].reset();
    m_decoding[1].reset();
    // Set before Consume, which adds the prefix to m_done. A first text of 50000 UTF-16 units has
    // a 6-byte header: the total is 14 + 6 + 100000 = 100020 and m_done starts at 20.
    m_done = 0;
    m_total = prefix + m_left;
    m_stage = text == 0 ? Stage::Text : Stage::SecondText;
    Consume(prefix);
    return Status::Record;
}

bool CMsgReader::ConvertText()
{
    Utf8Buffer& out = m_utf8[m_text];
    m_streamed[m_text] = true;
    const std::size_t available = std::min(m_buf.size() - m_pos, m_left);
    if (m_decodeAway) {
        // Created with the text's first piece, while m_left is still its full length. Bytes are
        // pushed as they come, even half a UTF-16 unit, and Close follows once none are left.
        std::shared_ptr<StreamDecode>& decoding = m_decoding[m_text];
        if (!decoding)
            decoding = std::make_shared<StreamDecode>(m_unicode, m_left,
                                                      m_watchFor ? m_watchFor(m_head.m_nCode, m_text) : StreamDecode::Watch());
        decoding->Push(m_buf.data() + m_pos, available);
        m_left -= available;
        Consume(available);
        if (m_left > 0)
            return false;
        decoding->Close();
        return true;
    }
    // A lone byte of a UTF-16 unit stays buffered until its other half arrives.
    if (available >= (m_unicode ? 2u : 1u)) {
        const uint8_t* data = m_buf.data() + m_pos;
        if (m_unicode) {
            const std::size_t units = available / 2;
            char* room = out.Reserve(units * wire::kUtf8PerUnit);
            if (!room) {
                m_tooLarge = true; // more than memory holds
                return false;
            }
            std::size_t consumed = 0;
            // The flag is true when these units are the text's last. Only what was consumed leaves
            // the buffer, so units the converter held back are offered again with the next bytes.
            out.Commit(wire::Utf16LEToUtf8(data, units, room, 2 * units == m_left, consumed));
            m_left -= 2 * consumed;
            Consume(2 * consumed);
        } else {
            char* room = out.Reserve(available * wire::kUtf8PerUnit);
            if (!room) {
                m_tooLarge = true;
                return false;
            }
            out.Commit(wire::Cp1252ToUtf8(data, available, room));
            m_left -= available;
            Consume(available);
        }
    }
    if (m_left > 0)
        return false;
    out.ShrinkToFit();
    return true;
}

CMsgReader::Status CMsgReader::ContinueStream(ReceivedRecord& record)
{
    for (;;) {
        switch (m_stage) {
        case Stage::None:
            return Status::Incomplete;
        case Stage::Text:
        case Stage::SecondText:
            if (!ConvertText())
                return m_tooLarge ? Status::TooLarge : Status::Incomplete;
            // Leaves only the switch, so control reaches the hand-over below it, as it does after
            // a small second text.
            if (m_stage == Stage::SecondText)
                break; // the record is complete
            m_stage = Stage::SecondHeader;
            continue;
        case Stage::SecondHeader: {
            const uint8_t* data = m_buf.data() + m_pos;
            const std::size_t size = m_buf.size() - m_pos;
            bool unicode = false;
            uint32_t length = 0;
            std::size_t header = 0;
            if (!wire::ReadStringHeader(data, size, unicode, length, header))
                return Status::Incomplete;
            const std::size_t bytes = TextBytes(unicode, length);
            // While the first text was still arriving, MeasureRecord could not reach this length,
            // so the bound is applied here, with m_total covering everything before it.
            if (bytes > m_maxRecord || m_total + header + bytes > m_maxRecord) {
                m_tooLarge = true;
                return Status::TooLarge;
            }
            if (bytes >= m_streamFrom) {
                m_total += header + bytes;
                m_text = 1;
                m_unicode = unicode;
                m_left = bytes;
                m_stage = Stage::SecondText;
                Consume(header);
                continue;
            }
            // A small second text waits until it is whole. Nothing has been consumed, so the next
            // Read parses its header again.
            if (header + bytes > size)
                return Status::Incomplete;
            m_total += header + bytes;
            CArchive ar = CArchive::Loading(data, header + bytes);
            ar.ReadString(m_head.m_strText2);
            Consume(header + bytes);
            break; // the record is complete
        }
        }
        // Complete: hand it over, and give back the room a large record took.
        record.msg.m_bEnd = m_head.m_bEnd;
        record.msg.m_nCode = m_head.m_nCode;
        record.msg.m_nValue1 = m_head.m_nValue1;
        record.msg.m_nValue2 = m_head.m_nValue2;
        // Swapping hands the texts over without a copy. A streamed text is empty here; its content
        // goes over in utf8 or decoding.
        record.msg.m_strText1.swap(m_head.m_strText1);
        record.msg.m_strText2.swap(m_head.m_strText2);
        for (int k = 0; k < 2; ++k) {
            record.utf8[k] = std::move(m_utf8[k]);
            // Decoding may still be running, hence FinishDecoding before the text is used.
            record.decoding[k] = std::move(m_decoding[k]);
            record.streamed[k] = m_streamed[k];
            m_streamed[k] = false;
        }
        m_head = CMsg();
        m_stage = Stage::None;
        m_done = m_total = 0;
        GiveBackRoom();
        return Status::Record;
    }
}

bool CMsgReader::Next(CMsg& msg)
{
    ReceivedRecord record;
    if (Read(record) != Status::Record)
        return false;
    record.FinishDecoding();
    for (int k = 0; k < 2; ++k) {
        if (record.streamed[k]) {
            wxString text = record.Text(k);
            (k == 0 ? record.msg.m_strText1 : record.msg.m_strText2).swap(text);
        }
    }
    msg.m_bEnd = record.msg.m_bEnd;
    msg.m_nCode = record.msg.m_nCode;
    msg.m_nValue1 = record.msg.m_nValue1;
    msg.m_nValue2 = record.msg.m_nValue2;
    msg.m_strText1.swap(record.msg.m_strText1);
    msg.m_strText2.swap(record.msg.m_strText2);
    return true;
}

bool CMsgReader::StreamProgress(std::size_t& done, std::size_t& total) const
{
    if (m_stage == Stage::None)
        return false;
    done = m_done;
    total = m_total;
    return true;
}

std::string_view CMsgReader::StreamingText() const
{
    if (m_stage == Stage::None)
        return {};
    // While the second header is awaited, the first text is still shown. The view points into
    // m_utf8, which the next Read may extend or hand over.
    return m_utf8[m_stage == Stage::SecondHeader ? 0 : m_text].View();
}

// The settings stay: the stream threshold, the record bound and DecodeAway apply to the next bytes
// too.
void CMsgReader::Clear()
{
    m_buf.clear();
    m_buf.shrink_to_fit();
    m_pos = 0;
    m_stage = Stage::None;
    m_head = CMsg();
    m_utf8[0].Clear();
    m_utf8[1].Clear();
    m_decoding[0].reset();
    m_decoding[1].reset();
    m_streamed[0] = m_streamed[1] = false;
    m_done = m_total = 0;
    m_tooLarge = false;
}
