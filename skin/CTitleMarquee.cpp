#include "skin/CTitleMarquee.h"

#include "skin/MarqueeLayout.h"
#include "skin/SkinControl.h"

#include <wx/dcclient.h>

#include <glib.h>
#include <wx/dcmemory.h>

#include <algorithm>
#include <cstdint>

namespace {
// A longer text (a title of thousands of characters, or a huge font) is not kept as a strip:
// the toolkit's bitmaps end at 32767 pixels, and the strip would hold more than the window.
constexpr int kMaxMarqueeStripWidth = 16384;
constexpr std::int64_t kMaxMarqueeStripPixels = std::int64_t(1) << 21;
// A skin gives the font's cell height (ascent plus descent); Liberation Sans, which stands in
// for "Arial", has a cell of 1.117 em.
wxFont MakeBannerFont(int cellHeight)
{
    wxFontInfo info;
    if (cellHeight > 0)
        info = wxFontInfo(wxSize(0, std::max(1, cellHeight * 1000 / 1117)));
    info.FaceName("Arial");
    wxFont font(info);
    if (!font.IsOk())
        font = *wxNORMAL_FONT;
    return font;
}
} // namespace

CTitleMarquee::CTitleMarquee(wxWindow* parent, int id)
    : CSkinWindow(parent, id), m_nScrollStep(kMarqueeStep)
{
    Bind(wxEVT_PAINT, &CTitleMarquee::OnPaint, this);
}

CTitleMarquee::~CTitleMarquee()
{
    StopTimer();
}

void CTitleMarquee::SetSkin(const SkinElement& element, const PixelBuffer& viewBackground)
{
    m_clrText = element.color_txt;
    const SkinRect place = PlaceMarquee(element, SkinLimitFor(*this));
    m_font = MakeBannerFont(place.Height());
    PlaceSkinControl(*this, place);
    m_background = CaptureBackground(*this, viewBackground, place.left, place.top);
    m_backgroundBitmap = wxBitmap();
    m_textStrip = wxBitmap();
    m_nTextWidth = -1;
    Refresh(false);
}

void CTitleMarquee::SetConnected(bool connected)
{
    m_bConnected = connected;
    if (connected)
        StartScrolling();
    else
        StopScrolling();
}

void CTitleMarquee::StartScrolling()
{
    m_nScrollOffset = GetSkinSize().x;
    StopTimer();
    m_bScrolling = true;
    // A timer of the toolkit's main loop itself: wx's own timer runs the idle handling of every
    // window after each tick, which ten times a second cost more than the frame it draws.
    m_nTimerSource = g_timeout_add(kMarqueeTimerMs, &CTitleMarquee::OnScrollTick, this);
}

void CTitleMarquee::StopScrolling()
{
    m_bScrolling = false;
    StopTimer();
    Refresh(false);
}

void CTitleMarquee::SetStatus(const wxString& status)
{
    if (status == m_strStatus)
        return;
    m_strStatus = status;
    Refresh(false);
}

void CTitleMarquee::SetTitle(const wxString& title)
{
    m_strTitle = title;
}

void CTitleMarquee::SetLength(int seconds)
{
    if (m_strTitle.empty())
        return;
    m_strTimeSuffix = MarqueeTimeSuffix(seconds);
    m_strText = m_strTitle + m_strTimeSuffix;
    m_nTextWidth = -1;
}

void CTitleMarquee::ClearTitle()
{
    if (m_strTitle.empty() && m_strText == kMarqueeStartText)
        return;
    m_strTitle.clear();
    m_strTimeSuffix.clear();
    m_strText = kMarqueeStartText;
    m_nTextWidth = -1;
    Refresh(false);
}

void CTitleMarquee::Step()
{
    m_nScrollOffset -= m_nScrollStep;
    if (!CanDrawNow(*this)) {
        Refresh(false);
        return;
    }
    wxClientDC dc(this);
    if (RenderFrame())
        dc.DrawBitmap(m_frame, 0, 0, false);
}

bool CTitleMarquee::RenderFrame()
{
    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
        return false;
    if (!m_frame.IsOk() || m_frame.GetSize() != size)
        m_frame = wxBitmap(size.x, size.y, 24);
    wxMemoryDC memory(m_frame);
    DrawMarquee(memory);
    return true;
}

int CTitleMarquee::OnScrollTick(void* marquee)
{
    static_cast<CTitleMarquee*>(marquee)->Step();
    return G_SOURCE_CONTINUE;
}

void CTitleMarquee::StopTimer()
{
    if (m_nTimerSource)
        g_source_remove(m_nTimerSource);
    m_nTimerSource = 0;
}

void CTitleMarquee::DrawMarquee(wxDC& dc)
{
    const wxSize size = GetClientSize();
    const wxSize skinSize = GetSkinSize();
    const int zoom = GetZoom();
    if (size.x <= 0 || size.y <= 0)
        return;
    if (m_nCachedZoom != zoom) {
        m_backgroundBitmap = wxBitmap();
        m_textStrip = wxBitmap();
        m_nTextWidth = -1;
        m_nCachedZoom = zoom;
    }
    if (!m_backgroundBitmap.IsOk() || m_backgroundBitmap.GetWidth() != size.x ||
        m_backgroundBitmap.GetHeight() != size.y)
        m_backgroundBitmap = wxBitmap(PixelBufferToImage(ZoomPixels(m_background.Crop(0, 0, skinSize.x, skinSize.y), zoom)));

    dc.DrawBitmap(m_backgroundBitmap, 0, 0, false);
    if (!m_bConnected || !m_strStatus.empty()) {
        DrawStandingText(dc, m_strStatus.empty() ? wxString(kMarqueeNotConnected) : m_strStatus, 0);
        return;
    }
    if (m_nTextWidth < 0 || !m_textStrip.IsOk() || m_textStrip.GetHeight() != skinSize.y * zoom)
        RenderTextStrip(skinSize.y);
    const int w = m_nTextWidth;
    m_nScrollOffset = MarqueeWrap(m_nScrollOffset, w);
    const int copies = MarqueeCopies(skinSize.x, w);
    if (!m_textStrip.IsOk()) {
        // A text too long to keep as a strip is drawn afresh on every frame.
        if (w <= 0)
            return;
        for (int k = 0; k < copies; ++k)
            DrawStandingText(dc, m_strText, m_nScrollOffset + k * w);
        return;
    }
    for (int k = 0; k < copies; ++k)
        dc.DrawBitmap(m_textStrip, (m_nScrollOffset + k * w) * zoom, 0, true);
}

void CTitleMarquee::DrawStandingText(wxDC& dc, const wxString& text, int x)
{
    const wxColour colour(ColourRed(m_clrText), ColourGreen(m_clrText), ColourBlue(m_clrText));
    const int zoom = GetZoom();
    if (zoom == 1) {
        dc.SetFont(m_font);
        dc.SetBackgroundMode(wxTRANSPARENT);
        dc.SetTextForeground(colour);
        dc.DrawText(text, x, 0);
        return;
    }
    // Drawn over the background in skin pixels, then enlarged: the same pixels as at 1x.
    const wxSize skinSize = GetSkinSize();
    wxBitmap piece(PixelBufferToImage(m_background.Crop(0, 0, skinSize.x, skinSize.y)));
    {
        wxMemoryDC memory(piece);
        memory.SetFont(m_font);
        memory.SetBackgroundMode(wxTRANSPARENT);
        memory.SetTextForeground(colour);
        memory.DrawText(text, x, 0);
    }
    const wxImage image = piece.ConvertToImage().Scale(skinSize.x * zoom, skinSize.y * zoom, wxIMAGE_QUALITY_NEAREST);
    dc.DrawBitmap(wxBitmap(image), 0, 0, false);
}

void CTitleMarquee::RenderTextStrip(int height)
{
    m_textStrip = wxBitmap();
    {
        wxMemoryDC measure;
        measure.SetFont(m_font);
        m_nTextWidth = measure.GetTextExtent(m_strText).x;
    }
    // The strip is kept zoomed, so the limits hold for its zoomed size.
    const std::int64_t zoomedWidth = std::int64_t(m_nTextWidth) * GetZoom();
    const std::int64_t zoomedHeight = std::int64_t(height) * GetZoom();
    if (m_nTextWidth <= 0 || height <= 0 || zoomedWidth * zoomedHeight > kMaxMarqueeStripPixels ||
        zoomedWidth > kMaxMarqueeStripWidth)
        return;
    // White glyphs on black give the coverage of every pixel; it becomes the alpha of a strip
    // in the text colour, so the strip lies over the background as drawn text would.
    wxBitmap coverage(m_nTextWidth, height, 24);
    {
        wxMemoryDC dc(coverage);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetFont(m_font);
        dc.SetTextForeground(*wxWHITE);
        dc.SetBackgroundMode(wxTRANSPARENT);
        dc.DrawText(m_strText, 0, 0);
    }
    wxImage image = coverage.ConvertToImage();
    image.InitAlpha();
    unsigned char* rgb = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    const size_t n = size_t(image.GetWidth()) * image.GetHeight();
    for (size_t i = 0; i < n; ++i) {
        alpha[i] = std::max({rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]});
        rgb[3 * i] = ColourRed(m_clrText);
        rgb[3 * i + 1] = ColourGreen(m_clrText);
        rgb[3 * i + 2] = ColourBlue(m_clrText);
    }
    const int zoom = GetZoom();
    if (zoom > 1)
        image = image.Scale(image.GetWidth() * zoom, image.GetHeight() * zoom, wxIMAGE_QUALITY_NEAREST);
    m_textStrip = wxBitmap(image);
}

wxImage CTitleMarquee::PaintFrame()
{
    return RenderFrame() ? m_frame.ConvertToImage() : wxImage();
}

void CTitleMarquee::OnPaint(wxPaintEvent&)
{
    // The frame is composed off screen and goes to the window in one copy.
    wxPaintDC dc(this);
    if (RenderFrame())
        dc.DrawBitmap(m_frame, 0, 0, false);
}
