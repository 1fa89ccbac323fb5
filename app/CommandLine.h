// The program's command line: the two start tokens of the forwarding modes and the options of
// a normal start.
#pragma once

#include <wx/string.h>

#include <optional>
#include <vector>

enum class StartMode {
    Normal,
    DeviceChange, // first parameter "AppRunDeviceChange", with "/ADD" and/or "/REMOVE"
    CableDetect,  // first parameter "AppRunAtRs232Detect"
};

inline constexpr char TOKEN_DEVICE_CHANGE[] = "AppRunDeviceChange";
inline constexpr char TOKEN_CABLE_DETECT[] = "AppRunAtRs232Detect";

struct CommandLine
{
    StartMode mode = StartMode::Normal;
    wxString whole;                 // every parameter, joined by single spaces
    std::optional<wxString> server; // --server HOST: this run only, never stored
    std::optional<int> port;        // --port N: this run only, never stored
    bool help = false;
    bool version = false;
    wxString screenshotFile;        // --screenshot FILE: save the window as PNG and exit
    int screenshotDelayMs = 1500;   // --screenshot-delay MS
    int screenCommand = 0;          // --screen main|playlists|maker: the command that shows it
    wxString error;                 // non-empty when the line cannot be used
};

// Parses the parameters (without the program name). The first parameter that does not begin
// with "/" or "-" and is not an option's value decides the mode, compared case-sensitively.
CommandLine ParseCommandLine(const std::vector<wxString>& args);

wxString UsageText();
wxString VersionText();
