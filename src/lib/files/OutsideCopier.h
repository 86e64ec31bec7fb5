#pragma once

#include <cstdint>

// The library's private helpers.
namespace LibDetail {

// How long the outside copier may run before it is ended with everything it started: ten
// minutes. A reference so that tests can shorten it.
int32_t& OutsideCopierTimeOut();

} // namespace LibDetail
