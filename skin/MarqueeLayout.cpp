/*
 * Computes the marquee's length suffix, wrapped offset and number of copies.
 */
#include "skin/MarqueeLayout.h"

wxString MarqueeTimeSuffix(int seconds)
{
    if (seconds < 0)
        return wxString(' ', 11);
    return wxString::Format("   [%d:%.2d]    ", seconds / 60, seconds % 60);
}

int MarqueeWrap(int offset, int textWidth)
{
    if (textWidth > 0 && offset <= -textWidth)
        return 0;
    return offset;
}

int MarqueeCopies(int clientWidth, int textWidth)
{
    if (textWidth <= 0)
        return 1;
    // One extra copy makes up for the division's remainder, the other for what has scrolled out on
    // the left.
    return clientWidth / textWidth + 2;
}
