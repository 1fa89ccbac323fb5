// XmlCopyOver: a subtree written over another one in place (CXmlDocument::CopyOver).
#pragma once

#include "media/XmlResult.h"

#include <pugixml.hpp>

// As CXmlDocument::CopyOver.
XmlResult XmlCopyOver(pugi::xml_node target, pugi::xml_node source);
