// XmlCopyOver: a subtree written over another one in place (CXmlDocument::CopyOver), with the
// trees read either in place or through pugixml's own functions.
#pragma once

#include "media/XmlResult.h"

#include <pugixml.hpp>

enum class XmlReads
{
    InPlace, // PugiFields; only when PugiFields::Available()
    Library, // pugixml's functions
};

// As CXmlDocument::CopyOver; both ways of reading give the same result.
XmlResult XmlCopyOver(pugi::xml_node target, pugi::xml_node source, XmlReads reads);
