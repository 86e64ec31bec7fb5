/*
 * Stores the message first, then derives the UTF-8 copy from it.
 */
#include "base/Exception.h"

#include "base/TextConversion.h"

Exception::Exception(std::wstring AMessage) : FMessage(std::move(AMessage)), FNarrow(ToUtf8(FMessage)) {}
