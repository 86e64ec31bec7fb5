#pragma once

#include <cstdint>

// How long the outside copier may run before it is ended with everything it started: ten
// minutes. A reference so that tests can shorten it.
int32_t& OutsideCopierTimeOut();
