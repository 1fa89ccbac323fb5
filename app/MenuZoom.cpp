/*
 * Scales the popup menus by giving GTK a style rule for the whole screen. ApplyMenuZoom measures
 * the theme's item padding once, has MenuZoomCss build the rule from it and the system font size,
 * and loads the text into a single provider. The last text loaded is kept, so that an unchanged
 * zoom costs no restyling.
 */
#include "app/MenuZoom.h"

#include "skin/SkinZoom.h"

#include <wx/font.h>
#include <wx/settings.h>

#include <gtk/gtk.h>

#include <cstdio>

std::string MenuZoomCss(double points, const MenuPadding& padding, int zoom)
{
    zoom = ClampZoom(zoom);
    if (zoom == 1 || points <= 0)
        return {};
    char text[200];
    // At zoom 2, a 10 pt font and a padding of 4 px become 20.0pt and 8px.
    std::snprintf(text, sizeof text,
                  "menu, menuitem, .menu { font-size: %.1fpt; }\n"
                  "menuitem { padding: %dpx %dpx %dpx %dpx; }\n",
                  points * zoom, padding.top * zoom, padding.right * zoom, padding.bottom * zoom,
                  padding.left * zoom);
    return text;
}

namespace {

std::string& Current()
{
    static std::string css;
    return css;
}

// The theme's padding of a menu item, read before any rule of ours applies.
MenuPadding ThemePadding()
{
    GtkWidget* menu = gtk_menu_new();
    // Our own reference keeps the menu alive through gtk_widget_destroy until the unref below.
    g_object_ref_sink(menu);
    GtkWidget* item = gtk_menu_item_new_with_label("M");
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    GtkStyleContext* style = gtk_widget_get_style_context(item);
    GtkBorder border{};
    gtk_style_context_get_padding(style, gtk_style_context_get_state(style), &border);
    gtk_widget_destroy(menu);
    g_object_unref(menu);
    return {border.top, border.right, border.bottom, border.left};
}

} // namespace

const std::string& CurrentMenuZoomCss() { return Current(); }

void ApplyMenuZoom(int zoom)
{
    GdkScreen* screen = gdk_screen_get_default();
    if (!screen)
        return;
    // Must stay ahead of the provider: measured after a rule was loaded, the padding would already
    // be zoomed and would be multiplied again.
    static const MenuPadding padding = ThemePadding();
    // One provider for the program's life; a new zoom replaces its text.
    static GtkCssProvider* provider = [screen] {
        GtkCssProvider* made = gtk_css_provider_new();
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(made),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        return made;
    }();
    const wxFont base = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    std::string css = MenuZoomCss(base.IsOk() ? base.GetFractionalPointSize() : 0, padding, zoom);
    if (css == Current())
        return;
    // Recorded only after a successful load, so a failed one is tried again on the next call. An
    // empty text is loaded too, which removes the earlier rule on the way back to 1x.
    if (gtk_css_provider_load_from_data(provider, css.c_str(), -1, nullptr))
        Current() = std::move(css);
}
