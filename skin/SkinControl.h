// Helpers shared by the skinned controls.
#pragma once

#include "skin/CSkinWindow.h"
#include "skin/PixelBuffer.h"
#include "skin/SkinLimits.h"

#include <wx/window.h>

// The piece of the view's background under `window` (at x, y, the window's size in skin
// pixels); what lies outside the background reads as the parent's background colour.
PixelBuffer CaptureBackground(const CSkinWindow& window, const PixelBuffer& viewBackground, int x, int y);

// The extent a control may take in its view (SkinViewLimit of the parent's client size in skin
// pixels).
SkinSize SkinLimitFor(const CSkinWindow& control);

// Moves and sizes a control to `rect` of the view's skin pixels (already clamped by one of the
// Place functions).
void PlaceSkinControl(CSkinWindow& control, const SkinRect& rect);

// True where a control may draw a new frame straight onto its window (through a wxClientDC)
// instead of asking the toolkit for a repaint: on X11, while the window is on screen. A repaint
// through the toolkit redraws the whole window tree under the control, which for the marquee's
// ten frames a second costs more than everything else the client does while playing. Elsewhere
// (Wayland, hidden windows) the control refreshes as usual.
bool CanDrawNow(const wxWindow& window);

// The window style every skinned control uses: no border, no erasing, whole repaints.
inline constexpr long kSkinControlStyle = wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE;

// Prepares a skinned control window: the paint handler covers everything, so no erasing.
void InitSkinControl(wxWindow& window);
