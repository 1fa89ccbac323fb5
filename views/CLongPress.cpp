#include "views/CLongPress.h"

#include "skin/CSkinnedButton.h"

#include <wx/window.h>

#include <cstdlib>

namespace {
// Moving further than this from where the pen went down is no hold.
const int kHoldSlop = 6;
} // namespace

CLongPress::CLongPress(wxWindow& window, Handler onLongPress)
    : m_window(window), m_onLongPress(std::move(onLongPress)), m_timer(this)
{
    Bind(wxEVT_TIMER, &CLongPress::OnTimer, this);
}

CLongPress::~CLongPress() { m_timer.Stop(); }

void CLongPress::LeftDown(const wxPoint& p)
{
    m_ptDown = p;
    m_bDown = true;
    m_bFired = false;
    // The same hold time as the skinned buttons: the desktop's long tap-and-hold.
    m_timer.StartOnce(CSkinnedButton::GetHoldTimeMs());
}

void CLongPress::Motion(const wxPoint& p)
{
    if (m_bDown && (std::abs(p.x - m_ptDown.x) > kHoldSlop || std::abs(p.y - m_ptDown.y) > kHoldSlop))
        Cancel();
}

void CLongPress::LeftUp()
{
    m_timer.Stop();
    m_bDown = false;
    // The popup opens on release: one opened under a held button would take the release as
    // the choice of its first item.
    if (m_bFired && m_onLongPress)
        m_onLongPress(m_window.ClientToScreen(m_ptDown));
}

void CLongPress::RightUp(const wxPoint& p)
{
    Cancel();
    if (m_onLongPress)
        m_onLongPress(m_window.ClientToScreen(p));
}

void CLongPress::Cancel()
{
    m_timer.Stop();
    m_bDown = false;
    m_bFired = false;
}

void CLongPress::OnTimer(wxTimerEvent&)
{
    if (!m_bDown)
        return;
    m_bFired = true;
}
