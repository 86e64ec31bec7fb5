/*
 * Lists folders and walks a tree with an explicit stack of levels, each holding one folder's
 * entries and the index of its next subfolder. WalkRoot prepares the starting path, WalkTree lists
 * each folder as it enters it, and the visitor decides what is entered and when to stop. Paths are
 * built by appending a backslash and a name.
 */
#include "lib/files/TreeWalk.h"

#include "lib/files/FileSystem.h"

#include <utility>
#include <vector>

using namespace LibDetail;

bool TFound::IsFolder() const {
    return IsDirectory(Attributes);
}

// Qualified because the member's own name hides the namespace's function here.
bool TFound::IsLink() const {
    return LibDetail::IsLink(Attributes, ReparseTag);
}

bool LibDetail::ListFolder(const std::wstring& AFolder, std::vector<TFound>& AFiles,
                           std::vector<TFound>& AFolders) {
    // Entries are appended; the lists are not cleared first.
    return ForEachEntry(AFolder + L"\\*", TEntryFilter::AllEntries, [&](const WIN32_FIND_DATAW& AEntry) {
        if (IsDotOrDotDot(AEntry.cFileName))
            return true;
        // The search reports a reparse point's tag in the first reserved field.
        TFound found{AEntry.cFileName, AEntry.dwFileAttributes, AEntry.dwReserved0};
        (found.IsFolder() ? AFolders : AFiles).push_back(std::move(found));
        return true;
    });
}

bool LibDetail::WalkTree(const std::wstring& ARoot, TWalkOrder AOrder, TTreeVisitor& AVisitor) {
    struct TLevel {
        // Length of the shared path at this folder: 8 for "\\?\C:\a". Entering "b" makes it 10,
        // and coming back cuts it to 8 again.
        size_t PathLength = 0;
        std::vector<TFound> Files, Folders;
        size_t Next = 0;
    };
    // One path for the whole walk, grown by a name on the way down and cut back on the way up:
    // memory stays linear in the tree's depth.
    std::wstring path = ARoot;
    std::vector<TLevel> levels;
    const auto enter = [&] {
        TLevel level;
        level.PathLength = path.size();
        if (!ListFolder(path, level.Files, level.Folders))
            return false;
        if (AOrder == TWalkOrder::FilesFirst) {
            for (const TFound& file : level.Files) {
                if (!AVisitor.File(path + L"\\" + file.Name, file))
                    return false;
            }
            // Emptied so that the loop that runs after the subfolders does not visit these files
            // again.
            level.Files.clear();
        }
        levels.push_back(std::move(level));
        return true;
    };
    if (!enter())
        return false;
    while (!levels.empty()) {
        // Entering a subfolder pushes onto the stack and may move the levels, so this reference is
        // not used after that and is fetched anew each round.
        TLevel& level = levels.back();
        path.resize(level.PathLength);
        if (level.Next < level.Folders.size()) {
            const TFound folder = level.Folders[level.Next++];
            std::wstring subfolder = path + L"\\" + folder.Name;
            const TTreeVisitor::TAnswer answer = AVisitor.Folder(subfolder, folder);
            if (answer == TTreeVisitor::TAnswer::Stop)
                return false;
            if (answer == TTreeVisitor::TAnswer::Enter && !folder.IsLink()) {
                path = std::move(subfolder);
                if (!enter())
                    return false;
            }
            continue;
        }
        // Reached once all subfolders are done, so a deleting visitor can have the folder empty by
        // the time Leave is called.
        for (const TFound& file : level.Files) {
            if (!AVisitor.File(path + L"\\" + file.Name, file))
                return false;
        }
        levels.pop_back();
        if (!AVisitor.Leave(path))
            return false;
    }
    return true;
}

std::wstring LibDetail::WalkRoot(const std::wstring& AFolder) {
    std::wstring root = LongForm(AFolder);
    // "\\?\C:\" becomes "\\?\C:", to which the walk adds its own backslash.
    while (!root.empty() && root.back() == L'\\')
        root.pop_back();
    return root;
}
