// The registered file types of the prefix's classes root, against what Wine's reg.exe lists,
// with a few extensions of the test's own for the shapes an entry can take.
#include "base/Handles.h"
#include "base/StringList.h"
#include "lib/Lib.h"
#include "support/CommandOutput.h"
#include "support/RandomInput.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <memory>
#include <optional>
#include <set>
#include <string>

namespace {

// Decodes the bytes reg.exe wrote in the OEM code page. The buffer starts with one wide character
// per byte, which is enough because a character never takes more UTF-16 units than it has bytes,
// and the second resize trims it to the count actually written. Empty input converts to nothing
// and gives an empty string.
std::wstring FromOem(const std::string& AText) {
    std::wstring text(AText.size(), L'\0');
    text.resize(
        static_cast<size_t>(MultiByteToWideChar(CP_OEMCP, 0, AText.data(), static_cast<int>(AText.size()),
                                                text.data(), static_cast<int>(text.size()))));
    return text;
}

// The extension subkeys of HKEY_CLASSES_ROOT as "reg query HKCR" lists them.
std::set<std::wstring> ExtensionsListedByReg() {
    unsigned long code = 0;
    const std::wstring output = FromOem(RunAndCapture(L"reg.exe query HKCR", code));
    const std::wstring prefix = L"HKEY_CLASSES_ROOT\\";
    std::set<std::wstring> extensions;
    size_t start = 0;
    while (start < output.size()) {
        // Either line-end character ends a line, so a CR LF pair yields an extra empty line, which
        // the prefix test below drops. The last line may lack an ending.
        size_t end = output.find_first_of(L"\r\n", start);
        if (end == std::wstring::npos)
            end = output.size();
        const std::wstring line = output.substr(start, end - start);
        start = end + 1;
        // The length test comes before the index, since a line may be the bare root name.
        // "HKEY_CLASSES_ROOT\.txt" gives ".txt"; a type name such as "txtfile" has no leading dot
        // and is passed over.
        if (line.compare(0, prefix.size(), prefix) == 0 && line.size() > prefix.size() &&
            line[prefix.size()] == L'.')
            extensions.insert(line.substr(prefix.size()));
    }
    return extensions;
}

// The extension an entry is about: the entry itself when bare, else the part in parentheses
// before "=".
std::wstring ExtensionOf(const std::wstring& AEntry) {
    if (AEntry.front() == L'.')
        return AEntry;
    // Both searches run from the right because a description may itself hold parentheses. In "Text
    // (old) (.txt)=txtfile", equals is 17 and open is 10, so the result is the 4 characters from
    // 12: ".txt". The 3 taken off are the space and the two parentheses.
    const size_t equals = AEntry.rfind(L'=');
    const size_t open = AEntry.rfind(L" (", equals);
    return AEntry.substr(open + 2, equals - open - 3);
}

// Class keys of the test's own, removed afterwards.
class FileTypesTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps the keys of test programs running at the same time apart.
        Suffix = std::to_wstring(GetCurrentProcessId());
        Key(L".tltest-described-" + Suffix, L"Tonelatch.Described." + Suffix);
        Key(L"Tonelatch.Described." + Suffix, L"Tonelatch test file");
        Key(L".tltest-undescribed-" + Suffix, L"Tonelatch.Undescribed." + Suffix);
        Key(L"Tonelatch.Undescribed." + Suffix, std::nullopt);
        Key(L".tltest-untyped-" + Suffix, std::nullopt);
        // This type name is deliberately never created as a key, so the extension points at
        // nothing.
        Key(L".tltest-dangling-" + Suffix, L"Tonelatch.Missing." + Suffix);
        const std::wstring numeric = L".tltest-numeric-" + Suffix;
        Key(numeric, std::nullopt);
        // The default value exists here but is no string, unlike the untyped extension, which has
        // no default value at all.
        const DWORD number = 7;
        RegSetKeyValueW(HKEY_CLASSES_ROOT, numeric.c_str(), nullptr, REG_DWORD, &number, sizeof number);
    }
    void TearDown() override {
        for (const std::wstring& key : FKeys)
            RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    }

    // Creates a key and records it for TearDown, so a test's extra keys are removed as well.
    // Without ADefault the key gets no default value, which differs from an empty one. A failed
    // assertion leaves only this helper, not the test that called it.
    void Key(const std::wstring& AName, const std::optional<std::wstring>& ADefault) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, AName.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        const TRegistryKey owned(key);
        FKeys.push_back(AName);
        // The byte count includes the terminating null, as REG_SZ data should.
        if (ADefault)
            RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(ADefault->c_str()),
                           static_cast<DWORD>((ADefault->size() + 1) * sizeof(wchar_t)));
    }

    // Gives the keys' rights back so that the teardown can delete them.
    static void RestoreRights(const std::vector<std::wstring>& ANames) {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KA;;;WD)", SDDL_REVISION_1,
                                                                  &descriptor, nullptr))
            return;
        for (const std::wstring& name : ANames) {
            HKEY key = nullptr;
            // Asking for WRITE_DAC alone works even on a key set to read only, because a key's
            // owner may always change its access list.
            if (RegOpenKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, WRITE_DAC, &key) == ERROR_SUCCESS) {
                RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor);
                RegCloseKey(key);
            }
        }
        LocalFree(descriptor);
    }

    std::wstring Suffix;

private:
    std::vector<std::wstring> FKeys;
};

TEST_F(FileTypesTest, EveryExtensionRegListsAndNothingElse) {
    TStringList entries;
    // A line already in the list must disappear: if it stayed, a piece of it would land in the set
    // below, and reg.exe lists no such extension.
    entries.Add(L"replaced");
    const int32_t count = TLib::RegisteredFileTypes(entries);
    EXPECT_EQ(count, entries.Count());

    std::set<std::wstring> ours;
    for (int i = 0; i < entries.Count(); ++i)
        ours.insert(ExtensionOf(entries.Strings(i)));
    EXPECT_EQ(ours, ExtensionsListedByReg());
    // SetUp alone makes five extensions, so more than five shows that the prefix's own were listed
    // too.
    EXPECT_GT(count, 5);
}

TEST_F(FileTypesTest, EachShapeOfEntry) {
    TStringList entries;
    TLib::RegisteredFileTypes(entries);
    const struct {
        std::wstring Expected;
    } rows[] = {
        {L"Tonelatch test file (.tltest-described-" + Suffix + L")=Tonelatch.Described." + Suffix},
        {L"Tonelatch.Undescribed." + Suffix + L" (.tltest-undescribed-" + Suffix +
         L")=Tonelatch.Undescribed." + Suffix},
        // No type name: the bare extension, not the classes root's own description.
        {L".tltest-untyped-" + Suffix},
        {L".tltest-dangling-" + Suffix},
        {L".tltest-numeric-" + Suffix},
    };
    for (const auto& row : rows)
        EXPECT_NE(entries.IndexOf(row.Expected), -1) << testing::PrintToString(row.Expected);
    // A leading blank would mean that an empty description was put before the parentheses.
    for (int i = 0; i < entries.Count(); ++i)
        EXPECT_NE(entries.Strings(i).front(), L' ') << testing::PrintToString(entries.Strings(i));
}

// Keys the user may only read (as a standard user may only read the classes registered for the
// whole machine): the walk only reads, so it asks only for read rights and describes them.
TEST_F(FileTypesTest, KeysThatMayOnlyBeReadAreDescribed) {
    const std::wstring extension = L".tltest-readonly-" + Suffix, typeName = L"Tonelatch.ReadOnly." + Suffix;
    Key(extension, typeName);
    Key(typeName, L"Read-only type");
    // Everyone may read; nobody may write or delete (the test's teardown takes the rights back).
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;KR;;;WD)", SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    const std::unique_ptr<void, decltype(&LocalFree)> owned(descriptor, LocalFree);
    // The rights are narrowed only after Key has written the default values, which needs write
    // access.
    for (const std::wstring& name : {extension, typeName}) {
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, name.c_str(), 0, WRITE_DAC, &key), ERROR_SUCCESS);
        const TRegistryKey held(key);
        ASSERT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
    }
    // If full access is still granted, the rights are not enforced and the test would prove
    // nothing. The skip leaves the test at once, so the rights go back first.
    HKEY probe = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, extension.c_str(), 0, KEY_ALL_ACCESS, &probe) == ERROR_SUCCESS) {
        RegCloseKey(probe);
        RestoreRights({extension, typeName});
        GTEST_SKIP() << "this system grants full access to a key whose rights say read only";
    }
    TStringList entries;
    TLib::RegisteredFileTypes(entries);
    // The rights return before TearDown, whose deletion they would otherwise block.
    RestoreRights({extension, typeName});
    EXPECT_NE(entries.IndexOf(L"Read-only type (" + extension + L")=" + typeName), -1);
}

// Default values of any type and length on the extension and its type: the entry is bare or
// whole, and nothing raises.
TEST_F(FileTypesTest, RandomDefaultValues) {
    TRandomInput random("RegisteredFileTypes");
    const std::wstring extension = L".tltest-random-" + Suffix, typeName = L"Tonelatch.Random." + Suffix;
    Key(extension, std::nullopt);
    Key(typeName, std::nullopt);
    const DWORD types[] = {REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_BINARY, REG_DWORD, REG_NONE};
    // Gives AKey a damaged form of AText as its default value and appends what it wrote to AShown.
    // The old value goes first, so the one round in five that returns early really leaves the key
    // without one.
    const auto randomValue = [&](const std::wstring& AKey, const std::wstring& AText, std::string& AShown) {
        RegDeleteKeyValueW(HKEY_CLASSES_ROOT, AKey.c_str(), nullptr);
        if (random.Below(5) == 0)
            return;
        std::string bytes(reinterpret_cast<const char*>(AText.c_str()), (AText.size() + 1) * sizeof(wchar_t));
        // The new length runs from 0 to two bytes past the terminated text: "Random described"
        // takes 34 bytes, so 0 to 36. Odd lengths and missing terminators are therefore both
        // reached.
        bytes.resize(random.Below(bytes.size() + 3));
        for (char& byte : bytes) {
            if (random.Below(8) == 0)
                byte = static_cast<char>(random.Below(256));
        }
        const DWORD type = types[random.Below(std::size(types))];
        RegSetKeyValueW(HKEY_CLASSES_ROOT, AKey.c_str(), nullptr, type, bytes.data(),
                        static_cast<DWORD>(bytes.size()));
        AShown += " type " + std::to_string(type) + " " + TRandomInput::Show(bytes);
    };
    while (random.KeepGoing()) {
        std::string shown;
        // The extension's text starts as the real type name, so values that survive intact lead on
        // to the type key and its description.
        randomValue(extension, typeName, shown);
        randomValue(typeName, L"Random described", shown);
        random.Call(shown, [&] {
            TStringList entries;
            TLib::RegisteredFileTypes(entries);
            int found = 0;
            for (int i = 0; i < entries.Count(); ++i) {
                const std::wstring& entry = entries.Strings(i);
                if (entry == extension) {
                    ++found;
                } else if (entry.find(L" (" + extension + L")=") != std::wstring::npos) {
                    // The type name after "=" may be random, so the entry is recognised by its
                    // extension part alone.
                    ++found;
                    EXPECT_NE(entry.front(), L' ') << shown;
                    EXPECT_NE(entry.back(), L'=') << shown;
                }
            }
            // Whatever the values hold, the extension key exists, so it must appear exactly once,
            // neither dropped nor doubled.
            EXPECT_EQ(found, 1) << shown;
        });
    }
}

} // namespace
