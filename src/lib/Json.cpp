/*
 * Turns JSON text into a TJSONValue tree from the events of nlohmann's SAX parser. Scalars go
 * straight to Put; containers wait on a stack between Open and Close, and Put hands each finished
 * value to the innermost open container, or to Root when none is open.
 */
#include "lib/Json.h"

#include "base/Exception.h"
#include "base/TextConversion.h"

#include <nlohmann/json.hpp>

namespace {

// Builds TJSONValue from the reader's events, so member order and number texts survive.
class TBuilder : public nlohmann::json_sax<nlohmann::json> {
public:
    TJSONValue Root;

    bool null() override { return Put(TJSONValue{}); }
    bool boolean(bool AValue) override {
        TJSONValue value;
        value.Kind = TJSONValue::jkBoolean;
        value.Boolean = AValue;
        return Put(std::move(value));
    }
    bool number_integer(number_integer_t AValue) override { return Number(std::to_string(AValue)); }
    bool number_unsigned(number_unsigned_t AValue) override { return Number(std::to_string(AValue)); }
    // Takes the source text, not the double, so 1.50 stays "1.50". Integers beyond 64 bits arrive
    // here too and keep their digits.
    bool number_float(number_float_t, const string_t& AText) override { return Number(AText); }
    bool string(string_t& AValue) override {
        TJSONValue value;
        value.Kind = TJSONValue::jkString;
        value.Text = FromUtf8(AValue);
        return Put(std::move(value));
    }
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return Open(TJSONValue::jkObject); }
    bool key(string_t& AValue) override {
        FKeys.back() = FromUtf8(AValue);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(TJSONValue::jkArray); }
    bool end_array() override { return Close(); }
    // Throws instead of returning false, so ParseJSON need not look at the parser's result.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& AError) override {
        throw EConvertError(L"Invalid JSON: " + FromUtf8(AError.what()));
    }

private:
    bool Number(const std::string& AText) {
        TJSONValue value;
        value.Kind = TJSONValue::jkNumber;
        value.Text = FromUtf8(AText);
        return Put(std::move(value));
    }
    bool Open(TJSONValue::TKind AKind) {
        TJSONValue value;
        value.Kind = AKind;
        FOpen.push_back(std::move(value));
        // Arrays get a key slot too, unused, so that both stacks keep the same depth and Close can
        // pop them together.
        FKeys.emplace_back();
        return true;
    }
    bool Close() {
        // The container must leave the stack before Put, which would otherwise add it to itself
        // rather than to its parent. In {"a":[1,2]}, the closed array finds the object on top and
        // "a" as its key.
        TJSONValue done = std::move(FOpen.back());
        FOpen.pop_back();
        FKeys.pop_back();
        return Put(std::move(done));
    }
    bool Put(TJSONValue AValue) {
        if (FOpen.empty()) {
            Root = std::move(AValue);
        } else if (FOpen.back().Kind == TJSONValue::jkObject) {
            // Appends without looking for the name, so repeated keys are all kept, in order.
            FOpen.back().Members.emplace_back(FKeys.back(), std::move(AValue));
        } else {
            FOpen.back().Items.push_back(std::move(AValue));
        }
        return true;
    }

    std::vector<TJSONValue> FOpen;
    std::vector<std::wstring> FKeys;
};

} // namespace

TJSONValue ParseJSON(const std::string& AText) {
    TBuilder builder;
    // The parser accepts exactly one value: empty input, or text after the value, ends in
    // parse_error.
    nlohmann::json::sax_parse(AText, &builder);
    return std::move(builder.Root);
}

TJSONValue ParseJSON(const std::wstring& AText) {
    return ParseJSON(ToUtf8(AText));
}
