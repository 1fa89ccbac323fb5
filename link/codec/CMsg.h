// CMsg: the one record type that travels between client and server, and its archive.
//
// Wire layout of a record (all integers little-endian, no framing beyond the fields):
//   offset 0   2 bytes   end flag (low 16 bits of m_bEnd; any non-zero value means "end")
//   offset 2   4 bytes   code
//   offset 6   4 bytes   first value (two's complement)
//   offset 10  4 bytes   second value (two's complement)
//   offset 14  ...       first text, archived string
//   after it   ...       second text, archived string
//
// Archived string, as written: FF FE FF (Unicode prefix), the length n in UTF-16 code units
// (n < 255: one byte; n < 65534: FF + 16 bits; else FF FF FF + 32 bits), then 2n bytes of
// UTF-16LE. Read: the same, or without the prefix, in which case n bytes of Windows-1252 follow.
#pragma once

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// The smallest record: two empty texts and the fixed fields.
inline constexpr std::size_t kMinRecordSize = 22;

class CArchive;

// One record. Lives on the stack for one send or one dispatch.
class CMsg
{
public:
    CMsg() = default;
    CMsg(int code, int value1, int value2, const wxString& text1 = {}, const wxString& text2 = {})
        : m_nCode(code), m_nValue1(value1), m_nValue2(value2), m_strText1(text1), m_strText2(text2)
    {
    }

    // Storing: appends the six fields. Loading: reads them; returns false when the bytes ran
    // out before the record was complete (the record is then not to be used).
    bool Serialize(CArchive& ar);

    int32_t m_bEnd = 0;
    int32_t m_nCode = 0;
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    wxString m_strText1;
    wxString m_strText2;
};

// The framework archive's primitives over a byte buffer. A storing archive appends to the
// vector it was given; a loading archive reads from [data, data + size) and never past it.
class CArchive
{
public:
    static CArchive Storing(std::vector<uint8_t>& out) { return CArchive(&out, nullptr, 0); }
    static CArchive Loading(const uint8_t* data, std::size_t size) { return CArchive(nullptr, data, size); }

    bool IsStoring() const { return m_out != nullptr; }
    bool IsLoading() const { return m_out == nullptr; }

    void WriteU16(uint16_t v);
    void WriteU32(uint32_t v);
    void WriteString(const wxString& s);

    bool ReadU16(uint16_t& v);
    bool ReadU32(uint32_t& v);
    bool ReadString(wxString& s);

    // Bytes consumed so far by a loading archive.
    std::size_t Position() const { return m_pos; }

private:
    CArchive(std::vector<uint8_t>* out, const uint8_t* in, std::size_t size) : m_out(out), m_in(in), m_size(size) {}

    std::vector<uint8_t>* m_out;
    const uint8_t* m_in;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Appends the bytes of one record to `out`.
void EncodeMsg(const CMsg& msg, std::vector<uint8_t>& out);
std::vector<uint8_t> EncodeMsg(const CMsg& msg);
