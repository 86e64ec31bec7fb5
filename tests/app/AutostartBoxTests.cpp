#include "AppFixture.h"

#include "base/ExecutablePath.h"
#include "support/RunEntries.h"

namespace {

class StartWithWindowsBoxTest : public MainFormTest {
protected:
    TRunEntriesKept Kept{{L"Quillmere Tonelatch"}};
    const std::wstring Quoted = L"\"" + RunningExecutablePath() + L"\"";
};

TEST_F(StartWithWindowsBoxTest, APresentEntryIsCheckedAndRewrittenWithThisProgramsPath) {
    TRunEntriesKept::Write(L"Quillmere Tonelatch", L"\"C:\\Old Place\\Tonelatch.exe\"");

    TMainForm& form = Create();

    EXPECT_TRUE(form.cbStartWithWindows.Checked());
    EXPECT_EQ(TRunEntriesKept::Read(L"Quillmere Tonelatch"), Quoted);
}

TEST_F(StartWithWindowsBoxTest, WithoutAnEntryTheBoxIsUncheckedAndNothingIsWritten) {
    TRunEntriesKept::Remove(L"Quillmere Tonelatch");

    TMainForm& form = Create();

    EXPECT_FALSE(form.cbStartWithWindows.Checked());
    EXPECT_EQ(TRunEntriesKept::Read(L"Quillmere Tonelatch"), std::nullopt);
}

TEST_F(StartWithWindowsBoxTest, CheckingWritesAndUncheckingDeletesTheEntry) {
    TRunEntriesKept::Remove(L"Quillmere Tonelatch");
    TMainForm& form = Create();
    const auto click = [&] {
        SendMessageW(form.gboxSettings.Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                     reinterpret_cast<LPARAM>(form.cbStartWithWindows.Handle()));
    };

    click();
    EXPECT_TRUE(form.cbStartWithWindows.Checked());
    EXPECT_EQ(TRunEntriesKept::Read(L"Quillmere Tonelatch"), Quoted);

    TRunEntriesKept::Remove(L"Quillmere Tonelatch"); // another tool removed it meanwhile
    click();
    EXPECT_FALSE(form.cbStartWithWindows.Checked());
    EXPECT_EQ(TRunEntriesKept::Read(L"Quillmere Tonelatch"), std::nullopt);
    EXPECT_EQ(Messages.Count(), 0) << "removing a missing entry reports nothing";
}

} // namespace
