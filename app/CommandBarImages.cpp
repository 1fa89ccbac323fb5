/*
 * Paints nine 16 x 16 button images side by side into one bitmap and masks the background out.
 * Each painter draws in coordinates 0 to 15, and the strip function moves the device origin so
 * that they land in the right cell. The painters share the caller's DC and its black pen, but each
 * sets its own brush, so none depends on what the one before left behind.
 */
#include "app/CommandBarImages.h"

#include <wx/dcmemory.h>
#include <wx/graphics.h>

namespace {

// Stands for transparent, so no painter may use it: such pixels would vanish with the background.
const wxColour kMaskColour(255, 0, 255);

void UpDownArrows(wxDC& dc)
{
    dc.SetBrush(*wxBLACK_BRUSH);
    const wxPoint up[] = {{7, 1}, {2, 6}, {12, 6}};
    const wxPoint down[] = {{7, 14}, {2, 9}, {12, 9}};
    dc.DrawPolygon(3, up);
    dc.DrawPolygon(3, down);
}

void Notes(wxDC& dc)
{
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawEllipse(1, 10, 5, 4);
    dc.DrawEllipse(9, 9, 5, 4);
    dc.DrawRectangle(5, 2, 1, 10);
    dc.DrawRectangle(13, 1, 1, 10);
    dc.DrawRectangle(5, 1, 9, 2);
}

void Page(wxDC& dc)
{
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(2, 0, 12, 16);
    for (int y = 3; y < 14; y += 2)
        dc.DrawLine(4, y, 12, y);
}

void Blocks(wxDC& dc)
{
    const wxColour colours[] = {*wxRED, wxColour(0, 160, 0), *wxBLUE, wxColour(230, 200, 0)};
    // i % 2 gives the column and i / 2 the row, so the last block (i = 3) starts at (8, 8).
    for (int i = 0; i < 4; ++i) {
        dc.SetBrush(wxBrush(colours[i]));
        dc.DrawRectangle(1 + (i % 2) * 7, 1 + (i / 2) * 7, 7, 7);
    }
}

void Diskette(wxDC& dc)
{
    dc.SetBrush(wxBrush(wxColour(0, 0, 128)));
    dc.DrawRectangle(1, 1, 14, 14);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(4, 1, 8, 5);
    dc.SetBrush(wxBrush(wxColour(192, 192, 192)));
    dc.DrawRectangle(4, 9, 8, 6);
}

void ThumbUp(wxDC& dc)
{
    dc.SetBrush(wxBrush(wxColour(240, 200, 150)));
    const wxPoint hand[] = {{5, 7}, {8, 1}, {10, 2}, {9, 6}, {14, 6}, {14, 14}, {5, 14}};
    dc.DrawPolygon(7, hand);
    dc.SetBrush(wxBrush(wxColour(0, 0, 160)));
    dc.DrawRectangle(1, 7, 4, 8);
}

void Plus(wxDC& dc)
{
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(6, 2, 4, 12);
    dc.DrawRectangle(2, 6, 12, 4);
}

void OppositeArrows(wxDC& dc)
{
    dc.SetBrush(*wxBLACK_BRUSH);
    const wxPoint left[] = {{0, 4}, {5, 0}, {5, 8}};
    const wxPoint right[] = {{15, 11}, {10, 7}, {10, 15}};
    dc.DrawPolygon(3, left);
    dc.DrawRectangle(5, 3, 8, 2);
    dc.DrawPolygon(3, right);
    dc.DrawRectangle(3, 10, 8, 2);
}

} // namespace

wxBitmap CreateCommandBarImages()
{
    wxBitmap strip(COMMAND_BAR_IMAGE_SIZE * COMMAND_BAR_IMAGE_COUNT, COMMAND_BAR_IMAGE_SIZE, 24);
    {
        wxMemoryDC dc(strip);
        dc.SetBackground(wxBrush(kMaskColour));
        dc.Clear();
        // Hard edges: a blended edge pixel would escape the mask.
        if (wxGraphicsContext* gc = dc.GetGraphicsContext())
            gc->SetAntialiasMode(wxANTIALIAS_NONE);
        dc.SetPen(*wxBLACK_PEN);
        // The nullptr keeps position 4 empty. The loop indexes this table up to
        // COMMAND_BAR_IMAGE_COUNT, so both must change together.
        void (*const painters[])(wxDC&) = {UpDownArrows, Notes, Page, Blocks, nullptr,
                                           Diskette, ThumbUp, Plus, OppositeArrows};
        for (int i = 0; i < COMMAND_BAR_IMAGE_COUNT; ++i) {
            if (!painters[i])
                continue;
            dc.SetDeviceOrigin(i * COMMAND_BAR_IMAGE_SIZE, 0);
            painters[i](dc);
        }
    }
    // Done after the inner block, since the DC must release the bitmap before the mask is built
    // from it. The bitmap then owns the wxMask.
    strip.SetMask(new wxMask(strip, kMaskColour));
    return strip;
}
