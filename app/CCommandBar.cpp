/*
 * Paints a row of flat buttons and links them to the command handlers of a target. A mouse release
 * on a CBarButton runs its callback, which ends in Tap or, for the menu button, in PopupOptions;
 * Tap sends the button's current command to the target as a wxEVT_MENU event. State flows the
 * other way on idle, when UpdateButtons asks the target about each shown button and copies the
 * answer. Positions count from 1 in the methods but index m_buttons and BUTTONS from 0, so
 * position 3 is element 2.
 */
#include "app/CCommandBar.h"

#include "app/CommandBarImages.h"
#include "base/CommandIds.h"

#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>
#include <functional>

// The order matters: entry i describes the button at position i + 1, which also shows image i of
// the strip. Command and check style are only starting values that the constructor copies, while
// the tips are read from here each time.
const std::array<CommandBarButtonInfo, CCommandBar::BUTTON_COUNT> CCommandBar::BUTTONS = {{
    {ID_PLAYLIST_TOGGLE, "Playlist Toggle", false},
    {ID_SHOW_MEDIA_LIBRARY, "Show/Hide Media Library", true},
    {ID_SHOW_PLAYLISTS, "Show/Hide Playlists", true},
    {ID_ZONES, "Display Zones Dialog", false},
    {ID_DEAD_BTN, "Dead Btn", false},
    {ID_SAVE_THIS_LIST, "Save this list", false},
    {ID_LOAD_INTO_PLAYLIST, "Load into Playlist", false},
    {ID_ADD_TO_PLAYLIST, "Add to Playlist", false},
    {ID_TOGGLE_PLAYLIST_TOOLS, "Toggle Playlist Tools", false},
}};

// `percent` of the way from `a` to `b`.
wxColour BarMix(const wxColour& a, const wxColour& b, int percent)
{
    // Whole-number arithmetic that drops the fraction: from 255 to 0 at 12 percent gives 255 +
    // (-3060 / 100) = 225. With a percentage from 0 to 100 the result lies between x and y, so it
    // fits the cast.
    const auto mix = [percent](int x, int y) { return static_cast<unsigned char>(x + (y - x) * percent / 100); };
    return wxColour(mix(a.Red(), b.Red()), mix(a.Green(), b.Green()), mix(a.Blue(), b.Blue()));
}

// One flat button of the bar: an image or a label, drawn raised while the pen is over it,
// sunken while pressed or checked, greyed while disabled.
class CBarButton : public wxWindow
{
public:
    CBarButton(wxWindow* parent, const wxSize& size, std::function<void()> onTap)
        : wxWindow(parent, wxID_ANY, wxDefaultPosition, size, wxBORDER_NONE), m_onTap(std::move(onTap))
    {
        // wxAutoBufferedPaintDC needs this style; nothing is erased beforehand, so OnPaint has to
        // fill the whole client area.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        SetMinSize(size);
        Bind(wxEVT_PAINT, &CBarButton::OnPaint, this);
        // The capture brings the release here even when the pointer has left the button; without
        // it the button could stay drawn as pressed.
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { m_bPressed = true; CaptureMouse(); Refresh(); });
        // A tap needs a press that began on this button and a release inside it, so sliding off
        // cancels it. The callback comes last because it may open a menu or run a lengthy command,
        // and by then the capture and the pressed state are gone.
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
            const bool inside = wxRect(GetClientSize()).Contains(e.GetPosition());
            const bool wasPressed = m_bPressed;
            m_bPressed = false;
            if (HasCapture())
                ReleaseMouse();
            Refresh();
            if (wasPressed && inside && IsEnabled())
                m_onTap();
        });
        // wxWidgets expects a window that captures the mouse to handle this event; the press is
        // dropped without a tap.
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_bPressed = false; Refresh(); });
        Bind(wxEVT_ENTER_WINDOW, [this](wxMouseEvent&) { m_bHover = true; Refresh(); });
        Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent&) { m_bHover = false; Refresh(); });
    }

    void SetImage(const wxBitmap& image) { m_image = image; Refresh(); }
    void SetColours(const wxColour& face, const wxColour& text)
    {
        m_face = face;
        m_text = text;
        Refresh();
    }
    void SetText(const wxString& text) { m_strText = text; Refresh(); }
    void SetChecked(bool checked)
    {
        // UpdateButtons can call this on every idle event, so an unchanged state must not cause a
        // repaint.
        if (m_bChecked != checked) {
            m_bChecked = checked;
            Refresh();
        }
    }
    bool IsChecked() const { return m_bChecked; }
    void Tap() { if (IsEnabled()) m_onTap(); }

    int command = 0;
    bool check = false;
    bool shown = true;

private:
    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(this);
        const wxSize size = GetClientSize();
        const wxColour face = m_face.IsOk() ? m_face : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        const wxColour text = m_text.IsOk() ? m_text : *wxBLACK;
        dc.SetBackground(wxBrush(m_bChecked ? face.ChangeLightness(115) : face));
        dc.Clear();
        const bool sunken = m_bPressed || m_bChecked;
        if (sunken || (m_bHover && IsEnabled())) {
            const wxColour light = face.ChangeLightness(160), dark = face.ChangeLightness(60);
            // Light top and left edges look raised, and swapping the pens looks sunken. DrawLine
            // leaves out its end point, so each corner is painted by the line that starts there.
            dc.SetPen(wxPen(sunken ? dark : light));
            dc.DrawLine(0, size.y - 1, 0, 0);
            dc.DrawLine(0, 0, size.x - 1, 0);
            dc.SetPen(wxPen(sunken ? light : dark));
            dc.DrawLine(size.x - 1, 0, size.x - 1, size.y - 1);
            dc.DrawLine(size.x - 1, size.y - 1, 0, size.y - 1);
        }
        const int shift = sunken ? 1 : 0;
        if (m_image.IsOk()) {
            const wxBitmap image = IsEnabled() ? m_image : m_image.ConvertToDisabled();
            dc.DrawBitmap(image, (size.x - image.GetWidth()) / 2 + shift,
                          (size.y - image.GetHeight()) / 2 + shift, true);
        } else if (!m_strText.empty()) {
            dc.SetFont(GetFont());
            dc.SetTextForeground(IsEnabled() ? text : BarMix(face, text, 45));
            const wxSize extent = dc.GetTextExtent(m_strText);
            dc.DrawText(m_strText, (size.x - extent.x) / 2 + shift, (size.y - extent.y) / 2 + shift);
        }
    }

    std::function<void()> m_onTap;
    wxColour m_face, m_text; // the skin's; invalid: the system's
    wxBitmap m_image;
    wxString m_strText;
    bool m_bChecked = false;
    bool m_bPressed = false;
    bool m_bHover = false;
};

CCommandBar::CCommandBar(wxWindow* parent, wxMenu* menu, wxEvtHandler* target)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(-1, HEIGHT), wxBORDER_NONE),
      m_pMenu(menu), m_pTarget(target), m_images(CreateCommandBarImages())
{
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    SetMinSize(wxSize(-1, HEIGHT));

    m_pMenuButton = new CBarButton(this, wxSize(MENU_BUTTON_WIDTH, BUTTON_HEIGHT), [this] { PopupOptions(); });
    m_pMenuButton->SetText(MENU_TITLE);
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        const int position = i + 1;
        // The callback keeps the position and not the command, so a tap after SetButtonCommand
        // sends the new command.
        auto* button = new CBarButton(this, wxSize(BUTTON_WIDTH, BUTTON_HEIGHT), [this, position] { Tap(position); });
        button->command = BUTTONS[i].command;
        button->check = BUTTONS[i].check;
        m_buttons[i] = button;
    }
    ApplyImages();
    Bind(wxEVT_IDLE, &CCommandBar::OnIdle, this);
    Bind(wxEVT_SIZE, &CCommandBar::OnSize, this);
    DoLayout();
}

CCommandBar::~CCommandBar()
{
    // PopupMenu does not take ownership of the menu it shows, so it is deleted here; the buttons
    // are child windows, which wxWidgets destroys.
    delete m_pMenu;
}

int CCommandBar::GetButtonCommand(int position) const
{
    return position >= 1 && position <= BUTTON_COUNT ? m_buttons[position - 1]->command : 0;
}

int CCommandBar::PositionOf(int command) const
{
    for (int i = 0; i < BUTTON_COUNT; ++i)
        if (m_buttons[i]->command == command)
            return i + 1;
    return 0;
}

void CCommandBar::SetButtonCommand(int position, int command, bool checked)
{
    if (position < 1 || position > BUTTON_COUNT)
        return;
    // Image, tip, check style and visibility stay as they were. The enabled state holds only until
    // UpdateButtons next asks the target about the new command.
    CBarButton* button = m_buttons[position - 1];
    button->command = command;
    button->Enable();
    button->SetChecked(checked);
}

void CCommandBar::SetCheckStyle(int position, bool check)
{
    if (position >= 1 && position <= BUTTON_COUNT)
        m_buttons[position - 1]->check = check;
}

bool CCommandBar::IsCheckStyle(int position) const
{
    return position >= 1 && position <= BUTTON_COUNT && m_buttons[position - 1]->check;
}

void CCommandBar::ShowButton(int command, bool show)
{
    // Matches the command carried now, so after SetButtonCommand the former number no longer finds
    // the button.
    for (CBarButton* button : m_buttons)
        if (button->command == command)
            button->shown = show;
    DoLayout();
}

bool CCommandBar::IsButtonShown(int command) const
{
    const int position = PositionOf(command);
    return position && m_buttons[position - 1]->shown;
}

bool CCommandBar::IsButtonChecked(int position) const
{
    return position >= 1 && position <= BUTTON_COUNT && m_buttons[position - 1]->IsChecked();
}

bool CCommandBar::IsButtonEnabled(int position) const
{
    return position >= 1 && position <= BUTTON_COUNT && m_buttons[position - 1]->IsEnabled();
}

void CCommandBar::SetButtonChecked(int position, bool checked)
{
    if (position >= 1 && position <= BUTTON_COUNT)
        m_buttons[position - 1]->SetChecked(checked);
}

wxString CCommandBar::GetToolTipText(int position) const
{
    if (position == 0)
        return MENU_TIP;
    return position >= 1 && position <= BUTTON_COUNT ? wxString(BUTTONS[position - 1].tip) : wxString();
}

void CCommandBar::EnableToolTips(bool enable)
{
    m_pMenuButton->SetToolTip(enable ? wxString(MENU_TIP) : wxString());
    for (int i = 0; i < BUTTON_COUNT; ++i)
        m_buttons[i]->SetToolTip(enable ? wxString(BUTTONS[i].tip) : wxString());
}

void CCommandBar::UpdateButtons()
{
    if (!m_pTarget)
        return;
    for (CBarButton* button : m_buttons) {
        if (!button->shown)
            continue;
        wxUpdateUIEvent event(button->command);
        event.SetEventObject(this);
        m_pTarget->ProcessEvent(event);
        // A command the target says nothing about is enabled, whereas its check mark is left
        // alone, so a state set through SetButtonChecked survives.
        button->Enable(!event.GetSetEnabled() || event.GetEnabled());
        if (event.GetSetChecked())
            button->SetChecked(event.GetChecked());
    }
}

void CCommandBar::Tap(int position)
{
    if (position == 0) {
        PopupOptions();
        return;
    }
    if (position < 1 || position > BUTTON_COUNT)
        return;
    CBarButton* button = m_buttons[position - 1];
    if (!button->shown || !button->IsEnabled())
        return;
    if (button->check)
        button->SetChecked(!button->IsChecked()); // a check button flips before its command runs
    wxCommandEvent event(wxEVT_MENU, button->command);
    event.SetEventObject(this);
    if (m_pTarget)
        m_pTarget->ProcessEvent(event);
}

void CCommandBar::OnIdle(wxIdleEvent& event)
{
    UpdateButtons();
    event.Skip();
}

void CCommandBar::OnSize(wxSizeEvent& event)
{
    DoLayout();
    event.Skip();
}

// At zoom 1 the menu button is 56 wide, so the first button starts at x = 56 and the second at 79;
// with the first hidden, the second moves up to 56.
void CCommandBar::DoLayout()
{
    const int z = m_nZoom;
    const int top = (HEIGHT - BUTTON_HEIGHT) / 2 * z;
    int x = 0;
    m_pMenuButton->SetSize(x, top, MENU_BUTTON_WIDTH * z, BUTTON_HEIGHT * z);
    x += MENU_BUTTON_WIDTH * z;
    for (CBarButton* button : m_buttons) {
        button->Show(button->shown);
        if (!button->shown)
            continue;
        button->SetSize(x, top, BUTTON_WIDTH * z, BUTTON_HEIGHT * z);
        x += BUTTON_WIDTH * z;
    }
}

void CCommandBar::ApplyImages()
{
    // Scaling starts from the unscaled strip each time, so repeated zoom changes do not add up.
    const wxImage strip = m_images.ConvertToImage();
    for (int i = 0; i < BUTTON_COUNT; ++i) {
        wxImage image = strip.GetSubImage(wxRect(i * COMMAND_BAR_IMAGE_SIZE, 0, COMMAND_BAR_IMAGE_SIZE,
                                                 COMMAND_BAR_IMAGE_SIZE));
        if (m_nZoom > 1)
            image.Rescale(image.GetWidth() * m_nZoom, image.GetHeight() * m_nZoom, wxIMAGE_QUALITY_NEAREST);
        m_buttons[i]->SetImage(wxBitmap(image));
    }
}

void CCommandBar::SetZoom(int zoom)
{
    zoom = std::clamp(zoom, 1, 3);
    if (zoom == m_nZoom)
        return;
    m_nZoom = zoom;
    SetMinSize(wxSize(-1, HEIGHT * zoom));
    // Taken from the system and not from the button, whose font may already be enlarged: 9 points
    // becomes 27 at zoom 3, whatever the zoom was before.
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    if (font.IsOk()) {
        font.SetFractionalPointSize(font.GetFractionalPointSize() * zoom);
        m_pMenuButton->SetFont(font);
    }
    ApplyImages();
    DoLayout();
    Refresh();
}

void CCommandBar::PopupOptions()
{
    if (!m_pMenu)
        return;
    // The menu pops up on the target, so a target that is no window gets no menu.
    auto* window = dynamic_cast<wxWindow*>(m_pTarget);
    if (!window)
        return;
    m_pMenu->UpdateUI(m_pTarget);
    // PopupMenu expects client coordinates of the window it is called on, hence the detour through
    // screen coordinates.
    const wxPoint at = window->ScreenToClient(m_pMenuButton->ClientToScreen(wxPoint(0, 0)));
    window->PopupMenu(m_pMenu, at);
}

void CCommandBar::SetColours(const wxColour& back, const wxColour& text)
{
    // A shade apart from the lists above it, so that the bar reads as a bar.
    const wxColour face = back.IsOk() && text.IsOk() ? BarMix(back, text, 12) : wxColour();
    SetBackgroundColour(face.IsOk() ? face : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    // An invalid face is passed on as it is; OnPaint then picks the system colour.
    m_pMenuButton->SetColours(face, text);
    for (CBarButton* button : m_buttons)
        button->SetColours(face, text);
    Refresh();
}
