// CXmlDocument: the operations on nodes (children, attributes, appending, replacing, removing).
#include "media/CXmlDocument.h"

#include "media/XmlCopyOver.h"
#include "media/XmlNodes.h"
#include "media/XmlWellFormed.h"

#include <cstring>

namespace XmlNodes {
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

bool SameDocument(pugi::xml_node a, pugi::xml_node b)
{
    return a.root() == b.root();
}

} // namespace XmlNodes

using namespace XmlNodes;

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
