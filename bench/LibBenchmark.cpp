// Throughput of the library's MD5 and Base64 functions.
//   lib_bench FILE   MD5CheckSum of FILE (the caller compares with md5sum on the same file),
//                    then Base64 of 16 MiB of text.
#include "lib/Lib.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point AStart) {
    return std::chrono::duration<double>(Clock::now() - AStart).count();
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc > 1) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        GetFileAttributesExW(argv[1], GetFileExInfoStandard, &data);
        const double mib =
            static_cast<double>((static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow) /
            (1024.0 * 1024.0);
        const auto start = Clock::now();
        const std::wstring digest = TLib::MD5CheckSum(argv[1]);
        const double seconds = Seconds(start);
        std::printf("MD5CheckSum: %.0f MiB in %.3f s = %.1f MiB/s (%ls)\n", mib, seconds, mib / seconds,
                    digest.c_str());
    }

    // 16 MiB of ASCII text, so that decoding gives the same text back.
    std::wstring text(16u << 20, L' ');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<wchar_t>(L'a' + (i * 31 + i / 97) % 26);
    auto start = Clock::now();
    const std::wstring code = TLib::Base64EncodeString(text);
    const double encode = Seconds(start);
    start = Clock::now();
    const std::wstring back = TLib::Base64DecodeString(code);
    const double decode = Seconds(start);
    std::printf("Base64EncodeString: 16 MiB in %.3f s = %.1f MiB/s\n", encode, 16.0 / encode);
    std::printf("Base64DecodeString: %.1f MiB of code in %.3f s = %.1f MiB/s (round trip %s)\n",
                static_cast<double>(code.size()) / (1 << 20), decode,
                static_cast<double>(code.size()) / (1 << 20) / decode, back == text ? "exact" : "DIFFERS");
    return 0;
}
