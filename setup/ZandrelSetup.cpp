// The setup library. It links against nothing of the program and shares with it only the
// location of the settings folder.
#include "ZandrelSetup.h"

#include <ftw.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#define ZANDREL_EXPORT __attribute__((visibility("default")))

namespace {

// $XDG_CONFIG_HOME when it is an absolute path, else ~/.config (the XDG rule).
std::string ConfigHome()
{
    const char* xdg = getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = getenv("HOME");
    if (!home || !home[0]) {
        const passwd* pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    if (!home || !home[0])
        return {};
    return std::string(home) + "/.config";
}

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    remove(path); // a file, a link (never its target) or an emptied folder
    return 0;
}

} // namespace

extern "C" {

ZANDREL_EXPORT int Install_Init(void*, int, int, const char*) { return 0; }

ZANDREL_EXPORT int Install_Exit(void*, const char*, unsigned, unsigned, unsigned, unsigned, unsigned) { return 0; }

ZANDREL_EXPORT int Uninstall_Init(void*, const char*) { return 0; }

ZANDREL_EXPORT int Uninstall_Exit(void*)
{
    const std::string base = ConfigHome();
    if (!base.empty()) {
        const std::string dir = base + "/Kelvane";
        // Depth first, without following symbolic links; a folder that is not there is fine.
        nftw(dir.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    return 0;
}

} // extern "C"
