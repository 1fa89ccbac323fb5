// Answers the program's message boxes with OK and records them while it lives.
#pragma once

#include "base/MessageBox.h"

#include <vector>

struct RecordedBox
{
    wxString text;
    long style;
};

class MessageBoxRecorder
{
public:
    MessageBoxRecorder()
    {
        SetMessageBoxHandler([this](const wxString& text, long style) {
            boxes.push_back({text, style});
            return wxOK;
        });
    }
    ~MessageBoxRecorder() { SetMessageBoxHandler({}); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<RecordedBox> boxes;
};
