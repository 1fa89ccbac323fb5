// CSkinWindow: the window of a skinned control. The control lays itself out, composes its
// frames and tests the pointer in the skin's own pixels; its window is the view's zoom times as
// large, so drawing multiplies (nearest neighbour) and pointer positions are divided back.
#pragma once

#include "skin/PixelBuffer.h"
#include "skin/SkinGeometry.h"
#include "skin/SkinZoom.h"

#include <wx/window.h>

class wxDC;
class wxMouseEvent;

class CSkinWindow : public wxWindow
{
public:
    CSkinWindow(wxWindow* parent, int id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxSize(0, 0));

    // Set by the view before it applies a skin; the control takes its place again then.
    void SetZoom(int zoom) { m_nZoom = ClampZoom(zoom); }
    int GetZoom() const { return m_nZoom; }

    // The client area in skin pixels (a partly covered pixel at the edge counts).
    wxSize GetSkinSize() const;
    wxRect GetSkinRect() const { return wxRect(GetSkinSize()); }
    // A point of the window (a pointer position) in skin pixels.
    wxPoint ToSkin(const wxPoint& windowPoint) const;
    wxPoint ToSkin(const wxMouseEvent& event) const;

    // Moves and sizes the window to `rect`, given in the view's skin pixels.
    void PlaceInView(const SkinRect& rect);

    // Draws a frame composed in skin pixels at the window's top-left corner, zoomed.
    void DrawFrame(wxDC& dc, const PixelBuffer& frame) const;

private:
    int m_nZoom = 1;
};

// Gives every skinned control among the children of `view` the zoom `zoom`.
void SetZoomOfControls(wxWindow& view, int zoom);
