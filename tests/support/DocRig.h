// DocRig: a document with a recording frame, pointed at 127.0.0.1:PORT with automatic
// connection on and every message box answered OK, for tests of the connection against a
// real socket peer. Disconnects and undoes the handler when it goes.
#pragma once

#include "link/CAppSettings.h"
#include "link/CZandrelDoc.h"
#include "tests/support/RecordingFrame.h"

#include <string>

struct DocRig
{
    explicit DocRig(int port);
    ~DocRig();
    DocRig(const DocRig&) = delete;
    DocRig& operator=(const DocRig&) = delete;

    // What the title display shows in place of the title last ("(none)": nothing yet).
    std::string LastStatus() const { return frame.statuses.empty() ? "(none)" : frame.statuses.back(); }

    CAppSettings app;
    RecordingFrame frame;
    CZandrelDoc doc{app};
};
