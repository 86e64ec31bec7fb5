#pragma once

#include <windows.h>

// The program's manifest does not ask for version 6 of the common controls: loading comctl32
// costs more memory than the rest of the idle program, and its buttons and labels draw
// themselves. A control that needs version 6 (an edit field's cue text) is created while an
// object of this type lives: the system's classes then come from comctl32 6, loaded with the
// first such control (a window that is opened), not at start.
//
// The classes come from an activation context made from a manifest that names the dependency
// (resource KCommonControlsManifestId of the program's image). Where the image has none (a test
// program without the program's resources), the current context stays.
class TCommonControlsScope {
public:
    TCommonControlsScope() noexcept;
    TCommonControlsScope(const TCommonControlsScope&) = delete;
    TCommonControlsScope& operator=(const TCommonControlsScope&) = delete;
    ~TCommonControlsScope();

private:
    ULONG_PTR FCookie = 0;
    bool FActive = false;
};

// The manifest resource's number (RT_MANIFEST); an ordinary resource, not one the loader reads.
constexpr int KCommonControlsManifestId = 50;
