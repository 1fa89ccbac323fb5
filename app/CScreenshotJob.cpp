#include "app/CScreenshotJob.h"

#include <wx/defs.h>

// GLib counts the dispatches in progress on this thread: 1 in a handler called from the main
// loop, more in one called from a loop nested inside a handler. Every nested loop of the
// toolkit (wx's modal loops, gtk_dialog_run, popup menus, yields) runs through GLib.
extern "C" int g_main_depth(void);

namespace {
constexpr int kRetryMs = 100;
}

CScreenshotJob::CScreenshotJob(std::function<void()> take) : m_take(std::move(take)), m_timer(this)
{
    Bind(wxEVT_TIMER, &CScreenshotJob::OnTimer, this);
}

void CScreenshotJob::Start(int delayMs)
{
    m_timer.StartOnce(delayMs < 1 ? 1 : delayMs);
}

bool CScreenshotJob::InMainLoop()
{
    return g_main_depth() <= 1;
}

void CScreenshotJob::OnTimer(wxTimerEvent&)
{
    if (m_bDone)
        return;
    if (!InMainLoop()) {
        m_timer.StartOnce(kRetryMs);
        return;
    }
    m_bDone = true;
    m_take();
}

int UnattendedAnswer(long style)
{
    if (style & wxCANCEL)
        return wxCANCEL;
    if (style & wxNO)
        return wxNO;
    return wxOK;
}
