#pragma once

// Stands in for the user in front of message boxes: records every box shown through TLib and
// answers with the next of the queued answers (or the box's Escape result when none is queued).
#include "lib/Lib.h"
#include "ui/MessageDialog.h"

#include <deque>
#include <vector>

class TMessageRecorder {
public:
    TMessageRecorder();
    TMessageRecorder(const TMessageRecorder&) = delete;
    TMessageRecorder& operator=(const TMessageRecorder&) = delete;
    ~TMessageRecorder();

    std::vector<TMessageDialogSpec> Shown;
    std::deque<int> Answers;

    int Count() const { return static_cast<int>(Shown.size()); }
    const std::wstring& LastText() const { return Shown.back().Text; }

private:
    TLib::TMessagePresenter FPrevious;
};
