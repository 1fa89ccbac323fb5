// CSkinsDlg: the "Skins" chooser. Lists the skin files of the skin folder by name, the current
// skin shown selected; each choice the user makes becomes the current skin at once (setting
// written, the main frame told with 32815, so the whole window is re-skinned) while the dialog
// stays open. Opening it changes nothing.
#pragma once

#include "base/CRemDialog.h"

#include <functional>

struct CAppSettings;
#include "skin/CChoiceList.h"

class CSkinsDlg : public CRemDialog
{
public:
    // Writes the chosen name to "Misc"/"Skin".
    using SkinSettingWriter = std::function<void(const wxString& name)>;

    // Fills the list from `skinFolder`; when the folder cannot be listed or holds no skin, the
    // system's text for the error is shown (error icon) and the list stays empty. The main
    // window gets the skin-chosen command; `app` holds the current skin name.
    CSkinsDlg(wxWindow* mainWindow, CAppSettings& app, SkinSettingWriter writeSkin,
              const wxString& skinFolder);

    CChoiceList* GetList() const { return m_pList; }
    // Selects `index` as the user would (and so applies it).
    void Choose(int index);

private:
    void OnChoice(int index);
    void OnShow(wxShowEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxWindow* m_pMainWindow;
    CAppSettings& m_app;
    SkinSettingWriter m_writeSkin;
    CChoiceList* m_pList = nullptr;
};
