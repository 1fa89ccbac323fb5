/*
 * Shows a bitmap in a borderless popup that is moved along with the pointer, and draws the bitmaps
 * a drag can use. The popup is made once in the constructor; without a valid bitmap or an owner
 * there is none, IsOk() is false and the other calls do nothing. The popup is a child of the
 * owner's top-level window, so this object must be destroyed before that window.
 */
#include "views/CDragImage.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/imaglist.h>
#include <wx/popupwin.h>
#include <wx/treectrl.h>

namespace {
const int kBeside = 12;

class PictureWindow : public wxPopupWindow
{
public:
    PictureWindow(wxWindow* parent, const wxBitmap& picture) : wxPopupWindow(parent, wxBORDER_NONE), m_picture(picture)
    {
        SetSize(picture.GetWidth(), picture.GetHeight());
        // The paint handler covers the whole window with the picture, so the background needs no
        // erasing first, which would flicker on each move.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.DrawBitmap(m_picture, 0, 0);
        });
    }

private:
    wxBitmap m_picture;
};
} // namespace

CDragImage::CDragImage(wxWindow* owner, const wxBitmap& picture)
{
    if (picture.IsOk() && owner)
        m_pWindow = new PictureWindow(wxGetTopLevelParent(owner), picture);
}

CDragImage::~CDragImage()
{
    if (m_pWindow)
        m_pWindow->Destroy();
}

void CDragImage::Show(const wxPoint& p)
{
    if (!m_pWindow)
        return;
    // Placed before it is shown, so it does not flash at its former position.
    Move(p);
    m_pWindow->Show();
}

// For a pointer at (100, 200) and a picture 20 high, the window goes to (112, 190).
void CDragImage::Move(const wxPoint& p)
{
    // The picture's window would take the pointer's events from the window that captured
    // it, so it follows beside the pointer rather than under it: to its right, centred.
    if (m_pWindow)
        m_pWindow->Move(p.x + kBeside, p.y - m_pWindow->GetSize().y / 2);
}

void CDragImage::Hide()
{
    if (m_pWindow)
        m_pWindow->Hide();
}

bool CDragImage::IsShown() const { return m_pWindow && m_pWindow->IsShown(); }

wxBitmap CDragImage::TreeItemPicture(const wxTreeCtrl& tree, const wxTreeItemId& item)
{
    const wxString label = tree.GetItemText(item);
    wxMemoryDC measure;
    measure.SetFont(tree.GetFont());
    // An empty label is measured as a space, so the picture keeps the height of a text line.
    const wxSize text = measure.GetTextExtent(label.empty() ? wxString(" ") : label);
    wxImageList* icons = tree.GetImageList();
    int iconW = 0, iconH = 0;
    if (icons)
        icons->GetSize(0, iconW, iconH);
    // A 16 x 16 icon and a text of 50 x 14 give 70 x 18: two pixels between icon and text, two
    // after the text. The icon then starts at y = 1 and the text at y = 2.
    const int width = iconW + 2 + text.x + 2, height = std::max(iconH, text.y) + 2;
    wxBitmap picture(width, height);
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    if (icons && tree.GetItemImage(item) >= 0)
        icons->Draw(tree.GetItemImage(item), dc, 0, (height - iconH) / 2, wxIMAGELIST_DRAW_TRANSPARENT);
    dc.SetFont(tree.GetFont());
    // Near-white text would vanish with the transparent white.
    dc.SetTextForeground(wxColour(0, 0, 96));
    dc.DrawText(label, iconW + 2, (height - text.y) / 2);
    // A bitmap must leave its memory DC before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return picture;
}

wxBitmap CDragImage::FramePicture(int width, int height)
{
    wxBitmap picture(width, height);
    wxMemoryDC dc(picture);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    // Without a transparent brush the rectangle would be filled rather than hollow.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, width, height);
    dc.SelectObject(wxNullBitmap);
    return picture;
}
