// CNumberDisplay: a left-aligned row of seven-segment digits (bit rate, sample rate).
#pragma once

#include "skin/CSkinWindow.h"
#include "skin/DisplayGeometry.h"
#include "skin/SkinElement.h"

class CNumberDisplay : public CSkinWindow
{
public:
    CNumberDisplay(wxWindow* parent, int id);

    // Colours from `element`; background piece at the element's x, y with the display's current
    // client size (the owner places and sizes it first, see NumberDisplaySize).
    void SetSkin(const SkinElement& element, const PixelBuffer& viewBackground);
    // A value other than 0 becomes the text ("%d"); 0 changes nothing.
    void SetNumber(int value);
    // The owner sets blanks: one unlit cell per character.
    void SetText(const wxString& text);
    const wxString& GetText() const { return m_strText; }

    PixelBuffer ComposeFrame() const;

private:
    void OnPaint(wxPaintEvent& event);

    PixelBuffer m_background;
    wxString m_strText;
    bool m_bLaidOut = false;
    wxRect m_rcClient;
    SkinColour m_clrLit = 0;
    SkinColour m_clrUnlit = 0;
    SegmentSizes m_sizes;
};
