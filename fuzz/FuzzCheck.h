// What every fuzz target shares: a failed check or a failed wxWidgets assertion ends the run
// as a crash, so that libFuzzer keeps the input that caused it.
#pragma once

#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>
#include <cstdlib>

// The file and line are the caller's, for the report.
inline void Check(bool condition, const char* file = __builtin_FILE(), unsigned line = __builtin_LINE())
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s:%u\n", file, line);
        std::abort();
    }
}

// In the program a failed assertion opens a dialog; input must never cause one.
inline void AbortOnWxAssert()
{
    wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                          const wxString& msg) {
        std::fprintf(stderr, "wx assertion failed: %s:%d in %s: %s %s\n", file.utf8_str().data(), line,
                     func.utf8_str().data(), cond.utf8_str().data(), msg.utf8_str().data());
        std::abort();
    });
}

// Installed before the first input of every target.
inline const bool g_abortOnWxAssert = (AbortOnWxAssert(), true);
