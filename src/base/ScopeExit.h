#pragma once

#include <utility>

// Runs an action when the scope ends, however it ends (a return, an exception): the undo that
// must follow a step, written next to the step.
template <typename TAction> class TScopeExit {
public:
    explicit TScopeExit(TAction AAction) : FAction(std::move(AAction)) {}
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;
    ~TScopeExit() { FAction(); }

private:
    TAction FAction;
};
