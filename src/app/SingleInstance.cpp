#include "app/SingleInstance.h"

TSingleInstance::TSingleInstance(const std::wstring& AName)
    : FMutex(CreateMutexW(nullptr, FALSE, AName.c_str())),
      FFirst(FMutex && GetLastError() != ERROR_ALREADY_EXISTS) {}
