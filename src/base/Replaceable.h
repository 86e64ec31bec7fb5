#pragma once

#include <utility>

// A function the program calls through a slot that tests may fill with their own: the system's
// function until replaced. Replace returns the function it replaces; an empty function puts the
// system's back.
template <typename TFunction> class TReplaceable {
public:
    explicit TReplaceable(TFunction ASystem) : FSystem(ASystem), FCurrent(std::move(ASystem)) {}

    template <typename... TArguments> auto operator()(TArguments&&... AArguments) const {
        return FCurrent(std::forward<TArguments>(AArguments)...);
    }

    TFunction Replace(TFunction AReplacement) {
        TFunction previous = std::move(FCurrent);
        FIsSystem = !AReplacement;
        FCurrent = AReplacement ? std::move(AReplacement) : FSystem;
        return previous;
    }
    bool IsSystem() const noexcept { return FIsSystem; }

private:
    TFunction FSystem;
    TFunction FCurrent;
    bool FIsSystem = true;
};
