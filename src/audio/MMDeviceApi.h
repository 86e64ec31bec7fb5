#pragma once

// The documented Core Audio device-enumeration interfaces come from the platform's headers;
// the identifiers and constants the program passes are spelt out here so that the values are
// visible and do not depend on an import library.
#include <windows.h>
#include <mmdeviceapi.h>
#include <propsys.h>
#include <objbase.h>

namespace MMDeviceApi {

inline constexpr CLSID CLSID_MMDeviceEnumerator = {
    0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};
inline constexpr IID IID_IMMDeviceEnumerator = {
    0xA95664D2, 0x9614, 0x4F35, {0xA7, 0x46, 0xDE, 0x8D, 0xB6, 0x36, 0x17, 0xE6}};
inline constexpr IID IID_IMMDeviceCollection = {
    0x0BD7A1BE, 0x7A1A, 0x44DB, {0x83, 0x97, 0xCC, 0x53, 0x92, 0x38, 0x7B, 0x5E}};
inline constexpr IID IID_IMMDevice = {
    0xD666063F, 0x1587, 0x4E43, {0x81, 0xF1, 0xB9, 0x48, 0xE8, 0x07, 0x36, 0x3F}};

inline constexpr PROPERTYKEY PKEY_Device_FriendlyName = {
    {0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 14};

// eRender, eConsole, eMultimedia, DEVICE_STATE_ACTIVE, STGM_READ and CLSCTX_ALL are the platform's
// own names; these are the values the program relies on.
static_assert(eRender == 0, "playback endpoints only");
static_assert(eConsole == 0, "the role the switch sets");
static_assert(eMultimedia == 1, "the role the default is read for");
static_assert(DEVICE_STATE_ACTIVE == 1, "active endpoints only");
static_assert(STGM_READ == 0);
static_assert(CLSCTX_ALL == 0x17, "in-process server and handler, local and remote server");

} // namespace MMDeviceApi
