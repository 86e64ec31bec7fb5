#pragma once

// The system's audio policy-configuration object is undocumented, so its interface is declared
// here. Only MakeDefaultEndpoint is ever called; the entries before it exist to give it its place:
// the fourteenth entry of the function table, counting IUnknown's three.
#include <windows.h>
#include <unknwn.h>
#include <mmdeviceapi.h>

namespace PolicyConfig {

inline constexpr CLSID CLSID_PolicyConfig = {
    0x870AF99C, 0x171D, 0x4F9E, {0xAF, 0x0D, 0xE6, 0x3D, 0xF4, 0x0C, 0x2B, 0xC9}};
inline constexpr IID IID_IPolicyConfig = {
    0xF8679F50, 0x850A, 0x41CF, {0x9C, 0x72, 0x43, 0x0F, 0x29, 0x02, 0x90, 0xC8}};

} // namespace PolicyConfig

struct IPolicyConfig : public IUnknown {
    // Entries 4 to 13: never called; their signatures do not matter, only their number does.
    virtual HRESULT STDMETHODCALLTYPE Unused04() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unused05() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unused06() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unused07() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unused08() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unused09() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unused10() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unused11() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unused12() = 0;
    virtual HRESULT STDMETHODCALLTYPE Unused13() = 0;
    // Entry 14: makes the endpoint the system's default for the role.
    virtual HRESULT STDMETHODCALLTYPE MakeDefaultEndpoint(LPCWSTR ADeviceId, ERole ARole) = 0;
};

#ifdef __CRT_UUID_DECL
__CRT_UUID_DECL(IPolicyConfig, 0xF8679F50, 0x850A, 0x41CF, 0x9C, 0x72, 0x43, 0x0F, 0x29, 0x02, 0x90, 0xC8)
#else
struct __declspec(uuid("F8679F50-850A-41CF-9C72-430F290290C8")) IPolicyConfig;
#endif
