// Helpers shared by the skinned controls.
#pragma once

#include "skin/PixelBuffer.h"

#include <wx/window.h>

// The piece of the view's background under `window` (at x, y, the window's client size); what
// lies outside the background reads as the parent's background colour.
PixelBuffer CaptureBackground(const wxWindow& window, const PixelBuffer& viewBackground, int x, int y);

// The window style every skinned control uses: no border, no erasing, whole repaints.
inline constexpr long kSkinControlStyle = wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE;

// Prepares a skinned control window: the paint handler covers everything, so no erasing.
void InitSkinControl(wxWindow& window);
