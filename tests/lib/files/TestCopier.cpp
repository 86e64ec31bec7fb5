// Stands in for the outside copier as "hobocopy.exe SOURCE-FOLDER DESTINATION-FOLDER NAME".
// It writes the arguments it received, one per line in UTF-8, to the file named by
// TONELATCH_COPIER_LOG; asks the holder of a locked source to let go (the event named by
// TONELATCH_COPIER_RELEASE), as a copier that reads past locks would not need to; then copies.
// TONELATCH_COPIER_MODE makes it misbehave as a real copier can:
//   "fail-sized"  gives its copy the source's size at once, then fails with exit code 1
//   "hang"        writes a part of its copy and never ends
// Its process id goes to the file named by TONELATCH_COPIER_PID.
#include <windows.h>

#include <string>

namespace {

std::wstring Variable(const wchar_t* AName) {
    wchar_t value[1024] = {};
    const DWORD length = GetEnvironmentVariableW(AName, value, 1024);
    return length < 1024 ? std::wstring(value, length) : L"";
}

void WriteText(const std::wstring& AFile, const std::string& AText) {
    const HANDLE file = CreateFileW(AFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, AText.data(), static_cast<DWORD>(AText.size()), &written, nullptr);
    CloseHandle(file);
}

void Log(const std::wstring& ALogFile, int argc, wchar_t** argv) {
    std::string text;
    for (int i = 1; i < argc; ++i) {
        char line[4096];
        const int length = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, line, sizeof line, nullptr, nullptr);
        text += std::string(line, length > 0 ? length - 1 : 0) + "\n";
    }
    WriteText(ALogFile, text);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring log = Variable(L"TONELATCH_COPIER_LOG");
    if (!log.empty())
        Log(log, argc, argv);
    if (argc != 4)
        return 2;
    const std::wstring release = Variable(L"TONELATCH_COPIER_RELEASE");
    if (!release.empty()) {
        if (const HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, release.c_str())) {
            SetEvent(event);
            CloseHandle(event);
        }
    }
    const std::wstring source = std::wstring(argv[1]) + argv[3], target = std::wstring(argv[2]) + argv[3];
    const std::wstring pidFile = Variable(L"TONELATCH_COPIER_PID");
    if (!pidFile.empty())
        WriteText(pidFile, std::to_string(GetCurrentProcessId()));
    const std::wstring mode = Variable(L"TONELATCH_COPIER_MODE");
    if (mode == L"fail-sized" || mode == L"hang") {
        WIN32_FILE_ATTRIBUTE_DATA sourceData{};
        GetFileAttributesExW(source.c_str(), GetFileExInfoStandard, &sourceData);
        const HANDLE copy = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(copy, "part", 4, &written, nullptr);
        if (mode == L"fail-sized") {
            LARGE_INTEGER size{};
            size.LowPart = sourceData.nFileSizeLow;
            size.HighPart = static_cast<LONG>(sourceData.nFileSizeHigh);
            SetFilePointerEx(copy, size, nullptr, FILE_BEGIN);
            SetEndOfFile(copy);
            CloseHandle(copy);
            return 1;
        }
        for (;;)
            Sleep(1000);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (CopyFileW(source.c_str(), target.c_str(), TRUE))
            return 0;
        Sleep(50);
    }
    return 1;
}
