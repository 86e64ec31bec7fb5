#pragma once

#include <exception>
#include <string>

// Every error the library raises carries its exact message text as UTF-16; `what()` gives the
// same text in UTF-8 for code that only knows std::exception.
class Exception : public std::exception {
public:
    explicit Exception(std::wstring AMessage);
    const std::wstring& Message() const noexcept { return FMessage; }
    const char* what() const noexcept override { return FNarrow.c_str(); }

private:
    std::wstring FMessage;
    std::string FNarrow;
};

#define TONELATCH_DECLARE_EXCEPTION(Name)                                                                    \
    class Name : public Exception {                                                                          \
    public:                                                                                                  \
        using Exception::Exception;                                                                          \
    }

TONELATCH_DECLARE_EXCEPTION(EStringListError);
TONELATCH_DECLARE_EXCEPTION(EConvertError);
TONELATCH_DECLARE_EXCEPTION(EAbstractError);
TONELATCH_DECLARE_EXCEPTION(EOSError);
TONELATCH_DECLARE_EXCEPTION(EOutOfMemoryError);
TONELATCH_DECLARE_EXCEPTION(ERegistryException);
TONELATCH_DECLARE_EXCEPTION(EInOutError);
TONELATCH_DECLARE_EXCEPTION(EStreamError);
TONELATCH_DECLARE_EXCEPTION(EFCreateError);
