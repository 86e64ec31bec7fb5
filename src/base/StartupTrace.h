#pragma once

// Where start-up time goes: when the environment variable TONELATCH_STARTUP_TRACE names a file,
// each step appends a line "<milliseconds since the process was created> <step>" to it. Every step
// first lists the DLLs loaded since the step before ("<ms> dll NAME", with the time each was
// loaded), and the end of the process those that were there before the first step ("<ms of the
// first step> dll NAME (before entry...)": the program's imports and theirs). Without the
// variable nothing is written. For the benchmark; never shown to the user.
void StartupTrace(const char* AStep) noexcept;

// Milliseconds since the process was created.
double MillisecondsSinceProcessCreation() noexcept;
