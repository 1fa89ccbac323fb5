#include "views/LibraryIcons.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/imaglist.h>

namespace {
constexpr int kSize = 14;

wxBitmap Draw(int kind)
{
    wxBitmap bitmap(kSize, kSize);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    switch (kind) {
    case 0: // artist: a blue ball with a highlight
        dc.SetPen(wxPen(wxColour(0, 0, 128)));
        dc.SetBrush(wxBrush(wxColour(40, 90, 220)));
        dc.DrawCircle(7, 7, 6);
        dc.SetPen(*wxWHITE_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawCircle(5, 5, 1);
        break;
    case 1: // album: a disc with its hole
        dc.SetPen(wxPen(wxColour(90, 90, 90)));
        dc.SetBrush(wxBrush(wxColour(200, 200, 210)));
        dc.DrawCircle(7, 7, 6);
        dc.SetBrush(wxBrush(wxColour(150, 170, 230)));
        dc.DrawCircle(7, 7, 3);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawCircle(7, 7, 1);
        break;
    default: { // track: an amber note, seen on light and dark lists alike
        const wxColour amber(235, 170, 30);
        dc.SetPen(wxPen(wxColour(90, 60, 0)));
        dc.SetBrush(wxBrush(amber));
        dc.DrawEllipse(1, 8, 7, 5);
        dc.SetPen(wxPen(amber, 2));
        dc.DrawLine(7, 2, 7, 10);
        dc.DrawLine(7, 2, 12, 5);
        break;
    }
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}
} // namespace

std::unique_ptr<wxImageList> CreateLibraryIcons(int zoom)
{
    // White is see-through, so the icons sit on the tree's skin colour.
    zoom = std::clamp(zoom, 1, 3);
    auto icons = std::make_unique<wxImageList>(kSize * zoom, kSize * zoom, true, 3);
    for (int kind = 0; kind < 3; ++kind) {
        wxBitmap icon = Draw(kind);
        if (zoom > 1)
            icon = wxBitmap(icon.ConvertToImage().Scale(kSize * zoom, kSize * zoom, wxIMAGE_QUALITY_NEAREST));
        icons->Add(icon, *wxWHITE);
    }
    return icons;
}
