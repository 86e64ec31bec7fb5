/*
 * Draws inputs from one seeded generator, runs a reader on each, and turns exceptions and slow
 * calls into test failures that name the seed and the input. A test loops on KeepGoing, builds an
 * input with Below, TextFrom or Generator, and hands its printable form to Call. Call leaves a
 * pointer to that form for the crash filter while the reader runs.
 */
#include "support/RandomInput.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// The input under test, printed by the crash filter should the process die on it.
thread_local const std::string* GCurrentInput = nullptr;

// Runs on the thread that faulted, so the thread-local pointer is that thread's own input.
LONG WINAPI PrintInputOnCrash(EXCEPTION_POINTERS* AException) {
    if (GCurrentInput)
        std::fprintf(stdout, "\n[ CRASHED  ] with code 0x%08lX on input %s\n",
                     AException->ExceptionRecord->ExceptionCode, GCurrentInput->c_str());
    std::fflush(stdout);
    return EXCEPTION_CONTINUE_SEARCH;
}

uint32_t SeedFromEnvironmentOrClock() {
    if (const char* seed = std::getenv("TONELATCH_FUZZ_SEED"))
        return static_cast<uint32_t>(std::strtoul(seed, nullptr, 10));
    // The process id keeps two runs started in the same clock tick from sharing a seed.
    return static_cast<uint32_t>(GetTickCount64() * 2654435761u) ^ GetCurrentProcessId();
}

std::chrono::milliseconds Budget() {
    // Read as a fraction, so "0.5" gives 500 ms.
    if (const char* seconds = std::getenv("TONELATCH_FUZZ_SECONDS"))
        return std::chrono::milliseconds(static_cast<long long>(std::atof(seconds) * 1000));
    return std::chrono::milliseconds(700);
}

} // namespace

TRandomInput::TRandomInput(const std::string& AReader)
    : FReader(AReader), FSeed(SeedFromEnvironmentOrClock()), FGenerator(FSeed),
      FEnd(std::chrono::steady_clock::now() + Budget()) {
    // A function-local static, so the filter is installed once however many readers are made.
    static const bool installed = (SetUnhandledExceptionFilter(PrintInputOnCrash), true);
    (void)installed;
    std::printf("[ SEED     ] %s: %u (TONELATCH_FUZZ_SEED=%u repeats it)\n", FReader.c_str(), FSeed, FSeed);
}

bool TRandomInput::KeepGoing() {
    ++FRounds;
    // The first 300 rounds ignore the clock, so a slow machine still tests something.
    return FRounds <= 300 || std::chrono::steady_clock::now() < FEnd;
}

size_t TRandomInput::Below(size_t ACount) {
    return ACount == 0 ? 0 : std::uniform_int_distribution<size_t>(0, ACount - 1)(FGenerator);
}

std::wstring TRandomInput::TextFrom(const std::wstring& APool, size_t ALimit) {
    std::wstring text(Below(ALimit), L' ');
    for (wchar_t& unit : text)
        unit = APool[Below(APool.size())];
    return text;
}

void TRandomInput::Call(const std::string& AInput, const std::function<void()>& ACall) {
    GCurrentInput = &AInput;
    const auto start = std::chrono::steady_clock::now();
    try {
        ACall();
    } catch (const std::exception& e) {
        ADD_FAILURE() << FReader << " (seed " << FSeed << ") raised \"" << e.what() << "\" on " << AInput;
    } catch (...) {
        ADD_FAILURE() << FReader << " (seed " << FSeed << ") raised an unexpected error on " << AInput;
    }
    // Cleared after a caught exception as well, because the caller's string may be gone by the
    // next crash.
    GCurrentInput = nullptr;
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(1))
        ADD_FAILURE() << FReader << " (seed " << FSeed << ") took over a second on " << AInput;
}

std::string TRandomInput::Show(const std::wstring& AText) {
    std::string shown = "L\"";
    char unit[16];
    for (wchar_t c : AText) {
        if (c >= 0x20 && c < 0x7F && c != L'"' && c != L'\\') {
            shown += static_cast<char>(c);
        } else {
            std::snprintf(unit, sizeof unit, "\\u%04X", static_cast<unsigned>(c));
            shown += unit;
        }
    }
    return shown + "\"";
}

std::string TRandomInput::Show(const std::string& ABytes) {
    std::string shown = "\"";
    char unit[8];
    for (char c : ABytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\') {
            shown += c;
        } else {
            std::snprintf(unit, sizeof unit, "\\x%02X", byte);
            shown += unit;
        }
    }
    // The limit applies to the escaped text, the count to the input: 200 zero bytes make 801
    // characters, cut to 400 and marked "(200 bytes)".
    if (shown.size() > 400)
        shown = shown.substr(0, 400) + "...(" + std::to_string(ABytes.size()) + " bytes)";
    return shown + "\"";
}
