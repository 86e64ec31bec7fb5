#pragma once

#include "base/Exception.h"
#include "base/Object.h"
#include "base/StringList.h"
#include "base/Stream.h"

#include <cstdint>
#include <functional>
#include <string>

TONELATCH_DECLARE_EXCEPTION(EHTTPError);

// An HTTP client over the system's Internet functions (WinINet): the preconfigured proxy, nothing
// kept in the cache. (WinINet rather than WinHTTP: Wine's WinHTTP reads a body at a tenth of the
// speed.) A request fails with EHTTPError when its URL holds a control character, when it cannot
// be made, when the connection stays silent past the limit of InternetLimits.h, after too many
// redirects, when the server answers with an error status, when the connection ends before the
// body's announced length, or when the body passes the client's body limit. (A chunked body cut
// inside a chunk is as complete as the system's read reports it: Wine's WinINet gives no sign.)
class THTTPClient : public TObject {
public:
    THTTPClient();

    // Called with the running byte count of the current transfer's body, after each block.
    using TWorkEvent = std::function<void(uint64_t ACount)>;
    void SetOnWork(TWorkEvent AOnWork) { FOnWork = std::move(AOnWork); }
    // The largest body a request may bring, for a target in memory; 0 (the default) for none.
    void SetBodyLimit(uint64_t ALimit) { FBodyLimit = ALimit; }

    // The body goes into the stream that ATarget gives; it is asked for only once the server has
    // answered with a body (success status).
    using TBodyTarget = std::function<TStream&()>;
    void Get(const std::wstring& AURL, const TBodyTarget& ATarget);
    void Get(const std::wstring& AURL, TStream& AResponse);
    // Sends the name=value lines as a URL-encoded form.
    void Post(const std::wstring& AURL, const TStringList& AForm, TStream& AResponse);

private:
    void Request(const std::wstring& AVerb, const std::wstring& AURL, const std::string& ABody,
                 const std::wstring& AHeaders, const TBodyTarget& ATarget);
    // ARequest is the request's WinINet handle.
    void ReadBody(void* ARequest, const std::wstring& AURL, const TBodyTarget& ATarget);

    TWorkEvent FOnWork;
    uint64_t FBodyLimit = 0;
};

namespace LibDetail {

// "name=value&..." with names and values percent-encoded as UTF-8 (a blank as "+").
std::string FormBody(const TStringList& AForm);

} // namespace LibDetail
