// The transport view's clock decisions: what the time display shows, where the position slider
// stands, what a one-second tick changes and where a drag of the position slider points.
// Plain functions over plain values, so that the view only applies their results.
#pragma once

// The time display's value for d seconds: minutes * 100 + seconds, truncating toward zero
// (so -65 gives -105). Kept within the int range for any input.
int TimeDisplayValue(int seconds);

// The seconds the time display shows: length - elapsed in remaining-time mode when a length is
// known (at least 1), the elapsed seconds otherwise.
int ShownSeconds(int elapsed, int length, bool remaining);

// The position slider's value for the elapsed seconds of a track `length` seconds long
// (length >= 1): (int)(elapsed / length * 1000) in single precision. Values beyond the int
// range are pinned to it; the slider clamps to 0..1000 itself.
int TrackSliderPosition(int elapsed, int length);

// The seconds under the thumb while the position slider is dragged:
// (int)(length * position * 0.001) in single precision, pinned to the int range.
int DragSeconds(int length, int position);

// What one tick of the play clock does.
struct TickInput
{
    int elapsed = 0;
    int length = 0;
    int pollCounter = 0;
    bool autoRefresh = false;
};

struct TickResult
{
    int elapsed = 0;
    int pollCounter = 0;
    int refreshPosts = 0; // Refresh commands to post to the main frame (0, 1 or 2)
};

// Advances the elapsed time by one second. Without automatic refresh and without a length,
// every fifth tick asks for fresh state; passing the end of a known length, or 6000 seconds,
// restarts the elapsed time at 0 and (without automatic refresh) asks as well.
TickResult ClockTick(const TickInput& in);

// Elapsed seconds after which the clock restarts at 0 when no news came: 100 minutes.
inline constexpr int kClockWrapSeconds = 6000;
// Ticks between two refresh requests while no length is known.
inline constexpr int kRefreshPollTicks = 5;

// The seconds the time display shows for a drag to `dragSeconds`: length - dragSeconds in
// remaining-time mode (whatever the length), dragSeconds otherwise.
int DragShownSeconds(int dragSeconds, int length, bool remaining);
