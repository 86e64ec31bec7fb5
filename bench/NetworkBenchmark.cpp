// Times DownloadFile of one URL into a file and reports the process's peak memory before and
// after, for tools/bench.sh to set beside curl:  net_bench URL FILE
#include "lib/Lib.h"

#include <psapi.h>

#include <chrono>
#include <cstdio>

namespace {

double PeakMebibytes() {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<double>(counters.PeakPagefileUsage) / (1 << 20);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3)
        return 2;
    const double before = PeakMebibytes();
    uint64_t reports = 0;
    const auto start = std::chrono::steady_clock::now();
    const uint64_t size =
        TLib::DownloadFile(argv[1], argv[2], [&](const std::wstring&, uint64_t, uint64_t) { ++reports; });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double mebibytes = static_cast<double>(size) / (1 << 20);
    std::printf("DownloadFile: %.0f MiB in %.3f s = %.1f MiB/s, %llu progress reports\n", mebibytes, seconds,
                mebibytes / seconds, static_cast<unsigned long long>(reports));
    std::printf("peak private memory: %.1f MiB before the download, %.1f MiB after\n", before,
                PeakMebibytes());
    return 0;
}
