#include "views/ListLook.h"

#include "skin/CSkinFile.h"

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/renderer.h>
#include <wx/settings.h>

#include <map>
#include <wx/window.h>

namespace {
SkinColour ToSkin(const wxColour& c) { return MakeColour(c.Red(), c.Green(), c.Blue()); }
wxColour FromSkin(SkinColour c) { return wxColour(ColourRed(c), ColourGreen(c), ColourBlue(c)); }
} // namespace

ListColours FindListColours(const CSkinFile* skin, const char* element)
{
    // The lookup keeps the fields whose attributes are absent: start from the system's colours.
    SkinElement e;
    e.color_back = ToSkin(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    e.color_txt = ToSkin(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT));
    if (skin)
        skin->FindSkinElement(element, e);
    ListColours colours{FromSkin(e.color_back), FromSkin(e.color_txt), wxColour()};
    SkinColour select = 0;
    colours.select = skin && skin->FindColour(element, "color_sel", select)
                         ? FromSkin(select)
                         : DeriveSelectionColour(colours.back, colours.text);
    return colours;
}

wxColour DeriveSelectionColour(const wxColour& back, const wxColour& text)
{
    // Half way from the background to the text, then no lighter than a mid grey.
    const auto mix = [](int a, int b) { return (a * 45 + b * 55) / 100; };
    int r = mix(back.Red(), text.Red()), g = mix(back.Green(), text.Green()), b = mix(back.Blue(), text.Blue());
    const int luma = (r * 299 + g * 587 + b * 114) / 1000;
    const int most = 110;
    if (luma > most) {
        r = r * most / luma;
        g = g * most / luma;
        b = b * most / luma;
    }
    return wxColour(static_cast<unsigned char>(r), static_cast<unsigned char>(g), static_cast<unsigned char>(b));
}

namespace {
// The toolkit's renderer, with selected rows in the colour their window asks for.
class CSkinSelectionRenderer : public wxDelegateRendererNative
{
public:
    CSkinSelectionRenderer() : wxDelegateRendererNative(wxRendererNative::GetDefault()) {}

    void DrawItemSelectionRect(wxWindow* win, wxDC& dc, const wxRect& rect, int flags) override
    {
        const wxColour colour = (flags & wxCONTROL_SELECTED) ? ColourFor(win) : wxColour();
        if (!colour.IsOk()) {
            wxDelegateRendererNative::DrawItemSelectionRect(win, dc, rect, flags);
            return;
        }
        dc.SetBrush(wxBrush(colour));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(rect);
    }

    static std::map<const wxWindow*, std::function<wxColour()>>& Windows()
    {
        static std::map<const wxWindow*, std::function<wxColour()>> windows;
        return windows;
    }

private:
    // The list's rows are drawn by an inner window: its parent may be the one that asked.
    static wxColour ColourFor(const wxWindow* win)
    {
        for (int up = 0; win && up < 2; ++up, win = win->GetParent()) {
            const auto found = Windows().find(win);
            if (found != Windows().end())
                return found->second();
        }
        return wxColour();
    }
};
} // namespace

void UseSkinSelection(wxWindow& window, std::function<wxColour()> colour)
{
    // Looked at each time: the toolkit drops the renderer it was given when it is cleaned up.
    if (!dynamic_cast<CSkinSelectionRenderer*>(&wxRendererNative::Get()))
        delete wxRendererNative::Set(new CSkinSelectionRenderer);
    auto& windows = CSkinSelectionRenderer::Windows();
    const bool known = windows.count(&window) != 0;
    windows[&window] = std::move(colour);
    if (known)
        return;
    window.Bind(wxEVT_DESTROY, [&window](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == &window)
            CSkinSelectionRenderer::Windows().erase(&window);
        e.Skip();
    });
}

bool ApplyListFont(wxWindow& window, int zoom, const wxFont& base)
{
    // From the default, not the window's font, so that zooming again does not compound.
    wxFont font = base.IsOk() ? base : window.GetDefaultAttributes().font;
    if (!font.IsOk())
        font = window.GetFont();
    if (!font.IsOk())
        return false;
    font.SetStyle(wxFONTSTYLE_NORMAL);
    font.SetUnderlined(false);
    font.SetStrikethrough(false);
    if (zoom > 1)
        font.SetFractionalPointSize(font.GetFractionalPointSize() * zoom);
    const bool changed = window.GetFont() != font;
    window.SetFont(font);
    return changed;
}
