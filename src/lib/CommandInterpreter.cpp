/*
 * Runs a program with its arguments through the command interpreter, or directly when an argument
 * holds a percent sign. Each argument is quoted on its own, the results are joined with blanks,
 * and for the interpreter the whole line is escaped once more. No arguments at all means nothing
 * to run and the result 0.
 */
#include "lib/CommandInterpreter.h"

#include "lib/Lib.h"

#include <string_view>

std::wstring QuoteArgument(const std::wstring& AArgument) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t unit : AArgument) {
        if (unit == L'\\') {
            // Held back until the next character shows whether they need doubling.
            ++backslashes;
            continue;
        }
        // Backslashes count double only right before a quote.
        quoted.append(unit == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += unit;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

std::wstring LiteralForCmd(const std::wstring& ACommandLine) {
    std::wstring literal;
    for (wchar_t unit : ACommandLine) {
        if (std::wstring_view(L"()%!^\"<>&|").find(unit) != std::wstring_view::npos)
            literal += L'^';
        literal += unit;
    }
    return literal;
}

int32_t RunThroughCommandInterpreter(const std::wstring& AInterpreter,
                                     const std::vector<std::wstring>& AArguments,
                                     const std::wstring& AWorkFolder, int32_t ATimeOut) {
    if (AArguments.empty())
        return 0;
    std::wstring command, arguments;
    bool percent = false;
    for (const std::wstring& argument : AArguments) {
        command += (command.empty() ? L"" : L" ") + QuoteArgument(argument);
        // The direct start takes the program apart from its arguments. The comparison is by
        // address, so a later argument with the same text as the first is kept.
        if (&argument != &AArguments.front())
            arguments += (arguments.empty() ? L"" : L" ") + QuoteArgument(argument);
        percent = percent || argument.find(L'%') != std::wstring::npos;
    }
    if (percent)
        return TLib::ExecuteApp(QuoteArgument(AArguments.front()), arguments, AWorkFolder, false, true,
                                ATimeOut);
    // With /s, cmd strips the outermost pair of quotes and keeps the rest, hence the extra pair
    // without carets.
    return TLib::ExecuteApp(QuoteArgument(AInterpreter),
                            L"/d /v:off /s /c \"" + LiteralForCmd(command) + L"\"", AWorkFolder, false, true,
                            ATimeOut);
}
