// CPlaceholderPane: a plain pane that stands where a view is not built yet. It shows its
// name, so that the screens can be told apart.
#pragma once

#include <wx/window.h>

class CPlaceholderPane : public wxWindow
{
public:
    CPlaceholderPane(wxWindow* parent, const wxSize& size, const wxString& name,
                     const wxColour& colour);

private:
    void OnPaint(wxPaintEvent& event);
    wxColour m_colour;
};
