#include "ui/CommonControls.h"

namespace {

// Made with the first control that needs it and kept for the process's life: windows made under
// it keep pointing at its classes.
HANDLE CommonControlsContext() noexcept {
    static const HANDLE context = [] {
        ACTCTXW request{sizeof request};
        request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
        request.hModule = GetModuleHandleW(nullptr);
        request.lpResourceName = MAKEINTRESOURCEW(KCommonControlsManifestId);
        if (!FindResourceW(request.hModule, request.lpResourceName, MAKEINTRESOURCEW(24))) // RT_MANIFEST
            return INVALID_HANDLE_VALUE;
        return CreateActCtxW(&request);
    }();
    return context;
}

} // namespace

TCommonControlsScope::TCommonControlsScope() noexcept {
    const HANDLE context = CommonControlsContext();
    FActive = context != INVALID_HANDLE_VALUE && ActivateActCtx(context, &FCookie);
}

TCommonControlsScope::~TCommonControlsScope() {
    if (FActive)
        DeactivateActCtx(0, FCookie);
}
