#include "media/CXmlDocument.h"

#include "media/XmlNodes.h"
#include "media/XmlParseError.h"
#include "media/XmlWellFormed.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {
// Whitespace-only text is dropped, as the callers expect child lists of elements.
constexpr unsigned kParseFlags = pugi::parse_default;
constexpr unsigned kWriteFlags = pugi::format_raw | pugi::format_no_declaration;

// The UTF-8 form of a text, made in one pass over the wide characters (four times the size of
// the bytes) into a buffer of the largest size; only the pages written are ever touched.
struct Utf8Scratch
{
    explicit Utf8Scratch(const wxString& text)
        : bytes(static_cast<char*>(std::malloc(text.length() * 4 + 1)), &std::free)
    {
        if (bytes)
            size = XmlEncodeUtf8(text.wc_str(), text.length(), bytes.get());
    }

    std::unique_ptr<char, decltype(&std::free)> bytes;
    size_t size = 0;
};

// The UTF-8 form of `text` in memory from pugixml's allocator, about its size. The wide text
// (four bytes a character) is read once: the first guess is a byte a character; each piece is
// one that fits even at four bytes a character, and only when the rest is short or may not fit
// is the rest's exact size counted.
char* EncodeForParse(const wxString& text, std::size_t& size)
{
    const wchar_t* wide = text.wc_str();
    const std::size_t n = text.length();
    constexpr std::size_t kChunk = 4096, kShortRest = 64;
    std::size_t capacity = n + 1, used = 0;
    auto* bytes = static_cast<char*>(pugi::get_memory_allocation_function()(capacity));
    for (std::size_t i = 0; bytes && i < n;) {
        const std::size_t chunk = std::min({kChunk, n - i, (capacity - used) / 4});
        if (chunk >= kShortRest || chunk == n - i) {
            used += XmlEncodeUtf8(wide + i, chunk, bytes + used);
            i += chunk;
            continue;
        }
        const std::size_t rest = XmlUtf8Size(wide + i, n - i);
        if (capacity - used < rest) {
            auto* grown = static_cast<char*>(pugi::get_memory_allocation_function()(used + rest + 1));
            if (grown)
                std::memcpy(grown, bytes, used);
            pugi::get_memory_deallocation_function()(bytes);
            bytes = grown;
            if (!bytes)
                break;
        }
        used += XmlEncodeUtf8(wide + i, n - i, bytes + used);
        break;
    }
    size = used;
    return bytes;
}

// The result of a parse whose top-level nodes start at `first`; notes where a parse failed.
XmlResult Outcome(const pugi::xml_parse_result& result, pugi::xml_node first, const wxString* text,
                  std::string_view utf8)
{
    XmlResult code = XML_OK;
    ptrdiff_t offset = result.offset;
    switch (result.status) {
    case pugi::status_ok: {
        // Well-formed XML has exactly one top-level element.
        bool seen = false;
        for (pugi::xml_node n = first; n; n = n.next_sibling()) {
            if (n.type() != pugi::node_element)
                continue;
            if (seen) {
                code = XML_E_PARSE + XML_PARSE_MULTIPLE_ROOTS;
                offset = n.offset_debug() > 0 ? n.offset_debug() - 1 : 0; // at its "<"
                break;
            }
            seen = true;
        }
        break;
    }
    case pugi::status_out_of_memory: code = XML_E_OUTOFMEMORY; break;
    case pugi::status_file_not_found:
    case pugi::status_io_error: code = XML_E_FAIL; break;
    default: code = XML_E_PARSE + static_cast<long>(result.status); break;
    }
    if (XmlIsParseError(code)) {
        long line = 0, column = 0;
        if (text) {
            // The parser has rewritten its copy in place; the place is counted on a fresh one.
            std::string bytes = XmlToUtf8(*text);
            XmlLineColumn(bytes, static_cast<size_t>(offset), line, column);
        } else {
            XmlLineColumn(utf8, static_cast<size_t>(offset), line, column);
        }
        XmlNoteParseError(code, line, column);
    }
    return code;
}

// Faults the parser would let pass, found in the bytes before they are parsed; notes where.
XmlResult CheckBeforeParse(std::string_view utf8)
{
    // Most texts are plain; only the others need the whole look.
    if (IsPlainXml(utf8))
        return XML_OK;
    std::size_t offset = 0;
    const long fault = FindUncheckedFault(utf8, offset);
    if (fault == 0)
        return XML_OK;
    long line = 0, column = 0;
    XmlLineColumn(utf8, offset, line, column);
    XmlNoteParseError(XML_E_PARSE + fault, line, column);
    return XML_E_PARSE + fault;
}

} // namespace

using namespace XmlNodes;

CXmlDocument::CXmlDocument() = default;
CXmlDocument::~CXmlDocument() = default;

XmlResult CXmlDocument::LoadXml(const wxString& text)
{
    // The document owns the UTF-8 form and keeps its strings in it.
    std::size_t size = 0;
    char* bytes = EncodeForParse(text, size);
    if (!bytes) {
        Clear();
        return XML_E_OUTOFMEMORY;
    }
    if (XmlResult hr = CheckBeforeParse(std::string_view(bytes, size)); hr != XML_OK) {
        pugi::get_memory_deallocation_function()(bytes);
        Clear();
        return hr;
    }
    pugi::xml_parse_result result = m_doc.load_buffer_inplace_own(bytes, size, kParseFlags, pugi::encoding_utf8);
    m_text.reset();
    XmlResult hr = Outcome(result, m_doc.first_child(), &text, {});
    if (hr != XML_OK)
        Clear();
    return hr;
}

XmlResult CXmlDocument::LoadXmlUtf8(std::string_view utf8)
{
    if (XmlResult hr = CheckBeforeParse(utf8); hr != XML_OK) {
        Clear();
        return hr;
    }
    pugi::xml_parse_result result = m_doc.load_buffer(utf8.data(), utf8.size(), kParseFlags, pugi::encoding_utf8);
    m_text.reset();
    XmlResult hr = Outcome(result, m_doc.first_child(), nullptr, utf8);
    if (hr != XML_OK)
        Clear();
    return hr;
}

XmlResult CXmlDocument::LoadXmlUtf8(Utf8Buffer&& text, long fault, std::size_t faultOffset)
{
    const std::string_view view = text.View();
    XmlResult hr = XML_OK;
    if (fault == kNotScanned) {
        hr = CheckBeforeParse(view);
    } else if (fault != 0) {
        long line = 0, column = 0;
        XmlLineColumn(view, faultOffset, line, column);
        hr = XML_E_PARSE + fault;
        XmlNoteParseError(hr, line, column);
    }
    if (hr != XML_OK) {
        Clear();
        return hr;
    }
    const std::size_t size = text.size();
    std::unique_ptr<char, FreeText> owned(text.Release());
    if (!owned) {
        Clear();
        return size ? XML_E_OUTOFMEMORY : Outcome(m_doc.load_string(""), m_doc.first_child(), nullptr, {});
    }
    pugi::xml_parse_result result = m_doc.load_buffer_inplace(owned.get(), size, kParseFlags, pugi::encoding_utf8);
    // The old content is gone now; its text may go, and the new one stays with the document.
    m_text = std::move(owned);
    // The place of a failure is counted on the text as the parser left it: only its own
    // rewriting of references and line ends can shift it.
    hr = Outcome(result, m_doc.first_child(), nullptr, std::string_view(m_text.get(), size));
    if (hr != XML_OK)
        Clear();
    return hr;
}

XmlResult CXmlDocument::ParseInto(pugi::xml_node parent, const wxString& text, pugi::xml_node& root)
{
    root = pugi::xml_node();
    if (!CanHoldChildren(parent))
        return XML_E_INVALIDARG;
    Utf8Scratch utf8(text);
    if (!utf8.bytes)
        return XML_E_OUTOFMEMORY;
    if (XmlResult hr = CheckBeforeParse(std::string_view(utf8.bytes.get(), utf8.size)); hr != XML_OK)
        return hr;
    pugi::xml_node before = parent.last_child();
    // The document keeps its own copy of the bytes.
    pugi::xml_parse_result result = parent.append_buffer(utf8.bytes.get(), utf8.size, kParseFlags, pugi::encoding_utf8);
    pugi::xml_node first = before ? before.next_sibling() : parent.first_child();
    XmlResult hr = Outcome(result, first, nullptr, std::string_view(utf8.bytes.get(), utf8.size));
    if (hr != XML_OK) {
        while (pugi::xml_node last = parent.last_child()) {
            if (last == before)
                break;
            DestroySubtree(last);
        }
        return hr;
    }
    for (root = first; root && root.type() != pugi::node_element;)
        root = root.next_sibling();
    return XML_OK;
}

void CXmlDocument::Clear()
{
    m_doc.reset();
    m_text.reset();
}

XmlResult CXmlDocument::Compact()
{
    try {
        pugi::xml_document fresh;
        for (pugi::xml_node n = m_doc.first_child(); n; n = n.next_sibling())
            if (!fresh.append_copy(n))
                return XML_E_OUTOFMEMORY;
        m_doc = std::move(fresh);
        m_text.reset(); // the copies hold their own strings
    } catch (const std::bad_alloc&) {
        return XML_E_OUTOFMEMORY;
    }
    return XML_OK;
}

bool CXmlDocument::IsEmpty() const
{
    return !m_doc.first_child();
}

XmlResult CXmlDocument::GetDocumentElement(pugi::xml_node& element) const
{
    element = m_doc.document_element();
    return element ? XML_OK : XML_FALSE;
}

pugi::xml_node CXmlDocument::GetDocumentNode() const
{
    return m_doc;
}

XmlResult CXmlDocument::CreateDocumentElement(const char* name, pugi::xml_node& element)
{
    return AppendElement(m_doc, name, element);
}

XmlResult CXmlDocument::GetXml(wxString& text) const
{
    struct Writer : pugi::xml_writer
    {
        std::string bytes;
        void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), size); }
    } writer;
    try {
        m_doc.save(writer, "", kWriteFlags, pugi::encoding_utf8);
        // Whatever a value holds, the text written parses again.
        ReplaceUnwritableCharacters(writer.bytes);
        XmlFromUtf8(writer.bytes).swap(text); // the long text is not copied again
    } catch (const std::bad_alloc&) {
        text.clear();
        return XML_E_OUTOFMEMORY;
    }
    return XML_OK;
}

wxString CXmlDocument::GetXml() const
{
    wxString text;
    GetXml(text);
    return text;
}

