// CSkinFile: the parsed skin the main frame owns, its lookup and the two row heights.
#pragma once

#include "skin/SkinElement.h"

#include <pugixml.hpp>
#include <wx/string.h>

#include <memory>

// The line that says a row height of the skin was refused, and what is used instead.
wxString RefusedRowHeightText(const wxString& element, int asked, int used);

class CSkinFile
{
public:
    // Loads `skinFolder`/`name`.ski, replacing the current skin. A file that cannot be read shows
    // "Error Opening XML Data file"; one that does not parse shows "Error loading Skin file";
    // both leave the empty skin "<Skin></Skin>". Returns true when the file itself was used.
    // The two row heights are held to what the window has room for (FitSkinRowHeights); a
    // height refused is named in one message box (warning icon).
    bool LoadSkin(const wxString& skinFolder, const wxString& name);

    // Parses skin text directly (tests, and the fallback). Same messages and fallback as above.
    bool LoadSkinText(const wxString& skinFolder, const wxString& text);

    // An optional colour attribute of element `name` (as "color_sel"); false when absent.
    bool FindColour(const wxString& name, const char* attribute, SkinColour& colour) const;

    // Fills `element` from the first child of the root named `name`. Fields whose attribute
    // is absent keep their value; a missing element leaves the record untouched (false).
    bool FindSkinElement(const wxString& name, SkinElement& element) const;

    // A skin that was read but could not be applied (whatever a view still failed at): shows
    // "Error loading Skin file" and puts the empty skin in place; the heights stay. Only the
    // first call after a load does anything (true): the failure is reported once.
    bool FallBackToEmpty();
    // True while the empty skin stands in for a skin that could not be read or applied.
    bool IsEmptyFallback() const { return m_bEmptyFallback; }

    // The full path of a bitmap named by an element ("" when empty or unsafe).
    wxString BitmapPath(const wxString& text) const;

    const wxString& GetFolder() const { return m_strFolder; }
    int GetMainHeight() const { return m_nMainHeight; }
    int GetEqHeight() const { return m_nEqHeight; }
    bool HasDocument() const { return m_pDoc != nullptr; }

private:
    void TakeHeights();

    std::unique_ptr<pugi::xml_document> m_pDoc;
    wxString m_strFolder;
    int m_nMainHeight = 0;
    int m_nEqHeight = 0;
    bool m_bEmptyFallback = false;
};
