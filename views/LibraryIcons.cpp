#include "views/LibraryIcons.h"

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
    default: // track: a note
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawEllipse(2, 9, 5, 4);
        dc.DrawLine(6, 2, 6, 11);
        dc.DrawLine(6, 2, 11, 4);
        dc.DrawLine(6, 3, 11, 5);
        break;
    }
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}
} // namespace

std::unique_ptr<wxImageList> CreateLibraryIcons()
{
    // White is see-through, so the icons sit on the tree's skin colour.
    auto icons = std::make_unique<wxImageList>(kSize, kSize, true, 3);
    for (int kind = 0; kind < 3; ++kind)
        icons->Add(Draw(kind), *wxWHITE);
    return icons;
}
