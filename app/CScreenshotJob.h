// CScreenshotJob: the --screenshot run's one job, taken from the main loop only.
#pragma once

#include <wx/timer.h>

#include <functional>

// Runs `take` once, `delayMs` after Start or, when a modal dialog or message box is running its
// own loop at that moment, as soon after as that loop has ended: `take` saves the window and
// closes it, and closing the frame inside a nested loop would pull the window from under it.
class CScreenshotJob : public wxEvtHandler
{
public:
    explicit CScreenshotJob(std::function<void()> take);

    void Start(int delayMs);
    bool Done() const { return m_bDone; }

    // Whether the current event handler runs from the main loop, not from a loop nested in one
    // of its handlers (a modal dialog, a message box, a popup menu, a yield).
    static bool InMainLoop();

private:
    void OnTimer(wxTimerEvent& event);

    std::function<void()> m_take;
    wxTimer m_timer;
    bool m_bDone = false;
};

// The button an unattended run answers a message box with, without waiting: Cancel when the
// box has it, else No, else OK, so that nobody's data is changed by a question nobody saw.
int UnattendedAnswer(long style);
