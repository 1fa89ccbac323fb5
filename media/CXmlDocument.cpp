#include "media/CXmlDocument.h"

#include "media/XmlParseError.h"

#include <cstring>
#include <new>

namespace {
// Whitespace-only text is dropped, as the callers expect child lists of elements.
constexpr unsigned kParseFlags = pugi::parse_default;
constexpr unsigned kWriteFlags = pugi::format_raw | pugi::format_no_declaration;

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
    const wchar_t* wide = text.wc_str();
    const size_t n = text.length();
    const size_t size = XmlUtf8Size(wide, n);
    // The document owns the converted bytes and keeps its strings in them: one copy only.
    auto* bytes = static_cast<char*>(pugi::get_memory_allocation_function()(size ? size : 1));
    if (!bytes) {
        m_doc.reset();
        return XML_E_OUTOFMEMORY;
    }
    XmlEncodeUtf8(wide, n, bytes);
    pugi::xml_parse_result result = m_doc.load_buffer_inplace_own(bytes, size, kParseFlags, pugi::encoding_utf8);
    return Parsed(result, &text, {});
}

XmlResult CXmlDocument::LoadXmlUtf8(std::string_view utf8)
{
    pugi::xml_parse_result result = m_doc.load_buffer(utf8.data(), utf8.size(), kParseFlags, pugi::encoding_utf8);
    return Parsed(result, nullptr, utf8);
}

XmlResult CXmlDocument::Parsed(const pugi::xml_parse_result& result, const wxString* text, std::string_view utf8)
{
    XmlResult code = XML_OK;
    ptrdiff_t offset = result.offset;
    switch (result.status) {
    case pugi::status_ok: {
        // Well-formed XML has exactly one top-level element.
        pugi::xml_node first = m_doc.document_element();
        for (pugi::xml_node n = first.next_sibling(); n; n = n.next_sibling())
            if (n.type() == pugi::node_element) {
                code = XML_E_PARSE + XML_PARSE_MULTIPLE_ROOTS;
                offset = n.offset_debug() > 0 ? n.offset_debug() - 1 : 0; // at its "<"
                break;
            }
        break;
    }
    case pugi::status_out_of_memory: code = XML_E_OUTOFMEMORY; break;
    case pugi::status_file_not_found:
    case pugi::status_io_error: code = XML_E_FAIL; break;
    default: code = XML_E_PARSE + static_cast<long>(result.status); break;
    }
    if (code == XML_OK)
        return XML_OK;
    m_doc.reset();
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

void CXmlDocument::Clear()
{
    m_doc.reset();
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
        text = XmlFromUtf8(writer.bytes);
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
        if (n.type() != pugi::node_element || (!anyName && std::strcmp(n.name(), element) != 0))
            continue;
        pugi::xml_attribute a = n.attribute(attribute);
        if (a && std::string_view(a.value()) == value) {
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
    if (!a || !a.set_value(XmlToUtf8(value).c_str()))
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
