/*
 * Does the arithmetic of the playing clock: the time shown, the position slider and the one-second
 * tick. The slider counts in thousandths of the track, and DragSeconds turns such a position back
 * into seconds. A length below 1 counts as unknown in the tick, the slider and ShownSeconds. No
 * state is kept here; the caller carries elapsed and pollCounter from one ClockTick to the next.
 */
#include "skin/TransportClock.h"

#include <climits>
#include <cstdint>

namespace {

int PinToInt(std::int64_t v)
{
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

// Truncates toward zero; values outside the int range (and NaN) would be undefined behaviour.
int TruncateFloat(float f)
{
    if (!(f == f))
        return 0;
    // As a float this constant is rounded up to 2147483648, so whatever passes the test fits an
    // int.
    if (f >= 2147483647.0f)
        return INT_MAX;
    if (f <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(f);
}

} // namespace

int TimeDisplayValue(int seconds)
{
    const std::int64_t d = seconds;
    // 125 seconds give 205, shown as 2:05; -65 gives -105, as both parts keep the sign.
    return PinToInt((d / 60) * 100 + d % 60);
}

int ShownSeconds(int elapsed, int length, bool remaining)
{
    if (remaining && length >= 1)
        return PinToInt(std::int64_t(length) - elapsed);
    return elapsed;
}

int TrackSliderPosition(int elapsed, int length)
{
    if (length < 1)
        return 0;
    return TruncateFloat(static_cast<float>(elapsed) / static_cast<float>(length) * 1000.0f);
}

int DragSeconds(int length, int position)
{
    // The slider reports its position as an unsigned value.
    const float pos = static_cast<float>(static_cast<unsigned>(position));
    return TruncateFloat(static_cast<float>(length) * pos * 0.001f);
}

TickResult ClockTick(const TickInput& in)
{
    TickResult out;
    out.elapsed = in.elapsed == INT_MAX ? INT_MAX : in.elapsed + 1;
    out.pollCounter = in.pollCounter;
    if (!in.autoRefresh && in.length < 1) {
        ++out.pollCounter;
        if (out.pollCounter >= kRefreshPollTicks) {
            out.pollCounter = 0;
            ++out.refreshPosts;
        }
    }
    // The comparison is strict, so a track of 180 seconds still reaches 180 and goes back to 0 on
    // the next tick. A tick that also completes a poll round above can add two posts.
    if ((out.elapsed > in.length && in.length >= 1) || out.elapsed >= kClockWrapSeconds) {
        out.elapsed = 0;
        if (!in.autoRefresh)
            ++out.refreshPosts;
    }
    return out;
}

int DragShownSeconds(int dragSeconds, int length, bool remaining)
{
    return remaining ? PinToInt(std::int64_t(length) - dragSeconds) : dragSeconds;
}
