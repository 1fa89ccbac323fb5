#include "skin/CChoiceList.h"

CChoiceList::CChoiceList(wxWindow* parent, wxWindowID id, long style, std::function<void(int)> onChoice)
    : wxListBox(parent, id, wxDefaultPosition, wxDefaultSize, 0, nullptr, style), m_onChoice(std::move(onChoice))
{
    Bind(wxEVT_LISTBOX, &CChoiceList::OnSelect, this);
    // The toolkit changes the selection while it handles the press of a button or a key.
    auto down = [this](auto& e) {
        m_bUserInput = true;
        e.Skip();
    };
    auto up = [this](auto& e) {
        m_bUserInput = false;
        e.Skip();
    };
    Bind(wxEVT_LEFT_DOWN, [down](wxMouseEvent& e) { down(e); });
    Bind(wxEVT_LEFT_DCLICK, [down](wxMouseEvent& e) { down(e); });
    Bind(wxEVT_KEY_DOWN, [down](wxKeyEvent& e) { down(e); });
    Bind(wxEVT_LEFT_UP, [up](wxMouseEvent& e) { up(e); });
    Bind(wxEVT_KEY_UP, [up](wxKeyEvent& e) { up(e); });
    Bind(wxEVT_KILL_FOCUS, [up](wxFocusEvent& e) { up(e); });
}

void CChoiceList::Preselect(int index)
{
    m_nShown = index;
    Restore();
}

void CChoiceList::Choose(int index)
{
    Preselect(index);
    if (m_onChoice)
        m_onChoice(index);
}

void CChoiceList::Restore()
{
    SetSelection(m_nShown);
    // The toolkit reports a row only when it differs from the last one it reported: it must
    // remember what is shown now, or a tap on the row it had selected by itself would be lost.
    m_oldSelections.clear();
    if (m_nShown != wxNOT_FOUND)
        m_oldSelections.push_back(m_nShown);
}

void CChoiceList::OnSelect(wxCommandEvent&)
{
    if (!m_bUserInput) {
        Restore(); // not a choice: nobody hears of it
        return;
    }
    m_nShown = GetSelection();
    if (m_onChoice)
        m_onChoice(m_nShown);
}
