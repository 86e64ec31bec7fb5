#pragma once

// What keeps a request of the Internet functions (WinINet) from running without end: a limit on
// silence, on redirects and on a body read into memory, and no control characters in a URL.
#include <windows.h>
#include <wininet.h>

#include <cstdint>
#include <string_view>

// The library's private helpers.
namespace LibDetail {

// How long a connection may stay silent, connecting, sending or receiving, before the request
// fails: 30 s. A reference so that tests can shorten it.
int32_t& InternetSilenceLimit();
// How large a body read into memory may grow: 256 MiB, beyond which the request fails (the process
// may be 32-bit). A reference so that tests can lower it.
uint64_t& InternetBodyLimit();
// Redirects followed for one request before it fails.
constexpr int KMostRedirects = 10;

// Gives the handle (and what is opened from it) the silence limit on every step.
void LimitSilence(HINTERNET AHandle);

// A URL holding a control character (below 0x20, or 0x7F) would let a CR LF start header lines
// of its own: such a URL is never sent.
bool HasControlCharacters(std::wstring_view AURL);
bool HasControlCharacters(std::string_view AURL);

// Whether the status asks the client to go to another address (with a Location header).
bool IsRedirect(DWORD AStatus);

} // namespace LibDetail
