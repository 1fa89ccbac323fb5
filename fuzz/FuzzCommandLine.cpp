// Feeds arbitrary command lines to the client, as a desktop entry, a script or the system's
// device hooks may start it: the words are read as its options and start modes. Nothing may
// crash; a line that can be used holds only values in their ranges, and "whole" is every word
// joined by single spaces.
//
// Input: the words, each ended by a NUL byte (each UTF-8, else Windows-1252).
#include "fuzz/FuzzCheck.h"
#include "app/CommandLine.h"
#include "base/CommandIds.h"
#include "base/ProgramFiles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<wxString> args;
    std::string word;
    for (size_t i = 0; i <= size && args.size() < 64; ++i) {
        if (i == size || data[i] == 0) {
            if (i < size || !word.empty())
                args.push_back(DecodeLocalText(word));
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }

    const CommandLine line = ParseCommandLine(args);
    // Every word is in "whole", values of options too (an empty word adds no space).
    wxString whole;
    for (const wxString& arg : args) {
        if (!whole.empty())
            whole += ' ';
        whole += arg;
    }
    Check(line.whole == whole);
    if (line.port)
        Check(*line.port >= 1 && *line.port <= 65535);
    Check(line.screenshotDelayMs >= 0 && line.screenshotDelayMs <= 600000);
    Check(line.screenCommand == 0 || line.screenCommand == ID_VIEW_MAIN_CONTROL ||
          line.screenCommand == ID_SHOW_PLAYLISTS || line.screenCommand == ID_SHOW_MEDIA_LIBRARY);
    if (line.error.empty() && line.server)
        Check(!line.server->empty());
    // The same words give the same line.
    const CommandLine again = ParseCommandLine(args);
    Check(again.whole == line.whole && again.mode == line.mode && again.error == line.error);
    return 0;
}
