#pragma once

// The one walk of a folder tree that the copy and delete functions share: depth first, without
// recursion (a tree of any depth costs no stack), in long form (so the name found is the name
// used, however long or odd), each folder listed once.
#include <windows.h>

#include <string>
#include <vector>

// The library's private helpers.
namespace LibDetail {

// One entry of a folder as its listing gave it.
struct TFound {
    std::wstring Name;
    DWORD Attributes = 0;
    DWORD ReparseTag = 0;

    bool IsFolder() const;
    bool IsLink() const;
};

class TTreeVisitor {
public:
    enum class TAnswer { Enter, Pass, Stop };
    virtual ~TTreeVisitor() = default;
    // A subfolder met (a link to a folder too): enter it, pass it by, or stop the walk. A link
    // is never entered, whatever the answer.
    virtual TAnswer Folder(const std::wstring& APath, const TFound& AEntry) = 0;
    // Anything else met; false stops the walk.
    virtual bool File(const std::wstring& APath, const TFound& AEntry) = 0;
    // After the whole content of a folder entered (the root included); false stops the walk.
    virtual bool Leave(const std::wstring& APath) = 0;
};

enum class TWalkOrder {
    FilesFirst,  // a folder's files, then each subfolder in turn (copies)
    FoldersFirst // each subfolder in turn, then the folder's files (deletions)
};

// Walks the folder ARoot (a path in long form, without a trailing backslash) and everything
// below it that the visitor enters, skipping exactly "." and "..". Paths handed to the visitor
// are in long form. True when the walk ran to its end; false when the visitor stopped it or a
// folder entered could not be listed.
bool WalkTree(const std::wstring& ARoot, TWalkOrder AOrder, TTreeVisitor& AVisitor);

// One folder's entries but "." and "..", split into folders and the rest; false when the folder
// cannot be listed.
bool ListFolder(const std::wstring& AFolder, std::vector<TFound>& AFiles, std::vector<TFound>& AFolders);

// The root of a walk for a folder named by a caller: its long form without a trailing backslash.
std::wstring WalkRoot(const std::wstring& AFolder);

} // namespace LibDetail
