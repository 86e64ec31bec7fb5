/*
 * Reads and sets a file's three time stamps as local date-times. The file readers share a helper
 * that fetches all three stamps from one open handle; the setters share another that converts the
 * date, opens the file and writes one stamp. The folder reader takes its time from a directory
 * search instead. Failures come back as an empty date, untouched arguments or false.
 */
#include "lib/Lib.h"

#include "base/Handles.h"
#include "lib/files/CurrentOffset.h"
#include "lib/files/FileSystem.h"

using namespace LibDetail;

namespace {

struct TFileTimes {
    FILETIME Creation{}, Access{}, Write{};
};

// Read while others may go on reading and writing the file.
bool ReadFileTimes(const std::wstring& AFileName, TFileTimes& ATimes) {
    const TUniqueHandle file(CreateFileW(AFileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.get() != INVALID_HANDLE_VALUE &&
           GetFileTime(file.get(), &ATimes.Creation, &ATimes.Access, &ATimes.Write);
}

// The pointer to member picks the stamp to convert; a file that cannot be opened or read gives an
// empty date.
TDateTime OneStamp(const std::wstring& AFileName, FILETIME TFileTimes::*AStamp) {
    TFileTimes times;
    return ReadFileTimes(AFileName, times) ? TLib::FileTimeToDateTime(times.*AStamp) : TDateTime{};
}

// Sets one stamp with the file opened exclusively; the other two stay as they are.
// The three time stamps of a file, in the order the system's call takes them.
enum class TFileStamp { Creation, LastAccess, LastWrite };

bool WriteOneStamp(const std::wstring& AFileName, TDateTime AValue, TFileStamp AStamp) {
    // Converted before the file is opened, so a date that cannot be converted fails without
    // touching the file.
    const auto utc = UtcWithCurrentOffset(AValue);
    if (!utc)
        return false;
    const TUniqueHandle file(CreateFileW(AFileName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE)
        return false;
    // A null pointer tells SetFileTime to leave that stamp alone. The enumerators serve as
    // indexes, so their order must stay: LastWrite is 2, which passes null, null and the new time.
    const FILETIME* stamps[3] = {};
    stamps[static_cast<int>(AStamp)] = &*utc;
    return SetFileTime(file.get(), stamps[0], stamps[1], stamps[2]) != FALSE;
}

} // namespace

void TLib::FileDates(const std::wstring& AFileName, TDateTime& ACreationDate, TDateTime& AAccessedDate,
                     TDateTime& AModifedDate) {
    TFileTimes times;
    // On failure the three arguments keep what the caller put in them.
    if (!ReadFileTimes(AFileName, times))
        return;
    ACreationDate = FileTimeToDateTime(times.Creation);
    AAccessedDate = FileTimeToDateTime(times.Access);
    AModifedDate = FileTimeToDateTime(times.Write);
}

TDateTime TLib::FileCreationDate(const std::wstring& AFileName) {
    return OneStamp(AFileName, &TFileTimes::Creation);
}
TDateTime TLib::FileAccessTime(const std::wstring& AFileName) {
    return OneStamp(AFileName, &TFileTimes::Access);
}
TDateTime TLib::FileModifiedTime(const std::wstring& AFileName) {
    return OneStamp(AFileName, &TFileTimes::Write);
}

TDateTime TLib::DirectoryDate(const std::wstring& ADirectoryName) {
    TDateTime result{};
    // A search, because CreateFileW as ReadFileTimes calls it opens no folders. The first entry
    // that passes the filter ends it; a hidden or system folder is filtered out and leaves the
    // date empty.
    ForEachEntry(ADirectoryName, TEntryFilter::FoldersAndPlainFiles, [&](const WIN32_FIND_DATAW& AEntry) {
        result = LocalWithCurrentOffset(AEntry.ftLastWriteTime).value_or(TDateTime{});
        return false;
    });
    return result;
}

bool TLib::SetFileCreationDateTime(const std::wstring& AFileName, TDateTime ANewDateTime) {
    return WriteOneStamp(AFileName, ANewDateTime, TFileStamp::Creation);
}
bool TLib::SetFileAccessDateTime(const std::wstring& AFileName, TDateTime ANewDateTime) {
    return WriteOneStamp(AFileName, ANewDateTime, TFileStamp::LastAccess);
}
bool TLib::SetFileDateTime(const std::wstring& AFileName, TDateTime ANewDateTime) {
    return WriteOneStamp(AFileName, ANewDateTime, TFileStamp::LastWrite);
}
