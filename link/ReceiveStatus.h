// What the title display says about the connection while it is not simply showing the title.
#pragma once

#include <wx/string.h>

// While the automatic tries run.
inline const char kReconnectingText[] = "Reconnecting...";

// While a large record arrives, `permille` of it in: "Receiving 42%".
inline wxString ReceiveProgressText(int permille)
{
    return wxString::Format("Receiving %d%%", permille / 10);
}
