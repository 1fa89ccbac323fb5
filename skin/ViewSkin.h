// Skin lookups of the transport and equalizer views, which may run without a skin.
#pragma once

#include "skin/SkinElement.h"

class CSkinFile;

// The element `name` of `skin` in a freshly reset record; the reset record when the skin is
// null or lacks the element.
SkinElement FindViewElement(const CSkinFile* skin, const char* name);

// The full path of a bitmap named by an element; empty without a skin.
wxString ViewBitmapPath(const CSkinFile* skin, const wxString& text);
