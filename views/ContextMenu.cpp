/*
 * Builds the list and tree popups and runs one to a choice, or lets an installed hook answer in
 * its place. Commands become menu identifiers on the way in and commands again on the way out.
 */
#include "views/ContextMenu.h"

#include "base/CommandIds.h"

#include <wx/menu.h>
#include <wx/window.h>

#include <memory>

namespace {
ContextPopupHook& Hook()
{
    // Created on first use, so a hook can be set even during static initialisation.
    static ContextPopupHook hook;
    return hook;
}

void Add(wxMenu& menu, int command, const char* caption) { menu.Append(MenuIdFor(command), caption); }
} // namespace

wxMenu* CreateContextPopup(int popup)
{
    auto* menu = new wxMenu;
    switch (popup) {
    case 0: Add(*menu, ID_ADD_TO_EDITOR, "Add to Editor"); break;
    case 1:
        Add(*menu, ID_SELECT_ALL, "Select All");
        Add(*menu, ID_REMOVE_ITEM, "Remove\tDelete");
        break;
    case 2: Add(*menu, ID_SELECT_ALL, "Select All"); break;
    case 3:
        Add(*menu, ID_SAVE_THIS_LIST, "Save...");
        Add(*menu, ID_LOAD_INTO_PLAYLIST, "Load ");
        Add(*menu, ID_ADD_TO_PLAYLIST, "Add");
        break;
    case 4:
        Add(*menu, ID_LOAD_INTO_PLAYLIST, "Load ");
        Add(*menu, ID_ADD_TO_PLAYLIST, "Add");
        break;
    // An unknown index gives an empty menu, not null.
    default: break;
    }
    return menu;
}

int ShowContextPopup(wxWindow& window, int popup, const wxPoint& point)
{
    if (Hook())
        return Hook()(window, popup, point);
    std::unique_ptr<wxMenu> menu(CreateContextPopup(popup));
    const int chosen = window.GetPopupMenuSelectionFromUser(*menu, point);
    // Dismissal becomes 0, which CRowList::RunPopup takes as nothing to run.
    return chosen == wxID_NONE ? 0 : CommandForMenuId(chosen);
}

void SetContextPopupHook(ContextPopupHook hook) { Hook() = std::move(hook); }
