#include "ui/ScreenCursor.h"

#include <atomic>

namespace {

std::atomic<HCURSOR> GScreenCursor{nullptr};

} // namespace

void SetScreenCursor(HCURSOR ACursor) noexcept {
    GScreenCursor = ACursor;
    // Show it now, not at the next mouse move.
    SetCursor(ACursor ? ACursor : LoadCursorW(nullptr, IDC_ARROW));
}

HCURSOR ScreenCursor() noexcept {
    return GScreenCursor;
}
