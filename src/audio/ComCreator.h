#pragma once

#include <windows.h>

#include <functional>

// Every COM object the program creates goes through one of these, so tests can hand out
// objects that fail at an exact step. The arguments are those of CoCreateInstance without the
// outer object and class context, which are always "none" and CLSCTX_ALL.
using TComCreator = std::function<HRESULT(REFCLSID AClassId, REFIID AInterfaceId, void** AObject)>;

// Creates through the COM run time: CoCreateInstance(class, nullptr, CLSCTX_ALL, interface, out).
TComCreator SystemComCreator();
