// Calls two of OLE automation's functions through their header's dllimport declarations, as the
// program's own code does; linked with oleaut32 delayed, for the check of where the delayed
// slots start out (tools/check-delayed-slots.py).
#include <windows.h>

#include <oleauto.h>

int wmain() {
    const BSTR text = SysAllocString(L"delayed");
    const int length = text ? static_cast<int>(SysStringLen(text)) : -1;
    SysFreeString(text);
    return length == 7 ? 0 : 1;
}
