#pragma once

#include <string>

// The root of the library's class tree: anything that a string list may carry as its attached
// object derives from it, so an attached object can be kept alive by a counted reference.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // The name of the object's own class, without namespaces ("TStringList").
    std::wstring ClassName() const;

    // The part of an object's teardown that may fail. An owner that frees the object (an object
    // store) calls it just before the object goes; the destructor itself never fails.
    virtual void BeforeDestruction() {}
};
