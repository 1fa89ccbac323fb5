// CToolBarForm: the narrow strip of four skinned buttons beside an edit list (the current
// playlist, the playlist editor): Up and Down move the selected rows, Ctrl latches a Ctrl key so
// that taps select several rows, Remove removes the selected rows and, held, selects them all.
// It finds its list as the pane at row 0, column 1 of the splitter it sits in and sends it
// ordinary commands; it holds no list logic.
#pragma once

#include "link/FramePanes.h"
#include "views/IListHost.h"

#include <wx/window.h>

#include <array>
#include <memory>

class CSkinnedButton;
class wxThreadEvent;

namespace ToolBarIds {
inline constexpr int Up = 1048;
inline constexpr int Down = 1049;
inline constexpr int Ctrl = 1050;
inline constexpr int Remove = 1051;
} // namespace ToolBarIds

class CToolBarForm : public wxWindow, public IToolBarPane
{
public:
    CToolBarForm(wxWindow* parent, const wxSize& size, std::unique_ptr<IListHost> host);
    ~CToolBarForm() override;

    // IToolBarPane
    void SetUseSkin(bool use) override;
    void LayoutButtons() override;
    void ApplySkin() override;

    // A button's command (1048 to 1051), as a tap or the hardware keys give it.
    void PressButton(int id);
    // The list the form edits: the pane at row 0, column 1 of its splitter; null when none.
    wxWindow* GetList() const;

    CSkinnedButton* GetButton(int id) const;
    wxColour GetFormColour() const { return m_background; }
    bool UsesSkin() const { return m_bUseSkin; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnButton(wxCommandEvent& event);
    void OnMenu(wxCommandEvent& event);
    void OnWindowMessage(wxThreadEvent& event);
    void SendToList(int command);
    void SyncCtrlButton();

    std::unique_ptr<IListHost> m_pHost;
    CSkinnedButton* m_pUp = nullptr;
    CSkinnedButton* m_pDown = nullptr;
    CSkinnedButton* m_pCtrl = nullptr;
    CSkinnedButton* m_pRemove = nullptr;
    bool m_bUseSkin = true;
    wxColour m_background;
};
