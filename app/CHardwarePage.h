// CHardwarePage: the "Buttons" page of the settings sheet: one drop-down list of the fourteen
// actions for each of the nine hardware keys. A change takes effect at once in the main frame
// (Cancel does not undo it); the frame stores the assignments when it closes.
#pragma once

#include "app/HardwareKeys.h"

#include <wx/panel.h>

#include <array>

class CMainFrame;
class wxChoice;

class CHardwarePage : public wxPanel
{
public:
    CHardwarePage(wxWindow* parent, CMainFrame& frame);

    // First showing: each list selects its key's current action (none for a number that no
    // action has).
    void OnInitDialog();
    // The list of `key` changed: the frame's action for the key follows, and its hot key is
    // registered again exactly when the action is 1 or more.
    void OnActionChanged(int key);

    wxChoice* GetList(int key) const { return m_lists[static_cast<size_t>(key)]; }

private:
    CMainFrame& m_frame;
    std::array<wxChoice*, KEY_COUNT> m_lists{};
};
