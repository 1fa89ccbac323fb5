// CSkinnedSlider: a slider drawn from a track and a thumb bitmap over the view's background; the
// pen moves the thumb to where it touches and the value goes out when the pen is lifted.
#pragma once

#include "skin/CSkinWindow.h"
#include "skin/PixelBuffer.h"
#include "skin/SkinGeometry.h"
#include "skin/SkinMessages.h"

#include <optional>

// When the pen is lifted from an enabled slider that it went down on, the slider posts a
// wxScrollEvent of type wxEVT_SCROLL_THUMBRELEASE to its parent (queued on the slider, then
// handed to the parent), with the slider as event object and wxHORIZONTAL or wxVERTICAL as
// orientation. The parent checks the object is a CSkinnedSlider and calls SendValue.
//
// From the pen going down until that release has been handed to the parent the user's gesture
// is not finished: values the server or the clock report meanwhile (SetReportedPos) do not move
// the thumb, so the value that goes out is the user's. A gesture that ends without a release
// (capture lost, slider disabled) shows the last such report instead.
class CSkinnedSlider : public CSkinWindow
{
public:
    CSkinnedSlider(wxWindow* parent, int id, bool vertical);
    ~CSkinnedSlider() override;

    // Loads the track and thumb bitmaps, moves to x, y (skin pixels of the view) with the size
    // the bitmaps give (times the zoom) and takes
    // the piece of `viewBackground` under it. A track that does not load makes the slider 0 x 0.
    void SetSkin(const wxString& trackPath, const wxString& thumbPath, int x, int y,
                 const PixelBuffer& viewBackground);

    // Stores the value clamped to minimum..maximum and redraws.
    virtual void SetPos(int value);
    // The position while enabled, 0 while disabled.
    virtual int GetPos() const;
    // A value the server or the clock reports: SetPos, unless the user's gesture is not finished
    // (then kept, and shown only if the gesture ends without a release).
    void SetReportedPos(int value);
    // The pen went down on the slider and its release has not been handed to the parent yet.
    bool IsInGesture() const { return m_bGesture; }

    // Releases any pointer capture, stores the flag, redraws.
    void SetEnabled(bool enabled);
    bool IsSliderEnabled() const { return m_bEnabled; }

    // Hands (message code, stored position, sub-code) to `send`.
    void SendValue(const SkinSender& send) const;

    bool IsVertical() const { return m_bVertical; }
    SkinRect GetTrackRect() const { return m_rcTrack; } // in skin pixels
    int GetStoredPos() const { return m_nPos; }
    // The frame as it would be painted now.
    PixelBuffer ComposeFrame() const;

    // Set by the owner right after creation.
    int m_nMsgCode = 0;
    int m_nSubCode = 0;
    int m_nMax = 0;
    int m_nMin = 0;

    // Pointer handlers (tests drive them with synthetic wxMouseEvents, in window coordinates).
    virtual void OnPenDown(wxMouseEvent& event);
    virtual void OnPenMove(wxMouseEvent& event);
    virtual void OnPenUp(wxMouseEvent& event);

protected:
    // `p` in skin pixels.
    void TrackPen(const wxPoint& p);
    void TakeCapture();
    void DropCapture();
    // The release notification, posted or (band sliders leaving) sent at once.
    void NotifyRelease(bool post);
    // Called right after the release notification reached the parent.
    virtual void AfterRelease() {}
    void BeginGesture();
    // `released`: the release went to the parent, so a report kept meanwhile is stale.
    void EndGesture(bool released);

    bool m_bVertical;
    int m_nPos = 0;
    bool m_bEnabled = false;
    bool m_bTracking = false; // the pen went down on the slider and has not left or lifted
    bool m_bGesture = false;  // from the pen going down until its release reached the parent
    std::optional<int> m_reported; // the last report that came during the gesture
    SkinRect m_rcTrack;

private:
    void OnPaint(wxPaintEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void DeliverRelease();

    PixelBuffer m_background;
    PixelBuffer m_track;
    PixelBuffer m_thumb;
};

// Balance: values near the centre snap to it.
class CBalanceSlider : public CSkinnedSlider
{
public:
    CBalanceSlider(wxWindow* parent, int id, bool vertical = false);
    void SetPos(int value) override;
    int m_nCentre = 0;
};

// An equalizer band: range 0..63, shows 63 while disabled, and sends its value as soon as the pen
// slides off it.
class CEqBandSlider : public CSkinnedSlider
{
public:
    static constexpr int kDisabledPos = 63;
    CEqBandSlider(wxWindow* parent, int id, bool vertical = true);
    int GetPos() const override;
    void OnPenMove(wxMouseEvent& event) override;
};

// The track position: repaints at once on SetPos and reports drags to its parent with
// UM_TRACK_DRAG (int = GetPos, extra long = 1 pen down or moving, 0 pen up).
class CTrackSlider : public CSkinnedSlider
{
public:
    CTrackSlider(wxWindow* parent, int id, bool vertical = false);
    void SetPos(int value) override;
    void OnPenDown(wxMouseEvent& event) override;
    void OnPenMove(wxMouseEvent& event) override;
    void OnPenUp(wxMouseEvent& event) override;

protected:
    void AfterRelease() override;
};
