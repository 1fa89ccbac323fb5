#include "app/CAboutDlg.h"

#include "app/CommandBarImages.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

wxIMPLEMENT_CLASS(CAboutDlg, CRemDialog);

namespace {

// Room kept between the texts and the box's edges, in pixels.
constexpr int kAboutMargin = 4;

BrowserLauncher& Launcher()
{
    static BrowserLauncher launcher;
    return launcher;
}

// The link label: underlined "Arial", 14 pixels high, pure blue on a transparent background.
class CLinkLabel : public wxWindow
{
public:
    CLinkLabel(wxWindow* parent, wxWindowID id, const wxString& text, std::function<void()> onTap)
        : m_strText(text), m_onTap(std::move(onTap))
    {
        SetBackgroundStyle(wxBG_STYLE_TRANSPARENT); // only possible before the window exists
        Create(parent, id);
        SetFont(wxFont(wxFontInfo(wxSize(0, 14)).FaceName("Arial").Underlined()));
        SetForegroundColour(wxColour(0, 0, 255));
        SetCursor(wxCursor(wxCURSOR_HAND));
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        SetMinSize(dc.GetTextExtent(m_strText) + wxSize(2, 2));
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(this);
            dc.SetBackgroundMode(wxTRANSPARENT);
            dc.SetFont(GetFont());
            dc.SetTextForeground(GetForegroundColour());
            const wxSize extent = dc.GetTextExtent(m_strText);
            dc.DrawText(m_strText, (GetClientSize().x - extent.x) / 2, 0);
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { m_onTap(); });
    }

private:
    wxString m_strText;
    std::function<void()> m_onTap;
};

} // namespace

void SetBrowserLauncher(BrowserLauncher launcher)
{
    Launcher() = std::move(launcher);
}

bool LaunchBrowser(const wxString& url)
{
    if (Launcher())
        return Launcher()(url);
    wxLogNull quiet; // a browser that cannot be started is not reported
    return wxLaunchDefaultBrowser(url);
}

CAboutDlg::CAboutDlg(wxWindow* parent) : CRemDialog(parent, "About Zandrel", wxSize(112, 90))
{
    const wxBitmap strip = CreateCommandBarImages();
    const wxImage notes = strip.GetSubBitmap(wxRect(COMMAND_BAR_IMAGE_SIZE, 0, COMMAND_BAR_IMAGE_SIZE,
                                                    COMMAND_BAR_IMAGE_SIZE)).ConvertToImage();
    auto* icon = new wxStaticBitmap(this, wxID_ANY, wxBitmap(notes.Scale(32, 32)));

    // The texts are wrapped to the box's width, so that a line longer than the box goes on to
    // the next line instead of being cut.
    const int textWidth = ConvertDialogToPixels(wxSize(112, 90)).x - 2 * kAboutMargin;
    auto centred = [this, textWidth](const wxString& text) {
        auto* label = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
        label->Wrap(textWidth);
        return label;
    };
    m_pLink = new CLinkLabel(this, IDC_LINK, ABOUT_WEB_ADDRESS, [this] { OnLinkClicked(); });

    // Icon and version at the top, the maker in the middle, the rule and the link at the foot;
    // the free height is shared out between the groups rather than left below them.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(icon, 0, wxALIGN_LEFT | wxLEFT | wxTOP, kAboutMargin);
    column->Add(centred(ABOUT_VERSION_TEXT), 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT, kAboutMargin);
    column->AddStretchSpacer(1);
    column->Add(centred(ABOUT_MAKER_LINE1), 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT, kAboutMargin);
    column->Add(centred(ABOUT_MAKER_LINE2), 0, wxALIGN_CENTRE_HORIZONTAL | wxLEFT | wxRIGHT, kAboutMargin);
    column->AddStretchSpacer(1);
    column->Add(centred(ABOUT_RULE), 0, wxALIGN_CENTRE_HORIZONTAL);
    column->Add(m_pLink, 0, wxALIGN_CENTRE_HORIZONTAL | wxTOP, kAboutMargin);
    // A desktop box closes by a button or by Escape (which answers as the button does).
    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    m_pOk = ok;
    column->Add(m_pOk, 0, wxALIGN_CENTRE_HORIZONTAL | wxTOP | wxBOTTOM, kAboutMargin);
    SetSizer(column);
    SetEscapeId(wxID_OK);
    FitToTemplate();
    Layout();
}

void CAboutDlg::OnLinkClicked()
{
    LaunchBrowser(ABOUT_WEB_ADDRESS);
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}
