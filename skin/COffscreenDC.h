// COffscreenDC: a frame composed off screen and copied to its target in one block.
#pragma once

#include "skin/PixelBuffer.h"

#include <wx/dc.h>
#include <wx/gdicmn.h>

// The caller composes into Pixels(); when the object ends the picture goes to `target` at the
// rectangle's top-left corner in one copy. The GTK 3 paint surface cannot be read back, so the
// picture starts from `initial` (or black) rather than from the target's contents: every user
// covers its whole rectangle anyway.
class COffscreenDC
{
public:
    COffscreenDC(wxDC& target, const wxRect& rect, const PixelBuffer* initial = nullptr);
    ~COffscreenDC();
    COffscreenDC(const COffscreenDC&) = delete;
    COffscreenDC& operator=(const COffscreenDC&) = delete;

    PixelBuffer& Pixels() { return m_pixels; }

private:
    wxDC& m_target;
    wxPoint m_origin;
    PixelBuffer m_pixels;
};

// Copies a finished picture to `dc` at x, y in one block.
void DrawPixelBuffer(wxDC& dc, const PixelBuffer& pixels, int x = 0, int y = 0);
