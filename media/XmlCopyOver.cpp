#include "media/XmlCopyOver.h"

#include "media/CXmlDocument.h"

#include <cstring>

namespace {
using Node = pugi::xml_node_struct*;
using Attribute = pugi::xml_attribute_struct*;

// The reads of the walk, through pugixml's own functions.
struct R
{
    static pugi::xml_node_type Type(Node n) { return pugi::xml_node(n).type(); }
    static const char* Name(Node n) { return pugi::xml_node(n).name(); }
    static const char* Value(Node n) { return pugi::xml_node(n).value(); }
    static Node Parent(Node n) { return pugi::xml_node(n).parent().internal_object(); }
    static Node FirstChild(Node n) { return pugi::xml_node(n).first_child().internal_object(); }
    static Node NextSibling(Node n) { return pugi::xml_node(n).next_sibling().internal_object(); }
    static Attribute FirstAttribute(Node n) { return pugi::xml_node(n).first_attribute().internal_object(); }
    static const char* Name(Attribute a) { return pugi::xml_attribute(a).name(); }
    static const char* Value(Attribute a) { return pugi::xml_attribute(a).value(); }
    static Attribute Next(Attribute a) { return pugi::xml_attribute(a).next_attribute().internal_object(); }
};

bool SameText(const char* a, const char* b)
{
    return a == b || std::strcmp(a, b) == 0;
}

// Removes `node` (may be empty) and every sibling after it.
void RemoveFrom(pugi::xml_node node)
{
    while (node) {
        pugi::xml_node next = node.next_sibling();
        CXmlDocument::RemoveChild(node.parent(), node);
        node = next;
    }
}

// Gives `target` the name, value and attributes of `source`, a node of the same type. Only
// what differs is written, and pugixml writes a string over the old one when it fits.
bool CopyOwnParts(Node target, Node source, pugi::xml_node_type type)
{
    pugi::xml_node node(target);
    // Text holds a value only, an element a name and attributes (and no value as parsed here).
    if (type == pugi::node_pcdata || type == pugi::node_cdata)
        return SameText(R::Value(target), R::Value(source)) || node.set_value(R::Value(source));
    if (!SameText(R::Name(target), R::Name(source)) && !node.set_name(R::Name(source)))
        return false;
    if (type != pugi::node_element && !SameText(R::Value(target), R::Value(source)) && !node.set_value(R::Value(source)))
        return false;
    Attribute t = R::FirstAttribute(target);
    for (Attribute s = R::FirstAttribute(source); s; s = R::Next(s)) {
        if (!t) {
            pugi::xml_attribute added = node.append_attribute(R::Name(s));
            if (!added || !added.set_value(R::Value(s)))
                return false;
            t = added.internal_object();
        } else {
            pugi::xml_attribute a(t);
            if ((!SameText(R::Name(t), R::Name(s)) && !a.set_name(R::Name(s))) ||
                (!SameText(R::Value(t), R::Value(s)) && !a.set_value(R::Value(s))))
                return false;
        }
        t = R::Next(t);
    }
    while (t) {
        Attribute next = R::Next(t);
        node.remove_attribute(pugi::xml_attribute(t));
        t = next;
    }
    return true;
}

// Both trees are walked in step, in document order, without recursion: each source node takes
// the target node at its place when that is of its type, or a copy of it is put there; target
// nodes left over at the end of a child list go.
XmlResult Walk(Node target, Node source)
{
    if (!CopyOwnParts(target, source, R::Type(source)))
        return XML_E_OUTOFMEMORY;
    Node t = target, s = source;
    bool descend = true; // false after a copy: its subtree is complete
    for (;;) {
        Node next = descend ? R::FirstChild(s) : nullptr, slot = nullptr, parent = nullptr;
        if (next) {
            slot = R::FirstChild(t);
            parent = t;
        } else {
            if (descend)
                RemoveFrom(pugi::xml_node(R::FirstChild(t)));
            while (s != source && !R::NextSibling(s)) {
                RemoveFrom(pugi::xml_node(R::NextSibling(t)));
                s = R::Parent(s);
                t = R::Parent(t);
            }
            if (s == source)
                return XML_OK;
            next = R::NextSibling(s);
            slot = R::NextSibling(t);
            parent = R::Parent(t);
        }
        const pugi::xml_node_type type = R::Type(next);
        if (slot && R::Type(slot) == type) {
            if (!CopyOwnParts(slot, next, type))
                return XML_E_OUTOFMEMORY;
            t = slot;
            descend = true;
        } else {
            pugi::xml_node into(parent);
            pugi::xml_node copy = slot ? into.insert_copy_before(pugi::xml_node(next), pugi::xml_node(slot))
                                       : into.append_copy(pugi::xml_node(next));
            if (!copy)
                return XML_E_OUTOFMEMORY;
            if (slot)
                CXmlDocument::RemoveChild(into, pugi::xml_node(slot));
            t = copy.internal_object();
            descend = false;
        }
        s = next;
    }
}

// True when `node` is `ancestor` or lies below it.
bool IsWithin(pugi::xml_node node, pugi::xml_node ancestor)
{
    for (; node; node = node.parent())
        if (node == ancestor)
            return true;
    return false;
}
} // namespace

XmlResult XmlCopyOver(pugi::xml_node target, pugi::xml_node source)
{
    if (!target || !source || target.type() != source.type() || target.type() == pugi::node_document)
        return XML_E_INVALIDARG;
    if (target == source)
        return XML_OK;
    if (target.root() == source.root() && (IsWithin(source, target) || IsWithin(target, source)))
        return XML_E_INVALIDARG;
    return Walk(target.internal_object(), source.internal_object());
}
