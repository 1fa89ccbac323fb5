/*
 * Ties a skinned control to its parent window: the parent's background colour fills what a
 * captured background lacks, and the parent's client size, brought to skin pixels, bounds the
 * control.
 */
#include "skin/SkinControl.h"

#include <wx/utils.h>

PixelBuffer CaptureBackground(const CSkinWindow& window, const PixelBuffer& viewBackground, int x, int y)
{
    const wxSize size = window.GetSkinSize();
    SkinColour fill = 0;
    if (const wxWindow* parent = window.GetParent()) {
        const wxColour c = parent->GetBackgroundColour();
        if (c.IsOk())
            fill = MakeColour(c.Red(), c.Green(), c.Blue());
    }
    return viewBackground.Crop(x, y, size.x, size.y, fill);
}

void InitSkinControl(wxWindow& window)
{
    window.SetBackgroundStyle(wxBG_STYLE_PAINT);
}

SkinSize SkinLimitFor(const CSkinWindow& control)
{
    const wxWindow* parent = control.GetParent();
    // No parent counts as 0 by 0, which SkinViewLimit raises to its minimum of 240 by 320.
    const wxSize size = parent ? parent->GetClientSize() : wxSize(0, 0);
    const int zoom = control.GetZoom();
    return SkinViewLimit(UnzoomCoordinate(size.x, zoom), UnzoomCoordinate(size.y, zoom));
}

void PlaceSkinControl(CSkinWindow& control, const SkinRect& rect)
{
    control.PlaceInView(rect);
}

bool CanDrawNow(const wxWindow& window)
{
    // The display type is asked for once, on the first call, and kept.
    static const bool x11 = wxGetDisplayInfo().type == wxDisplayX11;
    return x11 && window.IsShownOnScreen() && !window.IsFrozen();
}
