// The program's entry point. Forwarding instances, --help and --version end before the
// toolkit starts, so they need no display.
#include "app/CZandrelApp.h"

#include <wx/app.h>

wxIMPLEMENT_APP_NO_MAIN(CZandrelApp);

int main(int argc, char** argv)
{
    std::vector<wxString> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(wxString::FromUTF8(argv[i]));
    int exitCode = 0;
    if (!CZandrelApp::InitApplication(args, exitCode))
        return exitCode;
    // The toolkit reports a start that failed (no display, say) as -1: exit code 1, as --help says.
    const int code = wxEntry(argc, argv);
    return code < 0 ? 1 : code;
}
