// Arguments for the outside copier reach it unchanged: through the system's own command-line
// parser, and through the real cmd.exe to a program of ours that writes down what it received.
#include "lib/Lib.h"
#include "lib/files/CommandInterpreter.h"
#include "lib/files/FileTree.h"
#include "support/RandomInput.h"

#include <gtest/gtest.h>
#include <shellapi.h>

#include <string>
#include <vector>

namespace {

std::vector<std::wstring> ParsedBySystem(const std::wstring& ACommandLine) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(ACommandLine.c_str(), &count);
    std::vector<std::wstring> parsed(arguments, arguments + count);
    LocalFree(arguments);
    return parsed;
}

const std::vector<std::wstring> KTrickyArguments = {
    L"plain",
    L"with blanks",
    L"C:\\folder\\",
    L"C:\\two\\\\",
    L"a & b",
    L"caret ^ here^^",
    L"100% sure %PATH% %%",
    L"%PATH%",
    L"a b & c ^ d %PATH% e ! (f)\\",
    L"!PATH! %ComSpec:~0,3% ^%PATH^%",
    L"bang! !PATH!",
    L"(parens) <angle> |pipe|",
    L"quote \" inside",
    L"back\\\"slash quote",
    L"",
    L"\u00e5\u00e4\u00f6 \u65e5\u672c",
};

TEST(CommandQuotingTest, TheSystemsParserGivesEachArgumentBack) {
    for (const std::wstring& argument : KTrickyArguments) {
        const auto parsed = ParsedBySystem(L"program.exe " + LibDetail::QuoteArgument(argument) + L" next");
        ASSERT_EQ(parsed.size(), 3u) << testing::PrintToString(argument);
        EXPECT_EQ(parsed[1], argument);
        EXPECT_EQ(parsed[2], L"next");
    }
}

TEST(CommandQuotingTest, RandomArguments) {
    TRandomInput random("LibDetail::QuoteArgument");
    const std::wstring pool = L"ab \\\"&^%!()<>|\t\u00e5";
    while (random.KeepGoing()) {
        const std::wstring argument = random.TextFrom(pool, 12);
        random.Call(TRandomInput::Show(argument), [&] {
            const auto parsed = ParsedBySystem(L"program.exe " + LibDetail::QuoteArgument(argument) + L" " +
                                               LibDetail::QuoteArgument(argument));
            ASSERT_EQ(parsed.size(), 3u);
            EXPECT_EQ(parsed[1], argument);
            EXPECT_EQ(parsed[2], argument);
        });
    }
}

// The copier stand-in writes its arguments down and stops when it is not given three.
TEST(CommandQuotingTest, ThroughTheRealCommandInterpreter) {
    const TFileTree tree(L"quoting");
    const std::wstring log = tree.Path(L"arguments.txt");
    SetEnvironmentVariableW(L"TONELATCH_COPIER_LOG", log.c_str());
    const std::wstring copier = TLib::AppFolder() + L"copier\\hobocopy.exe";
    const std::wstring interpreter = TLib::FindFile(L"cmd.exe", L"");
    ASSERT_FALSE(interpreter.empty());
    for (const std::wstring& argument : KTrickyArguments) {
        DeleteFileW(log.c_str());
        LibDetail::RunThroughCommandInterpreter(interpreter, {copier, argument, L"second"}, L"", 30000);
        const std::string written = TFileTree::Read(log);
        std::string expected;
        for (const std::wstring& each : {argument, std::wstring(L"second")}) {
            char utf8[512];
            const int length =
                WideCharToMultiByte(CP_UTF8, 0, each.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
            expected += std::string(utf8, length - 1) + "\n";
        }
        EXPECT_EQ(written, expected) << testing::PrintToString(argument);
    }
    SetEnvironmentVariableW(L"TONELATCH_COPIER_LOG", nullptr);
}

} // namespace
