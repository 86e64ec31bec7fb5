// A program built as Tonelatch is, with its answer to a DLL or function missing at first use, and
// one delayed import that names a function its DLL lacks (as a DLL of an older Windows would):
// its first call finds the function missing.
#include <windows.h>

// Called through the import library's thunk (as the system's headers declare most functions),
// not through __declspec(dllimport): a 32-bit link leaves the delayed slot of a function
// referenced only that way at address 0.
extern "C" void WINAPI TonelatchAbsentFunction();

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    TonelatchAbsentFunction();
    return 0;
}
