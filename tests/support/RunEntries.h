/*
 * Reads the named values on construction and restores them in the destructor, so a test may write
 * or remove them in between. A value that could not be read is kept as nullopt, which the
 * destructor turns into a deletion. Names not given to the constructor are left as the test leaves
 * them.
 */
#pragma once

// Keeps the current user's Run entries that a test touches as they were: saved at the start,
// put back (or removed again) at the end.
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

class TRunEntriesKept {
public:
    static constexpr wchar_t KRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

    explicit TRunEntriesKept(std::vector<std::wstring> ANames) {
        for (const std::wstring& name : ANames)
            FSaved[name] = Read(name);
    }
    TRunEntriesKept(const TRunEntriesKept&) = delete;
    TRunEntriesKept& operator=(const TRunEntriesKept&) = delete;
    ~TRunEntriesKept() {
        for (const auto& [name, value] : FSaved)
            if (value)
                Write(name, *value);
            else
                RegDeleteKeyValueW(HKEY_CURRENT_USER, KRunKey, name.c_str());
    }

    static std::optional<std::wstring> Read(const std::wstring& AName) {
        wchar_t buffer[2048];
        DWORD size = sizeof buffer;
        if (RegGetValueW(HKEY_CURRENT_USER, KRunKey, AName.c_str(), RRF_RT_REG_SZ, nullptr, buffer, &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        // RegGetValueW ends a string value with a null even when the stored data has none.
        return std::wstring(buffer);
    }
    static void Write(const std::wstring& AName, const std::wstring& AValue) {
        // The size is in bytes and includes the ending null: "ab" takes (2 + 1) * 2 = 6.
        RegSetKeyValueW(HKEY_CURRENT_USER, KRunKey, AName.c_str(), REG_SZ, AValue.c_str(),
                        static_cast<DWORD>((AValue.size() + 1) * sizeof(wchar_t)));
    }
    static void Remove(const std::wstring& AName) {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, KRunKey, AName.c_str());
    }

private:
    std::map<std::wstring, std::optional<std::wstring>> FSaved;
};
