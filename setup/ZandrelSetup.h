// The setup library's interface for the installer (package scripts). Every function returns 0.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Arguments follow the installer's conventions and are ignored.
int Install_Init(void* parent, int firstCall, int previouslyInstalled, const char* installDir);
int Install_Exit(void* parent, const char* installDir, unsigned failedDirs, unsigned failedFiles,
                 unsigned failedRegKeys, unsigned failedRegValues, unsigned failedShortcuts);
int Uninstall_Init(void* parent, const char* installDir);
// Removes the current user's settings folder "Kelvane" with everything below it.
int Uninstall_Exit(void* parent);

#ifdef __cplusplus
}
#endif
