#pragma once

// The root of the library's class tree: anything that a string list may carry as its attached
// object derives from it, so an attached object can be kept alive by a counted reference.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};
