// The popup menus at the window's zoom: the toolkit draws them itself, outside any window's
// font, so their text size and their items' padding come from a style rule for the screen.
#pragma once

#include <string>

// The padding around a menu item's text in pixels, as the theme gives it at 1x.
struct MenuPadding
{
    int top = 0, right = 0, bottom = 0, left = 0;
};

// The style rule that shows menus at `points` x `zoom` with `padding` x `zoom` around each
// item; empty at 1x (the theme's own look).
std::string MenuZoomCss(double points, const MenuPadding& padding, int zoom);

// Shows every menu of the program at `zoom`, replacing the rule of an earlier zoom.
void ApplyMenuZoom(int zoom);

// The rule ApplyMenuZoom last gave the screen.
const std::string& CurrentMenuZoomCss();
