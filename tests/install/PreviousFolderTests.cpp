// The folder of the last install comes from the registry, which anyone's program may have
// written: the setup takes it only when it is a plain folder path on a drive, and otherwise
// installs into the user's programs folder. Never into a drive's root, never half.
#include "install/InstallerFixture.h"
#include "support/RandomInput.h"

#include <shlobj.h>

#include <chrono>
#include <cstdlib>
#include <vector>

using namespace Installer;

namespace {

void WriteInstallLocation(DWORD AType, const std::vector<BYTE>& AData) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, KUninstallKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, L"InstallLocation", 0, AType, AData.data(), static_cast<DWORD>(AData.size()));
    RegCloseKey(key);
}

std::vector<BYTE> TextData(const std::wstring& AText) {
    const auto* bytes = reinterpret_cast<const BYTE*>(AText.c_str());
    return std::vector<BYTE>(bytes, bytes + (AText.size() + 1) * sizeof(wchar_t));
}

// Installs over the given entry; the folder the install went to, from the entry it wrote.
std::wstring InstalledOver(DWORD AType, const std::vector<BYTE>& AData) {
    WriteInstallLocation(AType, AData);
    EXPECT_EQ(RunSetup(SetupProgram(), L"/S"), 0);
    const std::wstring folder = ReadText(KUninstallKey, L"InstallLocation").value_or(L"");
    EXPECT_TRUE(FileExists(folder + L"\\Tonelatch.exe")) << "installed where the entry says";
    EXPECT_GT(folder.size(), 3u) << "never a drive's root";
    return folder;
}

struct TPreviousCase {
    const char* Name;
    DWORD Type;
    std::wstring Text; // as REG_SZ (Type REG_SZ or REG_EXPAND_SZ), else ignored
    bool Taken;        // installed there, or else in the user's programs folder
};

class PreviousFolderTest : public TInstallerTest, public testing::WithParamInterface<TPreviousCase> {};

TEST_P(PreviousFolderTest, IsTakenOnlyWhenItIsAPlainFolderPathThatExists) {
    const TPreviousCase& row = GetParam();
    const std::vector<BYTE> data =
        row.Type == REG_SZ || row.Type == REG_EXPAND_SZ ? TextData(row.Text) : std::vector<BYTE>{7, 0, 0, 0};
    if (row.Taken)
        SHCreateDirectoryExW(nullptr, row.Text.c_str(), nullptr); // there, as the last install left it
    const std::wstring folder = InstalledOver(row.Type, data);
    EXPECT_TRUE(SamePath(folder, row.Taken ? row.Text : DefaultFolder()));
}

class PreviousFolderEntryTest : public TInstallerTest {};

TEST_F(PreviousFolderEntryTest, AFolderDeletedSinceIsNotGoneBackTo) {
    WriteInstallLocation(REG_SZ, TextData(L"C:\\Apps\\Deleted"));
    ASSERT_EQ(RunSetup(SetupProgram(), L"/S"), 0);
    EXPECT_FALSE(FolderExists(L"C:\\Apps\\Deleted"));
    EXPECT_TRUE(FileExists(ProgramIn(DefaultFolder())));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, PreviousFolderTest,
    testing::Values(TPreviousCase{"AFolder", REG_SZ, L"C:\\Apps\\Earlier", true},
                    TPreviousCase{"LowerCaseDrive", REG_SZ, L"c:\\Apps\\earlier", true},
                    TPreviousCase{"Empty", REG_SZ, L"", false},
                    TPreviousCase{"ANumber", REG_DWORD, L"", false},
                    TPreviousCase{"Bytes", REG_BINARY, L"", false},
                    TPreviousCase{"Relative", REG_SZ, L"Apps\\Earlier", false},
                    TPreviousCase{"DriveRoot", REG_SZ, L"C:\\", false},
                    TPreviousCase{"DriveOnly", REG_SZ, L"C:", false},
                    TPreviousCase{"UpAndOut", REG_SZ, L"C:\\Apps\\..\\..", false},
                    TPreviousCase{"Quoted", REG_SZ, L"\"C:\\Apps\\Earlier\"", false},
                    TPreviousCase{"Wildcard", REG_SZ, L"C:\\Apps\\*", false},
                    TPreviousCase{"ControlCharacter", REG_SZ, L"C:\\Apps\\a\tb", false},
                    TPreviousCase{"TooLong", REG_SZ, L"C:\\" + std::wstring(300, L'a'), false},
                    TPreviousCase{"Share", REG_SZ, L"\\\\server\\share\\Tonelatch", false}),
    [](const testing::TestParamInfo<TPreviousCase>& AInfo) { return std::string(AInfo.param.Name); });

// Seeded random entries: whatever the registry holds, the install ends well in one of the two.
TEST_F(PreviousFolderEntryTest, RandomEntriesEndInTheGivenOrTheUsersFolder) {
    TRandomInput random("previous install folder");
    // Any text may be in the registry; only a name a folder can have is made as a folder.
    const std::wstring anything = L"aZ09 .\\:/\"*?<>|\t\x00e9\x4e2d-_~%$";
    const std::wstring folderNames = L"aZ09 .\\\x00e9\x4e2d-_~%$";
    const char* seconds = std::getenv("TONELATCH_FUZZ_SECONDS");
    const auto end = std::chrono::steady_clock::now() +
                     std::chrono::milliseconds(seconds ? static_cast<long long>(std::atof(seconds) * 1000) : 0);
    // Each round runs the real setup: a few in the normal run, more when asked for time.
    for (int round = 0; round < 6 || std::chrono::steady_clock::now() < end; ++round) {
        CleanSlate();
        std::wstring text;
        if (random.Below(2)) {
            text = L"C:\\Apps\\" + random.TextFrom(folderNames, 40); // as an install would leave it
            // Windows drops a name's trailing dots and spaces when it makes the folder; Wine keeps
            // them and then cannot reach the folder: such names are made as Windows makes them.
            for (size_t i = 0; i < text.size(); ++i)
                if ((text[i] == L' ' || text[i] == L'.') && (i + 1 == text.size() || text[i + 1] == L'\\'))
                    text[i] = L'x';
            SHCreateDirectoryExW(nullptr, text.c_str(), nullptr);
        } else {
            text = random.TextFrom(anything, 40);
        }
        const DWORD type = random.Below(4) ? REG_SZ : REG_BINARY;
        std::vector<BYTE> data = TextData(text);
        if (type == REG_BINARY)
            data.resize(random.Below(data.size() + 1));
        SCOPED_TRACE(TRandomInput::Show(text));
        const std::wstring folder = InstalledOver(type, data);
        EXPECT_TRUE(SamePath(folder, DefaultFolder()) || (type == REG_SZ && SamePath(folder, text)));
        if (HasFailure())
            break;
    }
}

} // namespace
