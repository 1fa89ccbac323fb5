// CSkinnedButton: a push button drawn from a three-frame skin bitmap (normal, pressed, shape
// mask) and shaped by its mask; optionally sticky (a toggle) or hold-capable (tap and hold give
// different notifications).
#pragma once

#include "skin/CSkinWindow.h"
#include "skin/PixelBuffer.h"
#include "skin/SkinGeometry.h"

#include <wx/region.h>
#include <wx/timer.h>

#include <vector>

// Notifications to the parent:
// - wxEVT_BUTTON with the control id: a tap (sent when the pen is lifted over the shape; a
//   hold-capable button posts it when the recogniser answers "tap");
// - ZEVT_WINDOW_MESSAGE UM_BUTTON_HELD, int = control id: a hold-capable button was held.
// Child windows cannot be shaped on GTK, so the shape is a hit test plus drawing: outside the
// mask the button shows the view's background piece given to SetSkin.
class CSkinnedButton : public CSkinWindow
{
public:
    enum Flag : int { kSticky = 1, kHoldCapable = 2 };

    CSkinnedButton(wxWindow* parent, int id);
    ~CSkinnedButton() override;

    // Loads the bitmap at `path` and moves the button to x, y (skin pixels of the view), sized
    // one frame (times the zoom); a bitmap that
    // does not load makes the button 0 x 0 without a shape. `viewBackground` is the view's
    // background bitmap, whose piece at x, y shows around the shape.
    void SetSkin(const wxString& path, int x, int y,
                 const PixelBuffer& viewBackground = PixelBuffer());

    // sticky: latched on; hold-capable: pressed while the pen is down. The owner writes it and
    // redraws.
    bool m_bDown = false;
    // Flag bits, set by the owner after creation.
    int m_nFlags = 0;

    // True when the point (in skin pixels: a window point through ToSkin) lies inside the shape.
    bool HitTestShape(const wxPoint& p) const;
    const std::vector<SkinRect>& GetShape() const { return m_shape; }
    // The frame as it would be painted now.
    PixelBuffer ComposeFrame() const;

    // How long the pointer must stay down for a hold (the desktop's long tap-and-hold).
    static void SetHoldTimeMs(int ms);
    static int GetHoldTimeMs();

    // Pointer handlers (tests drive them with synthetic wxMouseEvents, in window coordinates).
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnRightUp(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);

private:
    void OnPaint(wxPaintEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnHoldTimer(wxTimerEvent& event);
    void PenDown(const wxPoint& p);
    void PenUp(const wxPoint& p);
    void RecogniserTap();
    void RecogniserHold();
    void TakeCapture();
    void DropCapture();
    bool IsSelected() const;

    PixelBuffer m_bitmap;
    std::vector<SkinRect> m_shape;
    wxRegion m_region;
    PixelBuffer m_background;
    bool m_bPenDown = false;    // the pen went down inside the shape and is not lifted yet
    bool m_bPushed = false;     // the framework's pushed look: pen down and over the shape
    bool m_bToggledOnDown = false;
    bool m_bHoldPending = false; // the recogniser is still waiting for tap or hold
    wxPoint m_ptDown;
    wxTimer m_holdTimer;
};
