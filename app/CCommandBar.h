// CCommandBar: the bar at the bottom of the main frame: the menu "Options" in position 0 and
// nine 23 x 22 buttons. Buttons are addressed by position (1 to 9) or by the command they
// carry; a tap on a button sends its command to the frame. Enable and check states come from
// the frame's update-UI handling while the program is idle; the frame also sets them directly
// when it switches screens.
#pragma once

#include <wx/bitmap.h>
#include <wx/window.h>

#include <array>

class wxMenu;
class CBarButton;

struct CommandBarButtonInfo
{
    int command;     // the command at creation
    const char* tip; // stays with the position when the command changes
    bool check;      // check-style button
};

class CCommandBar : public wxWindow
{
public:
    static constexpr int HEIGHT = 26;
    static constexpr int BUTTON_WIDTH = 23;
    static constexpr int BUTTON_HEIGHT = 22;
    static constexpr int BUTTON_COUNT = 9;
    static const std::array<CommandBarButtonInfo, BUTTON_COUNT> BUTTONS;
    static constexpr char MENU_TIP[] = "New";
    static constexpr char MENU_TITLE[] = "Options";

    // `menu` is owned by the bar; `target` receives the commands (the frame).
    CCommandBar(wxWindow* parent, wxMenu* menu, wxEvtHandler* target);
    ~CCommandBar() override;

    wxMenu* GetOptionsMenu() const { return m_pMenu; }

    // Positions count from 1; 0 means "no such button".
    int GetButtonCommand(int position) const;
    int PositionOf(int command) const;
    // Gives the button at `position` another command, enabled, with the given check state.
    void SetButtonCommand(int position, int command, bool checked);
    void SetCheckStyle(int position, bool check);
    bool IsCheckStyle(int position) const;

    void ShowButton(int command, bool show);
    bool IsButtonShown(int command) const;
    bool IsButtonChecked(int position) const;
    bool IsButtonEnabled(int position) const;
    void SetButtonChecked(int position, bool checked);
    wxString GetToolTipText(int position) const; // position 0 is the menu's

    void EnableToolTips(bool enable);

    // Asks the target for the enable and check state of every shown button's command.
    void UpdateButtons();
    // A tap on the button at `position` (or 0, the menu), as the user makes it.
    void Tap(int position);

    // The sizes above are at zoom 1; the bar, its buttons, their images (nearest neighbour)
    // and the menu's label grow with the zoom.
    void SetZoom(int zoom);
    // The skin's list colours: the bar's face is a shade of `back`, its label `text`. Invalid
    // colours give the system's look back.
    void SetColours(const wxColour& back, const wxColour& text);
    int GetZoom() const { return m_nZoom; }

private:
    void OnIdle(wxIdleEvent& event);
    void OnSize(wxSizeEvent& event);
    void DoLayout();
    void PopupOptions();
    void ApplyImages();

    wxMenu* m_pMenu;
    wxEvtHandler* m_pTarget;
    wxBitmap m_images;
    CBarButton* m_pMenuButton = nullptr;
    int m_nZoom = 1;
    static constexpr int MENU_BUTTON_WIDTH = 56;
    std::array<CBarButton*, BUTTON_COUNT> m_buttons{};
};
