#include "media/CXmlDocument.h"

#include "media/XmlCopyOver.h"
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

// A value as UTF-8 with the characters XML cannot carry at all (controls other than tab, line
// feed and carriage return; U+FFFE, U+FFFF) replaced, so the written text always parses.
std::string XmlCharacters(const wxString& value)
{
    wxString clean = value;
    for (auto it = clean.begin(); it != clean.end(); ++it) {
        const wxUniChar c = *it;
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF)
            *it = wxUniChar(0xFFFD);
    }
    return XmlToUtf8(clean);
}

bool CanHoldChildren(pugi::xml_node node)
{
    return node.type() == pugi::node_element || node.type() == pugi::node_document;
}

bool HasDocumentElement(pugi::xml_node documentNode)
{
    for (pugi::xml_node n = documentNode.first_child(); n; n = n.next_sibling())
        if (n.type() == pugi::node_element)
            return true;
    return false;
}

// Frees a subtree from the bottom up. pugixml destroys a removed subtree recursively, which
// a deeply nested text from the peer would turn into a stack overflow; removing leaves only
// keeps every step flat.
void DestroySubtree(pugi::xml_node node)
{
    // Most subtrees are an element and its leaves (an album and its tracks): the parser's own
    // removal goes only two levels deep there.
    bool shallow = true;
    for (pugi::xml_node child = node.first_child(); child && shallow; child = child.next_sibling())
        shallow = !child.first_child();
    if (shallow) {
        node.parent().remove_child(node);
        return;
    }
    pugi::xml_node cur = node;
    for (;;) {
        while (pugi::xml_node last = cur.last_child())
            cur = last;
        if (cur == node)
            break;
        pugi::xml_node parent = cur.parent();
        parent.remove_child(cur);
        cur = parent;
    }
    node.parent().remove_child(node);
}

// Detaches `node` from its old place after it was copied into another document.
void RemoveFromOldPlace(pugi::xml_node node)
{
    if (node.parent())
        DestroySubtree(node);
}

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

bool SameDocument(pugi::xml_node a, pugi::xml_node b)
{
    return a.root() == b.root();
}

XmlResult RunQuery(pugi::xml_node context, const wxString& expr, XmlVariables vars, pugi::xml_node* one,
                   std::vector<pugi::xml_node>* all)
{
    if (!context)
        return XML_E_INVALIDARG;
    try {
        pugi::xpath_variable_set set;
        for (const auto& [name, value] : vars)
            if (!set.set(name, XmlToUtf8(value).c_str()))
                return XML_E_EXPRESSION;
        std::string text = XmlToUtf8(expr);
        pugi::xpath_query query(text.c_str(), vars.size() ? &set : nullptr);
        if (query.return_type() != pugi::xpath_type_node_set)
            return XML_E_EXPRESSION;
        if (one) {
            pugi::xpath_node found = query.evaluate_node(context);
            if (found.attribute())
                return XML_E_EXPRESSION; // only element selections are used
            *one = found.node();
            return *one ? XML_OK : XML_FALSE;
        }
        pugi::xpath_node_set found = query.evaluate_node_set(context);
        found.sort();
        all->clear();
        all->reserve(found.size());
        for (const pugi::xpath_node& n : found) {
            if (n.attribute())
                return XML_E_EXPRESSION;
            all->push_back(n.node());
        }
        return all->empty() ? XML_FALSE : XML_OK;
    } catch (const pugi::xpath_exception&) {
        return XML_E_EXPRESSION;
    } catch (const std::bad_alloc&) {
        return XML_E_OUTOFMEMORY;
    }
}

bool StepMatches(pugi::xml_node child, const XmlStep& step, const std::string& value)
{
    if (child.type() != pugi::node_element)
        return false;
    if (std::strcmp(step.element, "*") != 0 && std::strcmp(child.name(), step.element) != 0)
        return false;
    if (!step.attribute)
        return true;
    pugi::xml_attribute a = child.attribute(step.attribute);
    return a && std::string_view(a.value()) == value;
}

// Depth-first over the steps (not over the data), so the first hit is the first in document order.
bool WalkSteps(pugi::xml_node context, const XmlStep* step, const XmlStep* end, const std::string* value,
               pugi::xml_node& found)
{
    for (pugi::xml_node child = context.first_child(); child; child = child.next_sibling()) {
        if (!StepMatches(child, *step, *value))
            continue;
        if (step + 1 == end) {
            found = child;
            return true;
        }
        if (WalkSteps(child, step + 1, end, value + 1, found))
            return true;
    }
    return false;
}
} // namespace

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

XmlResult CXmlDocument::SelectSingleNode(const wxString& expr, pugi::xml_node& node) const
{
    return RunQuery(m_doc, expr, {}, &node, nullptr);
}

XmlResult CXmlDocument::SelectSingleNode(const wxString& expr, XmlVariables vars, pugi::xml_node& node) const
{
    return RunQuery(m_doc, expr, vars, &node, nullptr);
}

XmlResult CXmlDocument::SelectNodes(const wxString& expr, std::vector<pugi::xml_node>& nodes) const
{
    return RunQuery(m_doc, expr, {}, nullptr, &nodes);
}

XmlResult CXmlDocument::SelectNodes(const wxString& expr, XmlVariables vars, std::vector<pugi::xml_node>& nodes) const
{
    return RunQuery(m_doc, expr, vars, nullptr, &nodes);
}

XmlResult CXmlDocument::SelectPath(std::initializer_list<XmlStep> steps, pugi::xml_node& node) const
{
    return SelectPath(m_doc, steps, node);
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

XmlResult CXmlDocument::SelectSingleNode(pugi::xml_node context, const wxString& expr, pugi::xml_node& node)
{
    return RunQuery(context, expr, {}, &node, nullptr);
}

XmlResult CXmlDocument::SelectSingleNode(pugi::xml_node context, const wxString& expr, XmlVariables vars,
                                         pugi::xml_node& node)
{
    return RunQuery(context, expr, vars, &node, nullptr);
}

XmlResult CXmlDocument::SelectNodes(pugi::xml_node context, const wxString& expr, XmlVariables vars,
                                    std::vector<pugi::xml_node>& nodes)
{
    return RunQuery(context, expr, vars, nullptr, &nodes);
}

XmlResult CXmlDocument::SelectPath(pugi::xml_node context, std::initializer_list<XmlStep> steps, pugi::xml_node& node)
{
    node = pugi::xml_node();
    if (!context || steps.size() == 0)
        return XML_E_INVALIDARG;
    std::vector<std::string> values;
    values.reserve(steps.size());
    for (const XmlStep& step : steps) {
        if (!step.element)
            return XML_E_INVALIDARG;
        values.push_back(step.attribute ? XmlToUtf8(step.value) : std::string());
    }
    return WalkSteps(context, steps.begin(), steps.end(), values.data(), node) ? XML_OK : XML_FALSE;
}

XmlResult CXmlDocument::SelectChildByAttribute(pugi::xml_node parent, const char* element, const char* attribute,
                                               std::string_view value, pugi::xml_node& child)
{
    child = pugi::xml_node();
    if (!parent || !attribute)
        return XML_E_INVALIDARG;
    const bool anyName = !element || std::strcmp(element, "*") == 0;
    for (pugi::xml_node n = parent.first_child(); n; n = n.next_sibling()) {
        // The value first: it tells most children apart at once; text nodes have no attributes.
        pugi::xml_attribute a = n.attribute(attribute);
        if (!a || std::string_view(a.value()) != value)
            continue;
        if (n.type() == pugi::node_element && (anyName || std::strcmp(n.name(), element) == 0)) {
            child = n;
            return XML_OK;
        }
    }
    return XML_FALSE;
}

XmlResult CXmlDocument::GetChildNodes(pugi::xml_node node, std::vector<pugi::xml_node>& children)
{
    children.clear();
    if (!node)
        return XML_E_INVALIDARG;
    for (pugi::xml_node n = node.first_child(); n; n = n.next_sibling())
        children.push_back(n);
    return XML_OK;
}

XmlResult CXmlDocument::GetParent(pugi::xml_node node, pugi::xml_node& parent)
{
    if (!node)
        return XML_E_INVALIDARG;
    parent = node.parent();
    return parent ? XML_OK : XML_FALSE;
}

wxString CXmlDocument::GetNodeName(pugi::xml_node node)
{
    return XmlFromUtf8(node.name());
}

XmlResult CXmlDocument::GetAttributeUtf8(pugi::xml_node element, const char* name, std::string_view& value)
{
    value = {};
    if (!element || !name)
        return XML_E_INVALIDARG;
    if (element.type() != pugi::node_element)
        return XML_E_NOTELEMENT;
    pugi::xml_attribute a = element.attribute(name);
    if (!a)
        return XML_FALSE;
    value = a.value();
    return XML_OK;
}

XmlResult CXmlDocument::GetAttribute(pugi::xml_node element, const char* name, wxString& value)
{
    std::string_view utf8;
    XmlResult hr = GetAttributeUtf8(element, name, utf8);
    value = XmlFromUtf8(utf8);
    return hr;
}

XmlResult CXmlDocument::SetAttribute(pugi::xml_node element, const char* name, const wxString& value)
{
    if (!element || !name || !*name)
        return XML_E_INVALIDARG;
    if (element.type() != pugi::node_element)
        return XML_E_NOTELEMENT;
    pugi::xml_attribute a = element.attribute(name);
    if (!a)
        a = element.append_attribute(name);
    if (!a || !a.set_value(XmlCharacters(value).c_str()))
        return XML_E_OUTOFMEMORY;
    return XML_OK;
}

XmlResult CXmlDocument::AppendElement(pugi::xml_node parent, const char* name, pugi::xml_node& element)
{
    element = pugi::xml_node();
    if (!parent || !name || !*name || !CanHoldChildren(parent))
        return XML_E_INVALIDARG;
    if (parent.type() == pugi::node_document && HasDocumentElement(parent))
        return XML_E_INVALIDARG; // one document element only
    element = parent.append_child(name);
    return element ? XML_OK : XML_E_OUTOFMEMORY;
}

XmlResult CXmlDocument::AppendChild(pugi::xml_node parent, pugi::xml_node child, pugi::xml_node& appended)
{
    appended = pugi::xml_node();
    if (!parent || !child || !CanHoldChildren(parent) || child.type() == pugi::node_document)
        return XML_E_INVALIDARG;
    if (parent.type() == pugi::node_document && child.type() == pugi::node_element && HasDocumentElement(parent)
        && child.parent() != parent)
        return XML_E_INVALIDARG;
    if (SameDocument(parent, child)) {
        appended = parent.append_move(child); // refuses a move below itself
        return appended ? XML_OK : XML_E_INVALIDARG;
    }
    appended = parent.append_copy(child);
    if (!appended)
        return XML_E_OUTOFMEMORY;
    RemoveFromOldPlace(child);
    return XML_OK;
}

XmlResult CXmlDocument::ReplaceChild(pugi::xml_node parent, pugi::xml_node newChild, pugi::xml_node oldChild,
                                     pugi::xml_node& replaced)
{
    replaced = pugi::xml_node();
    if (!parent || !newChild || !oldChild || oldChild.parent() != parent || newChild.type() == pugi::node_document)
        return XML_E_INVALIDARG;
    if (newChild == oldChild) {
        replaced = oldChild;
        return XML_OK;
    }
    if (SameDocument(parent, newChild)) {
        replaced = parent.insert_move_before(newChild, oldChild);
        if (!replaced)
            return XML_E_INVALIDARG;
    } else {
        replaced = parent.insert_copy_before(newChild, oldChild);
        if (!replaced)
            return XML_E_OUTOFMEMORY;
        RemoveFromOldPlace(newChild);
    }
    DestroySubtree(oldChild);
    return XML_OK;
}

XmlResult CXmlDocument::CopyOver(pugi::xml_node target, pugi::xml_node source)
{
    return XmlCopyOver(target, source);
}

XmlResult CXmlDocument::RemoveChild(pugi::xml_node parent, pugi::xml_node child)
{
    if (!parent || !child || child.parent() != parent)
        return XML_E_INVALIDARG;
    DestroySubtree(child);
    return XML_OK;
}

XmlResult CXmlDocument::RemoveChildNodes(pugi::xml_node node)
{
    if (!node)
        return XML_E_INVALIDARG;
    while (pugi::xml_node last = node.last_child())
        DestroySubtree(last);
    return XML_OK;
}
