/*
 * Reads one pixel of the root window over its own X connection, returning an invalid colour on
 * failure.
 */
#include "tests/support/ScreenPixel.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

wxColour ScreenPixel(const wxPoint& at)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return wxColour();
    wxColour colour;
    if (XImage* image = XGetImage(display, DefaultRootWindow(display), at.x, at.y, 1, 1, AllPlanes, ZPixmap)) {
        const unsigned long p = XGetPixel(image, 0, 0);
        // Eight bits per channel: 0x336699 gives 0x33, 0x66, 0x99.
        colour.Set((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return colour;
}
