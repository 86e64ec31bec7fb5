/*
 * Checks the autostart calls of TLib by making, replacing and removing entries, and reads the
 * stored text back through TRunEntriesKept where its exact form matters. The fixture hands both
 * entry names to Kept before a test body starts. A test that needs a known beginning removes or
 * writes its entry itself first.
 */
#include "base/ExecutablePath.h"
#include "lib/Lib.h"
#include "support/RunEntries.h"

#include <gtest/gtest.h>

namespace {

const std::wstring KFirst = L"Tonelatch Test Entry", KSecond = L"Tonelatch Test Entry Two";

class AutostartTest : public testing::Test {
protected:
    TRunEntriesKept Kept{{KFirst, KSecond}};
};

TEST_F(AutostartTest, WritesTheQuotedPathOfTheRunningProgram) {
    TRunEntriesKept::Remove(KFirst);
    EXPECT_FALSE(TLib::WillStartWithWindows(KFirst));

    TLib::StartWithWindows(KFirst);

    EXPECT_TRUE(TLib::WillStartWithWindows(KFirst));
    EXPECT_EQ(TRunEntriesKept::Read(KFirst), L"\"" + RunningExecutablePath() + L"\"");
}

TEST_F(AutostartTest, AnEntryNamingAnotherProgramCountsAndIsReplaced) {
    // The entry names a different program and carries an argument, so the check must not compare
    // paths and the rewrite must replace the whole text.
    TRunEntriesKept::Write(KFirst, L"\"C:\\elsewhere\\other.exe\" /quiet");
    EXPECT_TRUE(TLib::WillStartWithWindows(KFirst));

    TLib::StartWithWindows(KFirst);

    EXPECT_EQ(TRunEntriesKept::Read(KFirst), L"\"" + RunningExecutablePath() + L"\"");
}

TEST_F(AutostartTest, NamesAreIndependentAndRemovingAMissingOneIsQuiet) {
    TLib::StartWithWindows(KFirst);
    TLib::StartWithWindows(KSecond);
    TLib::DontStartWithWindows(KFirst);

    EXPECT_FALSE(TLib::WillStartWithWindows(KFirst));
    EXPECT_TRUE(TLib::WillStartWithWindows(KSecond));
    EXPECT_NO_THROW(TLib::DontStartWithWindows(KFirst));
    EXPECT_TRUE(TLib::WillStartWithWindows(KSecond));
}

} // namespace
