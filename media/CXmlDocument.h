// CXmlDocument: the one adapter through which every XML text of the program is parsed, searched,
// edited and written (library, updates, artist texts, current playlist, editor playlists, skins,
// server list). It wraps a pugixml document and returns XmlResult codes.
//
// Nodes are pugi::xml_node handles: valid while their node is part of a live document. A node
// moved into another document (AppendChild, ReplaceChild across documents) is copied there and
// removed from its old document, so the handle passed in is dead afterwards; use the handle the
// call returns.
//
// Safe selection: names and titles that come from the server are never spliced into expression
// text. Either give them as XPath variables ($name, see XmlVariables) or use SelectPath, which
// compares attribute values as data. Expression texts are the program's own constants.
//
// Parsing: the text must be well-formed with one document element. Whitespace-only text between
// elements, comments and processing instructions are dropped; no document type is processed and
// no entity is fetched, so a text from the peer cannot reach files or the network. Deeply nested
// texts are safe: nothing here recurses over the depth of a tree.
//
// UI thread only. The detail of the last parse failure (for XmlErrorText) is kept per thread.
#pragma once

#include "media/XmlResult.h"
#include "base/Utf8Buffer.h"
#include "media/XmlUtf8.h"

#include <pugixml.hpp>
#include <wx/string.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Values for the $variables of an expression: {"artist", name}, {"album", title}, ...
using XmlVariables = std::initializer_list<std::pair<const char*, wxString>>;

// One step of SelectPath: the first child element named `element` ("*" for any) whose attribute
// `attribute` equals `value` exactly; with no attribute, any child of that name.
struct XmlStep
{
    XmlStep(const char* element_) : element(element_) {}
    XmlStep(const char* element_, const char* attribute_, const wxString& value_)
        : element(element_), attribute(attribute_), value(value_) {}

    const char* element;
    const char* attribute = nullptr;
    wxString value;
};

class CXmlDocument
{
public:
    CXmlDocument();
    ~CXmlDocument();
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    // Kept for the callers that ask for it. Every parse checks that the text is well-formed;
    // there is no document type validation.
    void SetValidateOnParse(bool on) { m_validateOnParse = on; }
    bool GetValidateOnParse() const { return m_validateOnParse; }

    // Parses `text`, replacing the whole content. On failure the document is empty and the
    // result is XML_E_PARSE + fault (details for XmlErrorText) or XML_E_OUTOFMEMORY.
    XmlResult LoadXml(const wxString& text);
    // The same for UTF-8 bytes (files already decoded to UTF-8, benchmarks).
    XmlResult LoadXmlUtf8(std::string_view utf8);
    // The same over a UTF-8 text the document takes and parses in place, without a copy (a
    // received text). `fault` is what XmlFaultScanner found in it when the caller scanned it
    // already as it arrived (0 for none), or kNotScanned.
    static constexpr long kNotScanned = -1;
    XmlResult LoadXmlUtf8(Utf8Buffer&& text, long fault = kNotScanned, std::size_t faultOffset = 0);
    // Parses `text` (a whole document) and appends its document element to `parent`, an element
    // or the document node of this document: its nodes can then be moved within this document
    // without copies. The text's bytes stay with the document until its content is replaced.
    // Results as LoadXml; on failure nothing is appended.
    static XmlResult ParseInto(pugi::xml_node parent, const wxString& text, pugi::xml_node& root);
    void Clear();
    bool IsEmpty() const;
    // Rebuilds the content in fresh memory. Removing nodes frees memory only where nothing
    // else lives beside them, and the parsed text stays whole; after large removals this gives
    // the memory back. Node handles taken before are invalid afterwards. On failure the
    // content is unchanged.
    XmlResult Compact();

    // Selection on the document node, so "*" as first step is the document element.
    // XML_FALSE when nothing matches, XML_E_EXPRESSION when the expression is not understood.
    XmlResult SelectSingleNode(const wxString& expr, pugi::xml_node& node) const;
    XmlResult SelectSingleNode(const wxString& expr, XmlVariables vars, pugi::xml_node& node) const;
    XmlResult SelectNodes(const wxString& expr, std::vector<pugi::xml_node>& nodes) const;
    XmlResult SelectNodes(const wxString& expr, XmlVariables vars, std::vector<pugi::xml_node>& nodes) const;
    XmlResult SelectPath(std::initializer_list<XmlStep> steps, pugi::xml_node& node) const;

    // The document element; XML_FALSE when the document is empty.
    XmlResult GetDocumentElement(pugi::xml_node& element) const;
    // The document node itself (parent of the document element).
    pugi::xml_node GetDocumentNode() const;
    // Creates an element named `name` as the document element (the document must be empty).
    XmlResult CreateDocumentElement(const char* name, pugi::xml_node& element);

    // The document as text: no XML declaration, no added whitespace, attribute values escaped.
    XmlResult GetXml(wxString& text) const;
    wxString GetXml() const;

    pugi::xml_document& Dom() { return m_doc; }
    const pugi::xml_document& Dom() const { return m_doc; }

    // ---- Operations on nodes (of any document) ----

    // Selection relative to `context`. Same results as the document's selection.
    static XmlResult SelectSingleNode(pugi::xml_node context, const wxString& expr, pugi::xml_node& node);
    static XmlResult SelectSingleNode(pugi::xml_node context, const wxString& expr, XmlVariables vars,
                                      pugi::xml_node& node);
    static XmlResult SelectNodes(pugi::xml_node context, const wxString& expr, XmlVariables vars,
                                 std::vector<pugi::xml_node>& nodes);
    // Follows `steps` from `context` and gives the first match in document order, exactly as the
    // expression "step1[@a=$v1]/step2[@b=$v2]/..." would. XML_FALSE when nothing matches.
    static XmlResult SelectPath(pugi::xml_node context, std::initializer_list<XmlStep> steps,
                                pugi::xml_node& node);
    // The first child element named `element` (nullptr or "*": any) whose `attribute` equals the
    // UTF-8 `value`. XML_FALSE when there is none.
    static XmlResult SelectChildByAttribute(pugi::xml_node parent, const char* element, const char* attribute,
                                            std::string_view value, pugi::xml_node& child);

    static bool IsElement(pugi::xml_node node) { return node.type() == pugi::node_element; }
    static bool HasChildNodes(pugi::xml_node node) { return bool(node.first_child()); }
    static XmlResult GetChildNodes(pugi::xml_node node, std::vector<pugi::xml_node>& children);
    static XmlResult GetParent(pugi::xml_node node, pugi::xml_node& parent);
    static wxString GetNodeName(pugi::xml_node node);

    // Attribute of an element: XML_FALSE (value emptied) when absent, XML_E_NOTELEMENT when the
    // node is not an element.
    static XmlResult GetAttribute(pugi::xml_node element, const char* name, wxString& value);
    static XmlResult GetAttributeUtf8(pugi::xml_node element, const char* name, std::string_view& value);
    // Sets the attribute, adding it after the existing ones when it is missing.
    static XmlResult SetAttribute(pugi::xml_node element, const char* name, const wxString& value);

    // Creates an element and appends it to `parent` (an element or an empty document node).
    static XmlResult AppendElement(pugi::xml_node parent, const char* name, pugi::xml_node& element);
    // Moves `child` (from this or another document) to the end of `parent`'s children.
    static XmlResult AppendChild(pugi::xml_node parent, pugi::xml_node child, pugi::xml_node& appended);
    // Puts `newChild` (moved, as above) in the place of `oldChild`, a child of `parent`, and
    // removes `oldChild`.
    static XmlResult ReplaceChild(pugi::xml_node parent, pugi::xml_node newChild, pugi::xml_node oldChild,
                                  pugi::xml_node& replaced);
    // Makes `target` (a node of a live document) a copy of `source` (of any document, of the
    // same node type): names, values, attributes and children, the same as the copy
    // ReplaceChild would put in its place, with the target's handle kept. Its own nodes and
    // strings are reused where they fit, so replacing a subtree by one much like it allocates
    // little and leaves little behind. On failure (out of memory) part of it is changed.
    static XmlResult CopyOver(pugi::xml_node target, pugi::xml_node source);
    // Removes `child` of `parent` with everything below it.
    static XmlResult RemoveChild(pugi::xml_node parent, pugi::xml_node child);
    // Removes every child node of `node`, the last first.
    static XmlResult RemoveChildNodes(pugi::xml_node node);

private:
    struct FreeText
    {
        void operator()(char* p) const { std::free(p); }
    };

    pugi::xml_document m_doc;
    // A text parsed in place: the document's strings point into it, so it goes after them.
    std::unique_ptr<char, FreeText> m_text;
    bool m_validateOnParse = false;
};
