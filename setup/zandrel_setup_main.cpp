// zandrel-setup: lets package scripts run the setup library's steps.
//   zandrel-setup uninstall   runs Uninstall_Init then Uninstall_Exit
//   zandrel-setup install     runs Install_Init then Install_Exit
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

// The library beside this command first, then wherever the dynamic loader finds it.
void* OpenLibrary()
{
    char self[PATH_MAX];
    // readlink writes no terminator, so one byte is held back for it.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = '\0';
        std::string dir(self);
        // Keeps everything up to the last slash: "/opt/z/bin/zandrel-setup" becomes "/opt/z/bin/",
        // to which the relative names below are appended.
        dir.erase(dir.rfind('/') + 1);
        for (const char* rel : {"libzandrel-setup.so", "../lib/libzandrel-setup.so"})
            if (void* h = dlopen((dir + rel).c_str(), RTLD_NOW))
                return h;
    }
    return dlopen("libzandrel-setup.so", RTLD_NOW);
}

int Usage()
{
    fprintf(stderr, "usage: zandrel-setup install|uninstall\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return Usage();
    const bool uninstall = strcmp(argv[1], "uninstall") == 0;
    if (!uninstall && strcmp(argv[1], "install") != 0)
        return Usage();

    void* lib = OpenLibrary();
    if (!lib) {
        // dlerror describes the latest failure, which is the search by plain name and not the
        // tries beside the command.
        fprintf(stderr, "zandrel-setup: cannot load libzandrel-setup.so: %s\n", dlerror());
        return 1;
    }
    using InstallInit = int (*)(void*, int, int, const char*);
    using InstallExit = int (*)(void*, const char*, unsigned, unsigned, unsigned, unsigned, unsigned);
    using UninstallInit = int (*)(void*, const char*);
    using UninstallExit = int (*)(void*);
    int rc = 0;
    if (uninstall) {
        auto init = reinterpret_cast<UninstallInit>(dlsym(lib, "Uninstall_Init"));
        auto exit = reinterpret_cast<UninstallExit>(dlsym(lib, "Uninstall_Exit"));
        // Both functions are looked up before either is called, so a library that lacks one of
        // them runs no step at all.
        if (!init || !exit)
            rc = 1;
        else
            rc = init(nullptr, "") | exit(nullptr);
    } else {
        auto init = reinterpret_cast<InstallInit>(dlsym(lib, "Install_Init"));
        auto exit = reinterpret_cast<InstallExit>(dlsym(lib, "Install_Exit"));
        if (!init || !exit)
            rc = 1;
        else
            rc = init(nullptr, 1, 0, "") | exit(nullptr, "", 0, 0, 0, 0, 0);
    }
    dlclose(lib);
    // Combined results are reduced to one status: 0 when both steps returned 0, else 1. A wrong
    // command line gives 2 and never gets as far as loading the library.
    return rc == 0 ? 0 : 1;
}
