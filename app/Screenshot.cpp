#include "app/Screenshot.h"

#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/window.h>

bool SaveWindowScreenshot(wxWindow* window, const wxString& file)
{
    if (!window)
        return false;
    const wxSize size = window->GetClientSize();
    const wxPoint origin = window->ClientToScreen(wxPoint(0, 0));
    // At a display scale above 1 the bitmap takes the screen's own pixels, not a copy shrunk to
    // the window's logical size.
    wxBitmap bitmap;
    bitmap.CreateScaled(size.x, size.y, 24, window->GetContentScaleFactor());
    {
        wxScreenDC screen;
        wxMemoryDC memory(bitmap);
        if (!memory.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y))
            return false;
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    return bitmap.ConvertToImage().SaveFile(file, wxBITMAP_TYPE_PNG);
}
