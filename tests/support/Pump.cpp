/*
 * Runs the active event loop by hand in short passes until a condition holds or time runs out.
 */
#include "tests/support/Pump.h"

#include <wx/app.h>
#include <wx/evtloop.h>

#include <chrono>
#include <thread>

namespace {
void DispatchOnce()
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    if (loop) {
        while (loop->Pending())
            loop->Dispatch();
        loop->ProcessIdle();
    }
    // Handles events queued with CallAfter or wxQueueEvent.
    if (wxTheApp)
        wxTheApp->ProcessPendingEvents();
}
} // namespace

bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Dispatches before the first check, so even a timeout of 0 gets one pass.
    for (;;) {
        DispatchOnce();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}
