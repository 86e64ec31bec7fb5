/*
 * Installs a presenter that captures this object and restores the previous one on destruction, so
 * nested recorders must end in reverse order of creation.
 */
#include "support/MessageRecorder.h"

#include "ui/MessageDialog.h"

TMessageRecorder::TMessageRecorder() {
    FPrevious = TLib::SetMessagePresenter([this](const TMessageDialogSpec& ASpec) {
        Shown.push_back(ASpec);
        if (Answers.empty())
            return ASpec.EscapeResult;
        const int answer = Answers.front();
        Answers.pop_front();
        return answer;
    });
}

TMessageRecorder::~TMessageRecorder() {
    TLib::SetMessagePresenter(std::move(FPrevious));
}
