// Helpers shared by the files of CXmlDocument (not for other callers).
#pragma once

#include <pugixml.hpp>

#include <string>

#include <wx/string.h>

namespace XmlNodes {
// An element or a document node: what may hold children.
bool CanHoldChildren(pugi::xml_node node);
bool HasDocumentElement(pugi::xml_node documentNode);
bool SameDocument(pugi::xml_node a, pugi::xml_node b);
// Frees a subtree without recursing over its depth, and removes it from its parent.
void DestroySubtree(pugi::xml_node node);
// Detaches `node` from its old place after it was copied into another document.
void RemoveFromOldPlace(pugi::xml_node node);
// A value as UTF-8 with the characters XML cannot carry replaced.
std::string XmlCharacters(const wxString& value);
} // namespace XmlNodes
