// CAboutDlg: the About box. A tap on the maker's web address opens it in the browser and
// closes the box; its OK button and Escape close it too.
#pragma once

#include "base/CRemDialog.h"

#include <functional>

inline constexpr char ABOUT_VERSION_TEXT[] = "Zandrel - version 2.85";
inline constexpr char ABOUT_MAKER_LINE1[] = "Made by Kelvane";
inline constexpr char ABOUT_MAKER_LINE2[] = "Remote control for the PC's media player";
inline constexpr char ABOUT_RULE[] = "__________________";
inline constexpr char ABOUT_WEB_ADDRESS[] = "https://kelvane.example/zandrel";

// Opens an address in the browser without waiting for it; tests put a recorder in its place.
using BrowserLauncher = std::function<bool(const wxString& url)>;
void SetBrowserLauncher(BrowserLauncher launcher); // empty: the system's default browser
bool LaunchBrowser(const wxString& url);

class CAboutDlg : public CRemDialog
{
public:
    static constexpr int IDC_LINK = 1034;

    explicit CAboutDlg(wxWindow* parent);

    // A tap on the link: the browser gets the address; the box ends with OK either way.
    void OnLinkClicked();

    wxWindow* GetLink() const { return m_pLink; }
    wxWindow* GetOkButton() const { return m_pOk; }

private:
    wxWindow* m_pLink = nullptr;
    wxWindow* m_pOk = nullptr;
    wxDECLARE_CLASS(CAboutDlg);
};
