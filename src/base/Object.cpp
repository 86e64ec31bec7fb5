/*
 * Finds an object's class name at run time: typeid of the dereferenced object gives its most
 * derived class, and the demangled name is cut after its last "::".
 */
#include "base/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

std::wstring TObject::ClassName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // If demangling fails, the mangled name is used.
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Namespaces (anonymous ones too) go; the class's own name stays.
    const size_t scope = name.rfind("::");
    if (scope != std::string::npos)
        name = name.substr(scope + 2);
    return std::wstring(name.begin(), name.end());
}
