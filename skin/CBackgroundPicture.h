// CBackgroundPicture: a view's background bitmap, drawn at the view's top-left corner. Every
// skinned control of the view copies the piece of Pixels() that lies under it.
// GTK stacks sibling windows in the order they were created, and Lower() does not reorder them:
// a view must create its picture before its controls, or the picture covers them.
#pragma once

#include "skin/CSkinWindow.h"
#include "skin/PixelBuffer.h"

#include <wx/bitmap.h>

class CBackgroundPicture : public CSkinWindow
{
public:
    // The picture control's id on the original platform (65535) lies outside wx's id range, so
    // the window takes an automatic id.
    explicit CBackgroundPicture(wxWindow* parent, int id = wxID_ANY);

    // Loads the view's background; a missing file leaves an empty picture (the parent's colour).
    void SetPicture(const wxString& path);
    void SetPicture(PixelBuffer pixels);
    const PixelBuffer& Pixels() const { return m_pixels; }

private:
    void OnPaint(wxPaintEvent& event);
    PixelBuffer m_pixels;
    // The picture as the screen takes it, made again only when the picture or the size changes:
    // every control above the picture repaints it under itself.
    wxBitmap m_bitmap;
    wxSize m_bitmapSize;
    SkinColour m_bitmapFill = 0;
    int m_nBitmapZoom = 1;
};
