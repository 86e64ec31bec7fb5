#pragma once

// Where start-up time goes: when the environment variable TONELATCH_STARTUP_TRACE names a file,
// each step appends a line "<milliseconds since the process was created> <step>" to it. Without
// the variable nothing is written. For the benchmark; never shown to the user.
void StartupTrace(const char* AStep) noexcept;

// Milliseconds since the process was created.
double MillisecondsSinceProcessCreation() noexcept;
