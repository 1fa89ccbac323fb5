// The settings sheet as the main frame runs it for "Settings..." (its runSettings hook).
#pragma once

class CMainFrame;

// Opens the sheet with the "Connection" and "Buttons" pages filled from the application and the
// frame; after OK stores the connection settings and sends the refresh setting to the server.
// An open connection is left as it is: a new server or port is used at the next Connect.
void RunSettingsSheet(CMainFrame& frame);
