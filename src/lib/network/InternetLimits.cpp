/*
 * Holds the limits that the WinINet requests share and the checks made on their URLs and statuses.
 * The two limits are process-wide statics handed out by reference; LimitSilence reads its one at
 * each call, so a change affects only handles limited afterwards.
 */
#include "lib/network/InternetLimits.h"

#include <algorithm>
#include <initializer_list>

using namespace LibDetail;

int32_t& LibDetail::InternetSilenceLimit() {
    static int32_t limit = 30000;
    return limit;
}

uint64_t& LibDetail::InternetBodyLimit() {
    static uint64_t limit = 256ull << 20;
    return limit;
}

void LibDetail::LimitSilence(HINTERNET AHandle) {
    DWORD limit = static_cast<DWORD>(InternetSilenceLimit());
    for (DWORD option :
         {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT,
          INTERNET_OPTION_DATA_SEND_TIMEOUT, INTERNET_OPTION_DATA_RECEIVE_TIMEOUT})
        InternetSetOptionW(AHandle, option, &limit, sizeof limit);
}

namespace {

template <typename TUnit> bool AnyControl(std::basic_string_view<TUnit> AURL) {
    return std::any_of(AURL.begin(), AURL.end(), [](TUnit AUnit) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and count as below 0x20;
        // the unsigned cast lets non-ASCII text through.
        const auto code = static_cast<std::make_unsigned_t<TUnit>>(AUnit);
        return code < 0x20 || code == 0x7F;
    });
}

} // namespace

bool LibDetail::HasControlCharacters(std::wstring_view AURL) {
    return AnyControl(AURL);
}

bool LibDetail::HasControlCharacters(std::string_view AURL) {
    return AnyControl(AURL);
}

bool LibDetail::IsRedirect(DWORD AStatus) {
    return AStatus == HTTP_STATUS_MOVED || AStatus == HTTP_STATUS_REDIRECT ||
           AStatus == HTTP_STATUS_REDIRECT_METHOD || AStatus == HTTP_STATUS_REDIRECT_KEEP_VERB ||
           AStatus == 308;
}
