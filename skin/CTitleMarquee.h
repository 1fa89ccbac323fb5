// CTitleMarquee: the transport view's one-line banner: the playing title and its length,
// scrolling right to left while connected, "Not Connected" standing still otherwise.
#pragma once

#include "skin/CSkinWindow.h"
#include "skin/PixelBuffer.h"
#include "skin/SkinElement.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/image.h>

// The text is laid out in skin pixels, in the skin's font height, and shown zoomed like the
// rest of the skin: the scrolling strip and the background are kept zoomed, and each frame
// places the strip at the offset times the zoom.
// What scrolls before any title is known, and again once the playlist is emptied.
inline constexpr const char* kMarqueeStartText = "Zandrel    ";

class CTitleMarquee : public CSkinWindow
{
public:
    CTitleMarquee(wxWindow* parent, int id);
    ~CTitleMarquee() override;

    // Text colour, font height, position and size from `element`; background piece from
    // `viewBackground`.
    void SetSkin(const SkinElement& element, const PixelBuffer& viewBackground);
    // true starts scrolling, false stops it (and shows "Not Connected").
    void SetConnected(bool connected);
    // Takes the title; what scrolls changes with the next SetLength.
    void SetTitle(const wxString& title);
    // With a non-empty title: text = title + the length suffix of `seconds`.
    void SetLength(int seconds);
    // Nothing to name any more (the playlist was emptied): the title goes, and the text that
    // scrolls is the one of the start again.
    void ClearTitle();
    // A text shown standing still in place of the title or "Not Connected" (a transfer's
    // progress, "Reconnecting..."); empty: the usual text again.
    void SetStatus(const wxString& status);
    const wxString& GetStatus() const { return m_strStatus; }

    const wxString& GetTitle() const { return m_strTitle; }
    const wxString& GetText() const { return m_strText; }
    bool IsScrolling() const { return m_bScrolling; }
    bool IsConnected() const { return m_bConnected; }
    int GetScrollOffset() const { return m_nScrollOffset; }
    SkinColour GetTextColour() const { return m_clrText; }

    // Composes one frame as a paint does (wrapping the offset as a paint does), at the window's
    // size.
    wxImage PaintFrame();
    // One tick of the scroll timer.
    void Step();

private:
    void OnPaint(wxPaintEvent& event);
    static int OnScrollTick(void* marquee);
    void StopTimer();
    void StartScrolling();
    void StopScrolling();
    // Draws the current frame onto `dc`: the background piece, then the text.
    void DrawMarquee(wxDC& dc);
    // A standing text over the background, drawn in skin pixels and then zoomed.
    void DrawStandingText(wxDC& dc, const wxString& text, int x);
    // Composes the current frame in m_frame; false when the window has no size.
    bool RenderFrame();
    // Lays the scrolling text out once into m_textStrip and m_nTextWidth.
    void RenderTextStrip(int height);

    bool m_bScrolling = false;
    PixelBuffer m_background;
    int m_nScrollOffset = 0;
    wxString m_strText = kMarqueeStartText;
    wxString m_strTitle = "Zandrel";
    wxString m_strStatus;
    wxString m_strTimeSuffix = "  [0:00]   ";
    int m_nScrollStep;
    unsigned m_nTimerSource = 0; // the running scroll timer (a main-loop source), 0 when stopped
    wxFont m_font;
    SkinColour m_clrText = 0;
    bool m_bConnected = false;

    // The scroll timer repaints ten times a second; what does not change between frames is
    // kept: the background as a bitmap, the frame bitmap and the scrolling text's width.
    wxBitmap m_backgroundBitmap;
    wxBitmap m_frame;
    wxBitmap m_textStrip; // the scrolling text once, in its colour, transparent around the glyphs
    int m_nTextWidth = -1; // in skin pixels
    int m_nCachedZoom = 1; // the zoom the two bitmaps above were made for
};
