// Temporary skin folders and bitmaps for the skin tests.
#pragma once

#include "skin/PixelBuffer.h"

#include <wx/string.h>

// A fresh folder under /tmp, removed with everything in it when the object ends.
class TempSkinFolder
{
public:
    TempSkinFolder();
    ~TempSkinFolder();
    const wxString& Path() const { return m_path; }
    // Writes `pixels` as a 24-bit .bmp file named `name`; returns its full path.
    wxString WriteBmp(const wxString& name, const PixelBuffer& pixels) const;
    // Writes raw bytes to a file named `name`.
    void WriteFile(const wxString& name, const std::string& bytes) const;

private:
    wxString m_path;
};

// A three-frame button bitmap w*3 x h: frame 0 `normal`, frame 1 `pressed`, and a mask that is
// white except where inside(x, y) holds (there black).
template <typename Inside>
PixelBuffer ButtonBitmap(int w, int h, SkinColour normal, SkinColour pressed, Inside inside)
{
    PixelBuffer b(3 * w, h, MakeColour(255, 255, 255));
    b.FillRect(0, 0, w, h, normal);
    b.FillRect(w, 0, w, h, pressed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inside(x, y))
                b.Set(2 * w + x, y, 0);
    return b;
}
