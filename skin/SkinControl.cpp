#include "skin/SkinControl.h"

#include <wx/utils.h>

PixelBuffer CaptureBackground(const wxWindow& window, const PixelBuffer& viewBackground, int x, int y)
{
    const wxSize size = window.GetClientSize();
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

SkinSize SkinLimitFor(const wxWindow& control)
{
    const wxWindow* parent = control.GetParent();
    const wxSize size = parent ? parent->GetClientSize() : wxSize(0, 0);
    return SkinViewLimit(size.x, size.y);
}

void PlaceSkinControl(wxWindow& control, const SkinRect& rect)
{
    control.SetSize(rect.left, rect.top, rect.Width(), rect.Height());
}

bool CanDrawNow(const wxWindow& window)
{
    static const bool x11 = wxGetDisplayInfo().type == wxDisplayX11;
    return x11 && window.IsShownOnScreen() && !window.IsFrozen();
}
