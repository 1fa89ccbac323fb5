// The views' context menu: one menu of five popups shared by the list and tree views, and the
// one place that shows a popup, so that tests can answer it instead of a person.
#pragma once

#include <wx/gdicmn.h>

#include <functional>

class wxMenu;
class wxWindow;

// Popups by index: 0 "Add to Editor"; 1 "Select All", "Remove"; 2 "Select All"; 3 "Save...",
// "Load ", "Add"; 4 "Load ", "Add". Items carry the menu identifiers of their commands
// (MenuIdFor). The caller owns the menu.
wxMenu* CreateContextPopup(int popup);

// Shows popup `popup` of `window` at `point` (window coordinates) and returns the command the
// user chose (its command id, not the menu identifier), or 0 when the popup was dismissed.
int ShowContextPopup(wxWindow& window, int popup, const wxPoint& point);

// Tests replace the popup: the hook gets the window, the popup index and the point, and returns
// the command to run (0: none). An empty hook restores the real popup.
using ContextPopupHook = std::function<int(wxWindow& window, int popup, const wxPoint& point)>;
void SetContextPopupHook(ContextPopupHook hook);
