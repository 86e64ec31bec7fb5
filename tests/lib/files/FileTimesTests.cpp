// The three time stamps of a file, read and written, also while a second process holds the file.
#include "base/Locale.h"
#include "lib/Lib.h"
#include "lib/files/FileTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// The third field, the day of the week, can stay 0 because SystemTimeToFileTime ignores it. No
// time zone is applied, so Utc(2020, 1, 2, 3) is 2 January 2020, 03:00 UTC.
FILETIME Utc(WORD AYear, WORD AMonth, WORD ADay, WORD AHour) {
    const SYSTEMTIME fields{AYear, AMonth, 0, ADay, AHour, 0, 0, 0};
    FILETIME time{};
    SystemTimeToFileTime(&fields, &time);
    return time;
}

struct TStamps {
    FILETIME Creation{}, Access{}, Write{};
};

// Goes through the system's calls rather than TLib, so expected values don't depend on the
// functions under test.
TStamps RawStamps(const std::wstring& AFile) {
    TStamps stamps;
    const HANDLE file = CreateFileW(AFile.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    GetFileTime(file, &stamps.Creation, &stamps.Access, &stamps.Write);
    CloseHandle(file);
    return stamps;
}

// Opens without sharing, so no other handle may be open on the file; SetUp calls it after
// Tree.File has closed its own.
void SetRawStamps(const std::wstring& AFile, const TStamps& AStamps) {
    const HANDLE file = CreateFileW(AFile.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(file, &AStamps.Creation, &AStamps.Access, &AStamps.Write);
    CloseHandle(file);
}

// Joins the two halves into one count of 100-nanosecond steps that can be compared. The cast must
// come before the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t Ticks(const FILETIME& ATime) {
    return (static_cast<uint64_t>(ATime.dwHighDateTime) << 32) | ATime.dwLowDateTime;
}

class FileTimesTest : public testing::Test {
protected:
    void SetUp() override {
        File = Tree.File(L"stamped.txt", "0123456789");
        // Three different years, so a function that returns or sets the wrong stamp can't pass by
        // chance.
        Known = {Utc(2020, 1, 2, 3), Utc(2021, 4, 5, 6), Utc(2022, 7, 8, 9)};
        SetRawStamps(File, Known);
        // Wine on a Unix file system reports the last change as the creation time.
        CreationKept = Ticks(RawStamps(File).Creation) == Ticks(Known.Creation);
        // Static, because each test gets a new fixture but the note should appear once per run.
        static bool told = false;
        if (!CreationKept && !std::exchange(told, true))
            std::printf("[ NOTE     ] this file system keeps no creation time of its own; not checked\n");
    }
    bool CreationKept = false;
    TFileTree Tree{L"times"};
    std::wstring File;
    TStamps Known;
};

TEST_F(FileTimesTest, EachStampReadAsLocalTimeOfItsDate) {
    // The creation stamp is compared with what the file system really stored, which may differ
    // from Known; the other two must match Known itself.
    const TStamps stored = RawStamps(File);
    EXPECT_EQ(TLib::FileCreationDate(File).Value, TLib::FileTimeToDateTime(stored.Creation).Value);
    EXPECT_EQ(TLib::FileAccessTime(File).Value, TLib::FileTimeToDateTime(Known.Access).Value);
    EXPECT_EQ(TLib::FileModifiedTime(File).Value, TLib::FileTimeToDateTime(Known.Write).Value);
    TDateTime creation{}, access{}, modified{};
    TLib::FileDates(File, creation, access, modified);
    EXPECT_EQ(creation.Value, TLib::FileTimeToDateTime(stored.Creation).Value);
    EXPECT_EQ(access.Value, TLib::FileTimeToDateTime(Known.Access).Value);
    EXPECT_EQ(modified.Value, TLib::FileTimeToDateTime(Known.Write).Value);
}

TEST_F(FileTimesTest, ReadWhileAnotherProcessSharesTheFileButNotWhileItHoldsItAlone) {
    {
        // A lock on a range covers content, not time stamps, so reading still works. The inner
        // block ends this holder before the next one opens the file without sharing.
        const TLockedFile shared(File, true);
        ASSERT_TRUE(shared.Held());
        EXPECT_EQ(TLib::FileModifiedTime(File).Value, TLib::FileTimeToDateTime(Known.Write).Value);
    }
    const TLockedFile held(File);
    ASSERT_TRUE(held.Held());
    EXPECT_EQ(TLib::FileModifiedTime(File).Value, 0.0);
    // Distinct non-zero starting values: if FileDates zeroed or filled one of them, the sum would
    // no longer be 1 + 2 + 3 = 6.
    TDateTime creation{1.0}, access{2.0}, modified{3.0};
    TLib::FileDates(File, creation, access, modified);
    EXPECT_EQ(creation.Value + access.Value + modified.Value, 6.0) << "left as they were";
    EXPECT_EQ(TLib::FileCreationDate(Tree.Path(L"missing")).Value, 0.0);
}

TEST_F(FileTimesTest, WritingSetsOneStampWithTodaysOffset) {
    // The 250 milliseconds are about 2.9e-6 of a day, far above the 1e-9 tolerance used below, so
    // dropping them would fail the test.
    SYSTEMTIME fields{2023, 6, 0, 10, 14, 30, 15, 250};
    const TDateTime value = EncodeDateTime(fields);
    ASSERT_TRUE(TLib::SetFileDateTime(File, value));
    const TStamps after = RawStamps(File);
    if (CreationKept) {
        EXPECT_EQ(Ticks(after.Creation), Ticks(Known.Creation));
    }
    EXPECT_EQ(Ticks(after.Access), Ticks(Known.Access));
    // DirectoryDate reads the write stamp back with the same offset, milliseconds kept.
    EXPECT_NEAR(TLib::DirectoryDate(File).Value, value.Value, 1e-9);

    // The write stamp already holds this value, so once creation and access are set too, all must
    // agree to the tick.
    ASSERT_TRUE(TLib::SetFileCreationDateTime(File, value));
    ASSERT_TRUE(TLib::SetFileAccessDateTime(File, value));
    const TStamps all = RawStamps(File);
    if (CreationKept) {
        EXPECT_EQ(Ticks(all.Creation), Ticks(all.Write));
    }
    EXPECT_EQ(Ticks(all.Access), Ticks(all.Write));
}

TEST_F(FileTimesTest, WritingFailsWithoutChangingAnything) {
    SYSTEMTIME fields{2023, 6, 0, 10, 14, 30, 15, 0};
    const TDateTime value = EncodeDateTime(fields);
    {
        // The holder must be gone before RawStamps runs below, which could not open the file while
        // it is held alone.
        const TLockedFile held(File);
        ASSERT_TRUE(held.Held());
        EXPECT_FALSE(TLib::SetFileDateTime(File, value)) << "held by another process";
    }
    EXPECT_EQ(Ticks(RawStamps(File).Write), Ticks(Known.Write));
    // The value counts days from the end of 1899, so -200000 lands around the year 1352, while a
    // FILETIME starts at 1601.
    EXPECT_FALSE(TLib::SetFileDateTime(File, TDateTime{-200000.0})) << "before 1601";
    EXPECT_FALSE(TLib::SetFileDateTime(Tree.Path(L"missing"), value));
    EXPECT_FALSE(TLib::SetFileDateTime(Tree.Path(), value)) << "a folder";
    EXPECT_EQ(Ticks(RawStamps(File).Write), Ticks(Known.Write));
}

TEST_F(FileTimesTest, DirectoryDateOfFoldersAndFiles) {
    const std::wstring folder = Tree.Folder(L"plain");
    // Folder returns its path with a trailing backslash, which has to go first. Day 40000 lies in
    // 2009, so a folder made just now is well above it.
    EXPECT_GT(TLib::DirectoryDate(TLib::RemoveTrailingBackslash(folder)).Value, 40000.0);
    EXPECT_EQ(TLib::DirectoryDate(folder).Value, 0.0) << "a trailing backslash finds nothing";
    EXPECT_EQ(TLib::DirectoryDate(Tree.Path(L"missing")).Value, 0.0);
    if (!HiddenAttributesSurvive(Tree))
        GTEST_SKIP() << "this file system does not keep the hidden bit as Wine stores it";
    // Both folders exist, yet the expected result is the same 0.0 as for a missing path.
    Tree.Folder(L"hidden", FILE_ATTRIBUTE_HIDDEN);
    Tree.Folder(L"system", FILE_ATTRIBUTE_SYSTEM);
    EXPECT_EQ(TLib::DirectoryDate(Tree.Path(L"hidden")).Value, 0.0);
    EXPECT_EQ(TLib::DirectoryDate(Tree.Path(L"system")).Value, 0.0);
}

} // namespace
