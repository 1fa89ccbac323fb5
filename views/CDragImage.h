// CDragImage: the picture that follows the pointer during a drag, in a small borderless window
// of its own above everything (GTK 3 cannot draw on the screen outside a window; child popups
// cannot be shaped, so the picture is shown whole).
#pragma once

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

class wxPopupWindow;
class wxWindow;
class wxTreeCtrl;
class wxTreeItemId;
class wxImageList;

class CDragImage
{
public:
    // `owner`: the window the drag starts in.
    CDragImage(wxWindow* owner, const wxBitmap& picture);
    ~CDragImage();
    CDragImage(const CDragImage&) = delete;
    CDragImage& operator=(const CDragImage&) = delete;

    bool IsOk() const { return m_pWindow != nullptr; }
    void Show(const wxPoint& screenPoint);
    void Move(const wxPoint& screenPoint);
    void Hide();
    bool IsShown() const;

    // The picture of a tree item: its icon and its label.
    static wxBitmap TreeItemPicture(const wxTreeCtrl& tree, const wxTreeItemId& item);
    // A hollow rectangle outline of `width` x `height`.
    static wxBitmap FramePicture(int width, int height);

private:
    wxPopupWindow* m_pWindow = nullptr;
};
