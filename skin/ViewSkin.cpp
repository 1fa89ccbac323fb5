/*
 * Both lookups test the skin pointer first, so a view without a skin gets default values.
 */
#include "skin/ViewSkin.h"

#include "skin/CSkinFile.h"

SkinElement FindViewElement(const CSkinFile* skin, const char* name)
{
    SkinElement element;
    if (skin)
        skin->FindSkinElement(name, element);
    return element;
}

wxString ViewBitmapPath(const CSkinFile* skin, const wxString& text)
{
    return skin ? skin->BitmapPath(text) : wxString();
}
