/*
 * Drives the start-with-Windows check box against the current user's real Run key. The tests put
 * the entry in the state they need before Create(), because building the window is what reads and
 * rewrites it, and then click the box and read the entry back. The last test takes the write right
 * off the key to see how a refused write is reported.
 */
#include "AppFixture.h"

#include "app/Application.h"
#include "base/ExecutablePath.h"
#include "support/RunEntries.h"
#include "ui/MessageDialog.h"

#include <sddl.h>

#include <vector>

namespace {

class StartWithWindowsBoxTest : public MainFormTest {
protected:
    TRunEntriesKept Kept{{L"Quillmere Tonelatch"}};
    // The quotes keep a path with spaces together as one program name in the command line.
    const std::wstring Quoted = L"\"" + RunningExecutablePath() + L"\"";
};

TEST_F(StartWithWindowsBoxTest, APresentEntryIsCheckedAndRewrittenWithThisProgramsPath) {
    TRunEntriesKept::Write(L"Quillmere Tonelatch", L"\"C:\\Old Place\\Tonelatch.exe\"");

    TMainForm& form = Create();

    EXPECT_TRUE(form.cbStartWithWindows().Checked());
    EXPECT_EQ(TRunEntriesKept::Read(L"Quillmere Tonelatch"), Quoted);
}

TEST_F(StartWithWindowsBoxTest, WithoutAnEntryTheBoxIsUncheckedAndNothingIsWritten) {
    TRunEntriesKept::Remove(L"Quillmere Tonelatch");

    TMainForm& form = Create();

    EXPECT_FALSE(form.cbStartWithWindows().Checked());
    EXPECT_EQ(TRunEntriesKept::Read(L"Quillmere Tonelatch"), std::nullopt);
}

TEST_F(StartWithWindowsBoxTest, CheckingWritesAndUncheckingDeletesTheEntry) {
    TRunEntriesKept::Remove(L"Quillmere Tonelatch");
    TMainForm& form = Create();
    // The control id is sent as 0, so only the handle in the last parameter tells the group which
    // box was clicked.
    const auto click = [&] {
        SendMessageW(form.gboxSettings().Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                     reinterpret_cast<LPARAM>(form.cbStartWithWindows().Handle()));
    };

    click();
    EXPECT_TRUE(form.cbStartWithWindows().Checked());
    EXPECT_EQ(TRunEntriesKept::Read(L"Quillmere Tonelatch"), Quoted);

    TRunEntriesKept::Remove(L"Quillmere Tonelatch"); // another tool removed it meanwhile
    // The box is checked from the first click, so this one unchecks it and asks for the deletion
    // of an entry that is already gone.
    click();
    EXPECT_FALSE(form.cbStartWithWindows().Checked());
    EXPECT_EQ(TRunEntriesKept::Read(L"Quillmere Tonelatch"), std::nullopt);
    EXPECT_EQ(Messages.Count(), 0) << "removing a missing entry reports nothing";
}

// Makes the Run key readable only, for as long as it lives; its access list is put back after.
class TRunKeyLocked {
public:
    TRunKeyLocked() {
        // Rights are checked when a key is opened, so this handle, opened before the lock, can
        // still put the access list back afterwards.
        RegOpenKeyExW(HKEY_CURRENT_USER, TRunEntriesKept::KRunKey, 0, READ_CONTROL | WRITE_DAC, &FKey);
        DWORD size = 0;
        // With no buffer the call only reports the size needed, which the second call then fills.
        RegGetKeySecurity(FKey, DACL_SECURITY_INFORMATION, nullptr, &size);
        FSaved.resize(size);
        Saved = RegGetKeySecurity(FKey, DACL_SECURITY_INFORMATION, FSaved.data(), &size) == ERROR_SUCCESS;
        PSECURITY_DESCRIPTOR readOnly = nullptr;
        // One entry lets everyone read, and the protected flag keeps rights inherited from the
        // parent key from adding write access.
        ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1, &readOnly,
                                                             nullptr);
        // Locked needs a saved list first, so the destructor writes back only a list that was
        // really read.
        Locked = Saved && RegSetKeySecurity(FKey, DACL_SECURITY_INFORMATION, readOnly) == ERROR_SUCCESS;
        LocalFree(readOnly);
    }
    TRunKeyLocked(const TRunKeyLocked&) = delete;
    TRunKeyLocked& operator=(const TRunKeyLocked&) = delete;
    ~TRunKeyLocked() {
        if (Locked)
            RegSetKeySecurity(FKey, DACL_SECURITY_INFORMATION, FSaved.data());
        RegCloseKey(FKey);
    }

    bool Saved = false, Locked = false;

private:
    HKEY FKey = nullptr;
    std::vector<BYTE> FSaved;
};

TEST_F(StartWithWindowsBoxTest, ARefusedWriteIsShownAndTheBoxKeepsTheUsersChoice) {
    TRunEntriesKept::Remove(L"Quillmere Tonelatch");
    TApplication application(Settings.Title); // its error display shows what escapes a handler
    TMainForm& form = Create();
    // Locked only after Create(), so the window is built while the key is writable. As a local it
    // is destroyed before the fixture's members, so the key is writable again by the time Kept
    // goes.
    TRunKeyLocked locked;
    ASSERT_TRUE(locked.Locked);
    HKEY probe = nullptr;
    // Opening the key for writing should now fail; where it succeeds the refusal can't be
    // produced, and the test is skipped instead of failing.
    if (RegOpenKeyExW(HKEY_CURRENT_USER, TRunEntriesKept::KRunKey, 0, KEY_SET_VALUE, &probe) ==
        ERROR_SUCCESS) {
        RegCloseKey(probe);
        GTEST_SKIP() << "this system does not enforce registry key rights";
    }

    SendMessageW(form.gboxSettings().Handle(), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED),
                 reinterpret_cast<LPARAM>(form.cbStartWithWindows().Handle()));

    ASSERT_EQ(Messages.Count(), 1);
    EXPECT_EQ(Messages.Shown[0].Caption, L"Quillmere Tonelatch");
    // No full stop: the closing quote comes before it in the character set.
    EXPECT_EQ(Messages.LastText(), L"Failed to set data for 'Quillmere Tonelatch'");
    EXPECT_TRUE(form.cbStartWithWindows().Checked());
    EXPECT_EQ(TRunEntriesKept::Read(L"Quillmere Tonelatch"), std::nullopt);
}

} // namespace
