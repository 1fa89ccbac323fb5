/*
 * Passes each message to the handler if one is set, otherwise to wxMessageBox.
 */
#include "base/MessageBox.h"

#include <wx/msgdlg.h>

namespace {
MessageBoxHandler& Handler()
{
    // Built on first use, so static initializers may set it.
    static MessageBoxHandler handler;
    return handler;
}
} // namespace

int ZMessageBox(const wxString& text, long style)
{
    if (Handler())
        return Handler()(text, style);
    return wxMessageBox(text, "Zandrel", style);
}

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    Handler() = std::move(handler);
}
