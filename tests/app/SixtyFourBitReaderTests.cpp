// What the 32-bit program stores, as a 64-bit process on 64-bit Windows reads it: Windows does not
// redirect the current user's Software key, so the shell (which starts the Run entries at logon)
// and any 64-bit tool see the options and the autostart entry the program wrote.
#include "AppFixture.h"

#include "base/ExecutablePath.h"
#include "support/RunEntries.h"
#include "support/Wow64.h"

#include <gtest/gtest.h>

namespace {

class SixtyFourBitReaderTest : public MainFormTest {
protected:
    TRunEntriesKept Kept{{L"Quillmere Tonelatch"}};

    static std::wstring Shown(const std::optional<std::wstring>& AValue) {
        return AValue ? *AValue : L"(none)";
    }
};

TEST_F(SixtyFourBitReaderTest, SeesTheOptionsTheProgramStored) {
    SKIP_UNLESS_WOW64();
    TMainForm& form = Create();
    ClickBox(form.gboxSettings(), form.RzCheckBox1());
    ClickBox(form.gboxSettings(), form.RzCheckBox2());
    ASSERT_FALSE(OptionsKey.Text(L"KeptDeviceId").empty()) << "checking the box keeps the default";

    const std::wstring key = L"HKCU\\" + OptionsKey.Path();
    EXPECT_EQ(Shown(NativeRegistryValue(key, L"RegisterForNotifications")), L"0x1");
    EXPECT_EQ(Shown(NativeRegistryValue(key, L"DisallowChangesByOthers")), L"0x1");
    EXPECT_EQ(Shown(NativeRegistryValue(key, L"KeptDeviceId")), OptionsKey.Text(L"KeptDeviceId"));
    EXPECT_EQ(Shown(NativeRegistryValue(key, L"KeptDeviceName")), OptionsKey.Text(L"KeptDeviceName"));
}

TEST_F(SixtyFourBitReaderTest, SeesTheStartWithWindowsEntryAndItsRemoval) {
    SKIP_UNLESS_WOW64();
    TRunEntriesKept::Remove(L"Quillmere Tonelatch");
    TMainForm& form = Create();
    const std::wstring run = std::wstring(L"HKCU\\") + TRunEntriesKept::KRunKey;

    ClickBox(form.gboxSettings(), form.cbStartWithWindows());
    EXPECT_EQ(Shown(NativeRegistryValue(run, L"Quillmere Tonelatch")),
              L"\"" + RunningExecutablePath() + L"\"");

    ClickBox(form.gboxSettings(), form.cbStartWithWindows());
    EXPECT_EQ(Shown(NativeRegistryValue(run, L"Quillmere Tonelatch")), L"(none)");
}

} // namespace
