/*
 * Turns the program's arguments into one CommandLine and supplies the help and version texts.
 * ParseCommandLine walks the arguments once, left to right: an option that needs a value takes the
 * argument after it, numbers and screen names go through small helpers, and the first plain
 * argument may choose a forwarding mode. Nothing is printed here. A bad line comes back with
 * `error` holding the first problem found, while parsing runs on to the end so that `whole` stays
 * complete.
 */
#include "app/CommandLine.h"

#include "app/CSettingsStore.h"
#include "base/CommandIds.h"

namespace {

// The command that shows a screen named on the command line; 0 for any other name.
int ScreenCommand(const wxString& name)
{
    if (name == "main")
        return ID_VIEW_MAIN_CONTROL;
    if (name == "playlists")
        return ID_SHOW_PLAYLISTS;
    if (name == "maker")
        return ID_SHOW_MEDIA_LIBRARY;
    // 0 doubles as "no such screen": the parser turns it into an error, so a screen's command id
    // must not be 0.
    return 0;
}

// Gives a number from `low` to `high`, both ends included, and nothing for text that
// ParseStoredInt cannot read. Blanks around the number are refused too: " 80" differs from its
// stripped form "80".
std::optional<int> ParseNumber(const wxString& text, int low, int high)
{
    auto value = ParseStoredInt(text);
    if (!value || *value < low || *value > high || text.Strip(wxString::both) != text)
        return std::nullopt;
    return value;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<wxString>& args)
{
    CommandLine line;
    bool firstSeen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const wxString& arg = args[i];
        if (!line.whole.empty())
            line.whole += ' ';
        line.whole += arg;

        // Takes the next argument as the option's value, whatever it begins with: "--server
        // --port" makes "--port" the host. Moving `i` on keeps the loop from reading the value
        // again as an option or a first parameter, and the value must join `whole` here because
        // the loop then skips it.
        auto value = [&](const char* option) -> std::optional<wxString> {
            if (i + 1 >= args.size()) {
                if (line.error.empty())
                    line.error = wxString::Format("%s needs a value", option);
                return std::nullopt;
            }
            ++i;
            line.whole += ' ' + args[i];
            return args[i];
        };

        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--server") {
            if (auto host = value("--server")) {
                if (host->empty() && line.error.empty())
                    line.error = "--server needs a host name or address";
                line.server = *host;
            }
        } else if (arg == "--port") {
            if (auto text = value("--port")) {
                // Assigned even when the number is refused, so "0" or "65536" leaves the port
                // unset as well as setting the error.
                line.port = ParseNumber(*text, 1, 65535);
                if (!line.port && line.error.empty())
                    line.error = "--port needs a number from 1 to 65535";
            }
        } else if (arg == "--screenshot") {
            if (auto file = value("--screenshot"))
                line.screenshotFile = *file;
        } else if (arg == "--screenshot-delay") {
            if (auto text = value("--screenshot-delay")) {
                auto ms = ParseNumber(*text, 0, 600000);
                // Tests whether a number came back, not its value, so a delay of 0 is accepted; a
                // refused one keeps the default.
                if (ms)
                    line.screenshotDelayMs = *ms;
                else if (line.error.empty())
                    line.error = "--screenshot-delay needs a number of milliseconds";
            }
        } else if (arg == "--screen") {
            if (auto name = value("--screen")) {
                line.screenCommand = ScreenCommand(*name);
                if (!line.screenCommand && line.error.empty())
                    line.error = "--screen needs main, playlists or maker";
            }
        } else if (arg.StartsWith("-")) {
            if (line.error.empty())
                line.error = "unknown option " + arg;
        } else if (arg.StartsWith("/")) {
            // a flag of the forwarding modes ("/ADD", "/REMOVE"); looked for in `whole`
        } else if (!firstSeen) {
            // Set for any plain argument, token or not, so a token in second place no longer
            // counts: "song.mp3 AppRunDeviceChange" stays a normal start.
            firstSeen = true;
            if (arg == TOKEN_DEVICE_CHANGE)
                line.mode = StartMode::DeviceChange;
            else if (arg == TOKEN_CABLE_DETECT)
                line.mode = StartMode::CableDetect;
            // any other first parameter is ignored: the program opens no documents
        }
    }
    return line;
}

wxString UsageText()
{
    return "Usage: zandrel [--server HOST] [--port N] [--screen NAME]\n"
           "               [--screenshot FILE [--screenshot-delay MS]]\n"
           "       zandrel --help | --version\n"
           "\n"
           "A remote control for the media player of a desktop PC.\n"
           "\n"
           "  --server HOST   connect to HOST for this run (the stored setting is kept)\n"
           "  --port N        use port N (1-65535) for this run (the stored setting is kept)\n"
           "  --screen NAME   start on the screen NAME: main, playlists or maker\n"
           "  --screenshot F  save the main window as a PNG image F after a delay, then exit;\n"
           "                  message boxes are answered at once and printed on stderr\n"
           "  --screenshot-delay MS  the delay before the screenshot (default 1500)\n"
           "  --help          show this text\n"
           "  --version       show the version\n"
           "\n"
           "Exit status:\n"
           "  0  the window was closed (or --help, --version, a forwarding start)\n"
           "  1  the window could not start (no display)\n"
           "  2  a bad command line\n"
           "\n"
           "Settings: " + DefaultSettingsPath() + "\n";
}

wxString VersionText()
{
    return "Zandrel 2.85";
}
