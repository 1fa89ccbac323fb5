/*
 * Turns presses on four child buttons into menu commands that the neighbouring list pane handles
 * at once, except Ctrl, which flips a latch held by the host. Button events, menu events with the
 * same ids and the held message all end in SendToList or in that latch. ApplySkin sets zoom and
 * bitmaps first and then lays out, because the layout reads both back from the buttons. Painting
 * also brings the Ctrl button in line with the host, so a latch changed elsewhere shows at the
 * next repaint.
 */
#include "views/CToolBarForm.h"

#include "base/CommandIds.h"
#include "link/WindowMessage.h"
#include "skin/CSkinnedButton.h"
#include "skin/SkinMessages.h"
#include "skin/SkinNames.h"
#include "skin/ViewSkin.h"
#include "views/ListDecisions.h"
#include "views/ListLook.h"

#include <wx/dcclient.h>
#include <wx/settings.h>

namespace {
// The list's pane in the splitter: row 0, column 1.
constexpr int kListPaneId = AFX_IDW_PANE_FIRST + 1;
// In skin pixels: the width given to each button that has a bitmap, whatever the bitmap's own
// width.
constexpr int kButtonWidth = 16;
} // namespace

CToolBarForm::CToolBarForm(wxWindow* parent, const wxSize& size, std::unique_ptr<IListHost> host)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, size, wxBORDER_NONE | wxFULL_REPAINT_ON_RESIZE),
      m_pHost(std::move(host))
{
    // Leaves the background to OnPaint, which clears the whole strip itself; no separate erase
    // comes before it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The buttons are children of this window, which destroys them; the pointers here do not own
    // them.
    m_pUp = new CSkinnedButton(this, ToolBarIds::Up);
    m_pDown = new CSkinnedButton(this, ToolBarIds::Down);
    m_pCtrl = new CSkinnedButton(this, ToolBarIds::Ctrl);
    m_pRemove = new CSkinnedButton(this, ToolBarIds::Remove);
    m_pUp->SetToolTip("Move Selected Items Up in the List");
    m_pDown->SetToolTip("Move Selected Items Down in the List");
    m_pCtrl->SetToolTip("Select Several Items (Ctrl)");
    m_pRemove->SetToolTip("Remove Item from PlayList (hold: Select All)");
    Bind(wxEVT_PAINT, &CToolBarForm::OnPaint, this);
    Bind(wxEVT_SIZE, &CToolBarForm::OnSize, this);
    Bind(wxEVT_BUTTON, &CToolBarForm::OnButton, this);
    Bind(wxEVT_MENU, &CToolBarForm::OnMenu, this);
    Bind(ZEVT_WINDOW_MESSAGE, &CToolBarForm::OnWindowMessage, this);
    // Needs all four buttons, so it comes after their creation.
    ApplySkin();
    m_pRemove->m_nFlags = CSkinnedButton::kHoldCapable;
    m_pCtrl->m_nFlags = CSkinnedButton::kSticky;
}

CToolBarForm::~CToolBarForm() = default;

// Ids other than the four give null, so a caller with an unchecked id must test the result.
CSkinnedButton* CToolBarForm::GetButton(int id) const
{
    switch (id) {
    case ToolBarIds::Up: return m_pUp;
    case ToolBarIds::Down: return m_pDown;
    case ToolBarIds::Ctrl: return m_pCtrl;
    case ToolBarIds::Remove: return m_pRemove;
    default: return nullptr;
    }
}

void CToolBarForm::SetUseSkin(bool use)
{
    m_bUseSkin = use;
    ApplySkin();
}

void CToolBarForm::ApplySkin()
{
    // May be null while no skin is loaded; it is handed to the lookups as it is.
    const CSkinFile* skin = m_pHost->GetSkin();
    // The form beside the current playlist takes the list's skin colour, the one beside the
    // editor the system's button face.
    m_background = m_bUseSkin ? FindListColours(skin, SkinNames::PlaylistBackground).back
                              : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    SetBackgroundColour(m_background);
    const std::array<std::pair<CSkinnedButton*, const char*>, 4> buttons{{
        {m_pUp, SkinNames::UpButton},
        {m_pDown, SkinNames::DownButton},
        {m_pCtrl, SkinNames::ControlButton},
        {m_pRemove, SkinNames::RemoveButton},
    }};
    // Must come before LayoutButtons, which takes its zoom from the Up button; the bitmaps must be
    // set before it too, as they give the button heights.
    SetZoomOfControls(*this, m_pHost->GetZoom());
    for (const auto& [button, name] : buttons)
        button->SetSkin(ViewBitmapPath(skin, FindViewElement(skin, name).file), 0, 0);
    LayoutButtons();
    Refresh();
    Update();
}

void CToolBarForm::LayoutButtons()
{
    if (!m_pUp || !m_pDown || !m_pCtrl || !m_pRemove)
        return;
    // Laid out in skin pixels, like the buttons themselves.
    const int zoom = m_pUp->GetZoom();
    const wxSize client = GetClientSize();
    const int hUp = m_pUp->GetSkinSize().y, hCtrl = m_pCtrl->GetSkinSize().y;
    const int hRemove = m_pRemove->GetSkinSize().y, hDown = m_pDown->GetSkinSize().y;
    const ToolBarPlaces p = LayoutToolBar(UnzoomCoordinate(client.x, zoom), UnzoomCoordinate(client.y, zoom),
                                          hUp, hCtrl, hRemove, hDown);
    // A button without a bitmap stays 0 x 0.
    auto place = [&](CSkinnedButton* b, int y, int h) {
        // For x 2, y 5 and height 20 the rectangle runs from 2, 5 to 18, 25. With height 0 the
        // width falls to 0 as well, so a button without a bitmap takes no room.
        b->PlaceInView({p.x, y, p.x + (h > 0 ? kButtonWidth : 0), y + h});
        b->Refresh();
    };
    place(m_pUp, p.yUp, hUp);
    place(m_pCtrl, p.yCtrl, hCtrl);
    place(m_pRemove, p.yRemove, hRemove);
    place(m_pDown, p.yDown, hDown);
}

// Searched anew on each call and not cached, so a pane that was replaced in the splitter is found.
// Only direct children of the parent are looked at.
wxWindow* CToolBarForm::GetList() const
{
    wxWindow* splitter = GetParent();
    if (!splitter)
        return nullptr;
    for (wxWindow* child : splitter->GetChildren())
        if (child != this && child->GetId() == kListPaneId)
            return child;
    return nullptr;
}

void CToolBarForm::SendToList(int command)
{
    wxWindow* list = GetList();
    // Without a list the command is dropped silently.
    if (!list)
        return;
    wxCommandEvent event(wxEVT_MENU, command);
    event.SetEventObject(this);
    // Processed synchronously: the list has carried out the command when this returns.
    list->ProcessWindowEvent(event);
}

void CToolBarForm::PressButton(int id)
{
    switch (id) {
    case ToolBarIds::Up: SendToList(ID_MOVE_UP); break;
    case ToolBarIds::Down: SendToList(ID_MOVE_DOWN); break;
    case ToolBarIds::Remove: SendToList(ID_REMOVE_ITEM); break;
    case ToolBarIds::Ctrl:
        // The latch changes in the host first; SyncCtrlButton then copies it to the button.
        m_pHost->SetCtrlLatched(!m_pHost->IsCtrlLatched());
        SyncCtrlButton();
        break;
    default: break;
    }
}

void CToolBarForm::OnButton(wxCommandEvent& event) { PressButton(event.GetId()); }

void CToolBarForm::OnMenu(wxCommandEvent& event)
{
    // The hardware keys post the Up and Down buttons' commands.
    if (event.GetId() >= ToolBarIds::Up && event.GetId() <= ToolBarIds::Remove)
        PressButton(event.GetId());
    else
        event.Skip();
}

void CToolBarForm::OnWindowMessage(wxThreadEvent& event)
{
    // The event's id tells the kind of message and its int the button. Holds on other buttons are
    // passed on.
    if (event.GetId() == UM_BUTTON_HELD && event.GetInt() == ToolBarIds::Remove)
        SendToList(ID_CLEAR_PLAYMAKER); // both lists select every row
    else
        event.Skip();
}

void CToolBarForm::SyncCtrlButton()
{
    // The latch lives in the frame; the button mirrors it. The soft keyboard releases it.
    if (m_pHost->IsInputPanelVisible()) {
        m_pCtrl->Disable();
        // The latch is released only while the button still shows down, so further repaints with
        // the keyboard up do not call the host again.
        if (m_pCtrl->m_bDown) {
            m_pCtrl->m_bDown = false;
            m_pHost->SetCtrlLatched(false);
        }
    } else {
        m_pCtrl->Enable();
        m_pCtrl->m_bDown = m_pHost->IsCtrlLatched();
    }
    m_pCtrl->Refresh(false);
}

void CToolBarForm::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(m_background));
    dc.Clear();
    SyncCtrlButton();
}

void CToolBarForm::OnSize(wxSizeEvent& event)
{
    // Lets the default size handling run as well as the layout below.
    event.Skip();
    LayoutButtons();
}
