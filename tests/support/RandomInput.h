#pragma once

// Seeded random input for the readers of outside input. The seed is printed, and
// TONELATCH_FUZZ_SEED=N repeats a run; TONELATCH_FUZZ_SECONDS=S lets each reader run for S seconds
// instead of a short default. Each call is timed, and a crash prints the input it was given.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

class TRandomInput {
public:
    explicit TRandomInput(const std::string& AReader);
    TRandomInput(const TRandomInput&) = delete;
    TRandomInput& operator=(const TRandomInput&) = delete;

    // True while the time given to this reader lasts (and for at least a few hundred rounds).
    bool KeepGoing();
    // A number from 0 to ACount - 1.
    size_t Below(size_t ACount);
    // A text of fewer than ALimit units, each drawn from APool.
    std::wstring TextFrom(const std::wstring& APool, size_t ALimit);
    std::mt19937& Generator() { return FGenerator; }

    // Runs one call on one input, described by AInput. The call must end within a second; an
    // exception other than the expected kind fails the test naming the input.
    void Call(const std::string& AInput, const std::function<void()>& ACall);

    // Printable forms of inputs.
    static std::string Show(const std::wstring& AText);
    static std::string Show(const std::string& ABytes);

private:
    std::string FReader;
    uint32_t FSeed;
    std::mt19937 FGenerator;
    std::chrono::steady_clock::time_point FEnd;
    int FRounds = 0;
};
