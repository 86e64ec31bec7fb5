// Copies one file, or a folder's tree, with the library: "copy_child SOURCE DESTINATION"; ends
// with 0 when the copy was reported as done.
#include "lib/Lib.h"

// The library's file functions carry these names; the system's are called by their W names.
#undef CopyFile

int wmain(int argc, wchar_t** argv) {
    if (argc != 3)
        return 2;
    const DWORD attributes = GetFileAttributesW(argv[1]);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return TLib::CopyFolder(argv[1], argv[2], true) ? 0 : 1;
    return TLib::CopyFile(argv[1], argv[2]) ? 0 : 1;
}
