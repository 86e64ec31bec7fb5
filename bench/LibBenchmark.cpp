// Throughput of the library's MD5, Base64 and Split functions.
//   lib_bench FILE   MD5CheckSum of FILE (the caller compares with md5sum on the same file),
//                    then Base64 of 16 MiB of text (the caller times coreutils' base64 on the
//                    same text, which tools/bench.sh writes the same way), then Split.
#include "base/StringList.h"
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
    // Where the time goes: under Wine here, the first write to fresh memory costs several
    // milliseconds per MiB, and each call must fill a new result of this size.
    start = Clock::now();
    const std::wstring fresh(code.size(), L'=');
    const double touch = Seconds(start);
    std::printf("  of which at least %.3f s is the first write to its %.1f MB result (fresh memory)\n", touch,
                static_cast<double>(fresh.size() * sizeof(wchar_t)) / 1e6);
    std::printf("Base64DecodeString: %.1f MiB of code in %.3f s = %.1f MiB/s (round trip %s)\n",
                static_cast<double>(code.size()) / (1 << 20), decode,
                static_cast<double>(code.size()) / (1 << 20) / decode, back == text ? "exact" : "DIFFERS");

    // Split: 100 000 items, and a 10 MB text of short items.
    for (const size_t target : {size_t{0}, size_t{10} << 20}) {
        std::wstring list;
        size_t items = 0;
        while (target == 0 ? items < 100000 : list.size() < target) {
            list += L"item" + std::to_wstring(items % 1000) + L";";
            ++items;
        }
        TStringList parts;
        start = Clock::now();
        const int count = TLib::Split(list, parts, L";");
        const double seconds = Seconds(start);
        start = Clock::now();
        const std::wstring last = TLib::WordOfString(list, count, L";");
        const double word = Seconds(start);
        std::printf("Split: %d items of a %.1f MB text in %.3f s; WordOfString of the last in %.3f s (%ls)\n",
                    count, static_cast<double>(list.size()) / 1e6, seconds, word, last.c_str());
    }
    return 0;
}
