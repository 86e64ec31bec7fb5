/*
 * Builds command-line text in two layers: QuoteArgument wraps one argument for the program that
 * receives it, and LiteralForCmd escapes a finished line for cmd, the added quotes included.
 * Quoting has to come first, since a caret inside the quotes would reach the program as text.
 */
#include "lib/CommandQuoting.h"

std::wstring QuoteArgument(const std::wstring& AArgument) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t unit : AArgument) {
        if (unit == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only right before a quote.
        quoted.append(unit == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += unit;
    }
    // These stand before the closing quote: an argument ending in one backslash ends in two, or
    // the quote would be read as escaped.
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::wstring LiteralForCmd(const std::wstring& ACommandLine) {
    std::wstring literal;
    for (wchar_t unit : ACommandLine) {
        switch (unit) {
        case L'(':
        case L')':
        case L'%':
        case L'!':
        case L'^':
        case L'"':
        case L'<':
        case L'>':
        case L'&':
        case L'|': literal += L'^'; break;
        default: break;
        }
        literal += unit;
    }
    return literal;
}
