#pragma once

#include "base/Handles.h"

#include <windows.h>

// Pictures are icon resources of the running program, each drawn at several sizes; the loader
// picks the one made for the size asked, so they stay sharp at any scaling.
TIconHandle LoadIconResource(int AResourceId, int AWidth, int AHeight);
