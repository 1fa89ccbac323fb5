// Running the event loop from inside a test.
#pragma once

#include <functional>

// Dispatches pending events until `done` holds or `timeoutMs` passed; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Dispatches events for `ms` milliseconds.
void PumpFor(int ms);
