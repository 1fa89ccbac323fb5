// PugiFields: the fields of pugixml's nodes and attributes read in place, without a call into
// the library for each one. A walk over a large tree (comparing a library's album with the one
// an update sends) otherwise spends most of its time in those calls.
//
// Reading only: every change still goes through pugixml's own functions. The layout read here
// is pugixml's (version 1.x, not the compact mode); Available() checks it once, on a probe
// document, against what the library's own functions return, and callers take the library's
// functions instead when it does not match.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <cstring>

namespace PugiFields {

using Node = pugi::xml_node_struct*;
using Attribute = pugi::xml_attribute_struct*;

// True when the fields below read what pugixml's functions return (checked once, thread-safe).
bool Available();

namespace detail {
template <typename T>
T Word(const void* object, int index)
{
    T value;
    std::memcpy(&value, static_cast<const char*>(object) + index * sizeof(void*), sizeof value);
    return value;
}
inline const char* Text(const char* s) { return s ? s : ""; }
} // namespace detail

// Nodes: header, name, value, parent, first child, previous sibling (cyclic), next sibling,
// first attribute. The low four bits of the header are the node type.
inline pugi::xml_node_type Type(Node n) { return static_cast<pugi::xml_node_type>(detail::Word<std::uintptr_t>(n, 0) & 15); }
inline const char* Name(Node n) { return detail::Text(detail::Word<const char*>(n, 1)); }
inline const char* Value(Node n) { return detail::Text(detail::Word<const char*>(n, 2)); }
inline Node Parent(Node n) { return detail::Word<Node>(n, 3); }
inline Node FirstChild(Node n) { return detail::Word<Node>(n, 4); }
inline Node NextSibling(Node n) { return detail::Word<Node>(n, 6); }
inline Attribute FirstAttribute(Node n) { return detail::Word<Attribute>(n, 7); }

// Attributes: header, name, value, previous (cyclic), next.
inline const char* Name(Attribute a) { return detail::Text(detail::Word<const char*>(a, 1)); }
inline const char* Value(Attribute a) { return detail::Text(detail::Word<const char*>(a, 2)); }
inline Attribute Next(Attribute a) { return detail::Word<Attribute>(a, 4); }

} // namespace PugiFields
