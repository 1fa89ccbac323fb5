/*
 * Turns skin bitmaps into button and slider frames, and pen positions into slider values. With a
 * thumb, the slider window is one thumb longer than its track, which leaves half a thumb free at
 * each end. SliderTrackRect and ComposeSlider both start the track after that half, so the pen and
 * the picture agree. Values from SliderPenToValue may lie outside the range until ClampSliderValue
 * is applied.
 */
#include "skin/SkinGeometry.h"

#include <algorithm>

std::vector<SkinRect> RegionFromMask(const PixelBuffer& bitmap, SkinColour transparent)
{
    std::vector<SkinRect> rects;
    rects.reserve(40);
    const int w = bitmap.width, h = bitmap.height, m = (2 * w) / 3;
    for (int y = h - 1; y >= 0; --y) {
        int runStart = -1;
        for (int x = m; x < w; ++x) {
            const bool inside = bitmap.Get(x, y) != transparent;
            if (inside && runStart < 0)
                runStart = x;
            // The first transparent pixel ends the run and is its exclusive right edge: in a
            // bitmap 30 wide, a run over pixels 22 to 24 gives left 2, right 5.
            if (!inside && runStart >= 0) {
                rects.push_back({runStart - m, y, x - m, y + 1});
                runStart = -1;
            }
        }
        if (runStart >= 0)
            rects.push_back({runStart - m, y, w - m, y + 1});
    }
    return rects;
}

SkinSize SliderWindowSize(const SliderBitmapSizes& b)
{
    if (!b.hasThumb)
        return b.vertical ? SkinSize{b.trackWidth / 3, b.trackHeight}
                          : SkinSize{b.trackWidth, b.trackHeight / 3};
    // A vertical track has its three parts side by side, a horizontal one has them stacked. Thumb
    // frames are side by side in both, so only the thumb's width is divided by 3.
    if (b.vertical)
        return {std::max(b.trackWidth / 3, b.thumbWidth / 3), b.trackHeight + b.thumbHeight};
    return {b.trackWidth + b.thumbWidth / 3, std::max(b.trackHeight / 3, b.thumbHeight)};
}

int SliderHalfThumb(const SliderBitmapSizes& b)
{
    if (!b.hasThumb)
        return 0;
    return b.vertical ? b.thumbHeight / 2 : (b.thumbWidth / 3) / 2;
}

SkinRect SliderTrackRect(int clientWidth, int clientHeight, const SliderBitmapSizes& b)
{
    SkinRect r{0, 0, clientWidth, clientHeight};
    if (!b.hasThumb)
        return r;
    if (b.vertical) {
        r.top += b.thumbHeight / 2;
        r.bottom = r.top + b.trackHeight;
    } else {
        r.left += (b.thumbWidth / 3) / 2;
        r.right = r.left + b.trackWidth;
    }
    return r;
}

int SliderPenToValue(int pen, int trackStart, int trackEnd, int minimum, int maximum)
{
    if (maximum == minimum || trackEnd == trackStart)
        return minimum;
    // A pen beyond the track gives a share below 0 or above 1. Pen 60 on a track from 10 to 110
    // gives 0.5, which is 100 in a range of 0 to 200.
    const float share = float(pen - trackStart) / float(trackEnd - trackStart);
    return minimum + int(share * float(maximum - minimum));
}

int SliderFill(int pos, int minimum, int maximum, int length)
{
    if (maximum == minimum)
        return 0;
    return int(float(pos - minimum) * float(length) / float(maximum - minimum));
}

int SliderThumbOffset(int pos, int minimum, int maximum, int trackLength, int thumbSize)
{
    if (maximum == minimum)
        return 0;
    // An odd thumb travels one pixel less: on a track of 100, a thumb of 11 stops at 99 and one of
    // 10 at 100.
    return int(float(trackLength - thumbSize % 2) * float(pos - minimum) / float(maximum - minimum));
}

int ClampSliderValue(int value, int minimum, int maximum)
{
    if (value < minimum)
        return minimum;
    if (value > maximum)
        return maximum;
    return value;
}

int SnapBalance(int value, int centre, int minimum, int maximum)
{
    // For a range of 0 to 100 the reach is 8, so with the centre at 50 a value of 45 snaps and 40
    // stays.
    const double d = 0.08 * double(maximum - minimum);
    if (double(centre) - d <= value && value <= double(centre) + d)
        return centre;
    return value;
}

PixelBuffer ComposeSlider(const PixelBuffer& background, const PixelBuffer& track,
                          const PixelBuffer& thumb, bool vertical, int pos, int minimum,
                          int maximum, bool enabled)
{
    PixelBuffer out = background;
    const int cw = out.width, ch = out.height;
    if (!track.IsEmpty()) {
        SliderBitmapSizes b{track.width, track.height, thumb.width, thumb.height, !thumb.IsEmpty(),
                            vertical};
        const int half = SliderHalfThumb(b);
        if (vertical) {
            const int cellW = track.width / 3, len = track.height;
            // SliderFill does not bound its result; a position outside the range would otherwise
            // give one of the two pieces a negative length.
            const int fill = std::clamp(SliderFill(pos, minimum, maximum, len), 0, len);
            const int x = cw / 2 - cellW / 2, y = half;
            MaskComposite(out, x, y, track, 0, 0, track, 2 * cellW, 0, cellW, fill);
            // Target, source and mask all move on by fill, so the second piece continues the
            // first: with length 100 and fill 30 it covers rows 30 to 99.
            MaskComposite(out, x, y + fill, track, cellW, fill, track, 2 * cellW, fill, cellW,
                          len - fill);
        } else {
            const int rowH = track.height / 3, len = track.width;
            const int fill = std::clamp(SliderFill(pos, minimum, maximum, len), 0, len);
            const int x = half, y = ch / 2 - rowH / 2;
            MaskComposite(out, x, y, track, 0, 0, track, 0, 2 * rowH, fill, rowH);
            MaskComposite(out, x + fill, y, track, fill, rowH, track, fill, 2 * rowH, len - fill,
                          rowH);
        }
    }
    if (!thumb.IsEmpty()) {
        const int fw = thumb.width / 3, th = thumb.height;
        const int maskX = (2 * thumb.width) / 3;
        const int frameX = enabled ? 0 : fw;
        int x, y;
        if (vertical) {
            x = cw / 2 - fw / 2;
            // The thumb is not shifted by half as the track is: the offset is its leading edge,
            // which puts its middle about where the fill ends.
            y = SliderThumbOffset(pos, minimum, maximum, track.height, th);
        } else {
            x = SliderThumbOffset(pos, minimum, maximum, track.width, fw);
            y = ch / 2 - th / 2;
        }
        MaskComposite(out, x, y, thumb, frameX, 0, thumb, maskX, 0, fw, th);
    }
    return out;
}

PixelBuffer ComposeButton(const PixelBuffer& bitmap, int frame, const std::vector<SkinRect>& shape,
                          const PixelBuffer& background)
{
    const int fw = bitmap.width / 3;
    PixelBuffer out = background.Crop(0, 0, fw, bitmap.height);
    // The shape counts from a frame's left edge, so the frame's start is added to the source only.
    for (const SkinRect& r : shape)
        out.Blit(bitmap, frame * fw + r.left, r.top, r.Width(), r.Height(), r.left, r.top);
    return out;
}
