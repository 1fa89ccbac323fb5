/*
 * Stores and loads records through one Serialize, whose direction the archive decides by whether
 * it holds an output vector. Both branches must list the fields in the same order, since nothing
 * on the wire names them. The read primitives check the remaining size first and advance m_pos
 * only on success, so a short buffer ends the chain of reads with false.
 */
#include "link/codec/CMsg.h"

#include "link/codec/StringCodec.h"
#include "base/Cp1252.h"

void CArchive::WriteU16(uint16_t v)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    m_out->insert(m_out->end(), bytes, bytes + 2);
}

void CArchive::WriteU32(uint32_t v)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
    m_out->insert(m_out->end(), bytes, bytes + 4);
}

void CArchive::WriteString(const wxString& s)
{
    // Counted once and used for both the length field and the bytes, so the two agree; a character
    // above U+FFFF counts as two units.
    const std::size_t units = wire::Utf16Length(s);
    m_out->insert(m_out->end(), wire::kUnicodePrefix, wire::kUnicodePrefix + 3);
    wire::AppendStringLength(*m_out, static_cast<uint32_t>(units));
    wire::AppendUtf16LE(*m_out, s, units);
}

bool CArchive::ReadU16(uint16_t& v)
{
    // m_pos never passes m_size, so this difference cannot wrap.
    if (m_size - m_pos < 2)
        return false;
    v = static_cast<uint16_t>(m_in[m_pos] | (m_in[m_pos + 1] << 8));
    m_pos += 2;
    return true;
}

bool CArchive::ReadU32(uint32_t& v)
{
    if (m_size - m_pos < 4)
        return false;
    const uint8_t* p = m_in + m_pos;
    v = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
        (static_cast<uint32_t>(p[3]) << 24);
    m_pos += 4;
    return true;
}

bool CArchive::ReadString(wxString& s)
{
    bool unicode = false;
    uint32_t length = 0;
    std::size_t header = 0;
    if (!wire::ReadStringHeader(m_in + m_pos, m_size - m_pos, unicode, length, header))
        return false;
    // Compare before multiplying so that a huge announced length cannot wrap around.
    const std::size_t available = m_size - m_pos - header;
    const std::size_t bytes = unicode ? 2 * static_cast<std::size_t>(length) : length;
    if (bytes > available)
        return false;
    const uint8_t* text = m_in + m_pos + header;
    // wxString has no move assignment; swapping keeps a large text from being copied again.
    wxString decoded = unicode ? wire::DecodeUtf16LE(text, length) : DecodeCp1252(text, length);
    s.swap(decoded);
    // Moved only after the text is decoded, so a failed read leaves both the position and `s` as
    // they were.
    m_pos += header + bytes;
    return true;
}

bool CMsg::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteU16(static_cast<uint16_t>(m_bEnd & 0xFFFF));
        ar.WriteU32(static_cast<uint32_t>(m_nCode));
        ar.WriteU32(static_cast<uint32_t>(m_nValue1));
        ar.WriteU32(static_cast<uint32_t>(m_nValue2));
        ar.WriteString(m_strText1);
        ar.WriteString(m_strText2);
        return true;
    }
    // Loading goes through locals, so a record cut short leaves the members untouched, though the
    // archive has already moved past the fields it did read.
    uint16_t end = 0;
    uint32_t code = 0, v1 = 0, v2 = 0;
    wxString t1, t2;
    if (!ar.ReadU16(end) || !ar.ReadU32(code) || !ar.ReadU32(v1) || !ar.ReadU32(v2) || !ar.ReadString(t1) ||
        !ar.ReadString(t2))
        return false;
    m_bEnd = end; // widened without sign
    m_nCode = static_cast<int32_t>(code);
    m_nValue1 = static_cast<int32_t>(v1);
    m_nValue2 = static_cast<int32_t>(v2);
    m_strText1.swap(t1);
    m_strText2.swap(t2);
    return true;
}

void EncodeMsg(const CMsg& msg, std::vector<uint8_t>& out)
{
    CArchive ar = CArchive::Storing(out);
    // The cast is needed because Serialize also loads; a storing archive takes the branch that
    // only reads the members.
    const_cast<CMsg&>(msg).Serialize(ar);
}

std::vector<uint8_t> EncodeMsg(const CMsg& msg)
{
    std::vector<uint8_t> out;
    EncodeMsg(msg, out);
    return out;
}
