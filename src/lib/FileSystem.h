#pragma once

// What the file families of the library share: the directory search (one pattern, one of three
// entry filters, every entry that passes handed to a visitor), path parts, folder creation and
// file identity.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

enum class TEntryFilter {
    AllEntries,
    AllButHidden,        // hidden entries skipped, system ones kept
    FoldersAndPlainFiles // hidden and system entries skipped
};

// Visits the entries the system returns for APattern (a path whose last part may hold wildcards)
// in its order; the visitor returns false to stop. False when the search could not start.
bool ForEachEntry(const std::wstring& APattern, TEntryFilter AFilter,
                  const std::function<bool(const WIN32_FIND_DATAW&)>& AVisit);

// A folder text with a trailing backslash; "" becomes "\".
std::wstring WithBackslash(const std::wstring& AFolder);

// The part up to and including the last backslash or drive colon, and the part after it.
std::wstring FolderPartOf(const std::wstring& APath);
std::wstring NamePartOf(const std::wstring& APath);

// The path made absolute by the system (relative to the current folder).
std::wstring ExpandedPath(const std::wstring& APath);

bool IsDirectory(DWORD AAttributes);
// A junction or symbolic link: walks never enter one, deletions remove the link and not what it
// leads to.
bool IsLink(DWORD AAttributes);
bool HasWildcards(const std::wstring& APath);

uint64_t EntrySize(const WIN32_FIND_DATAW& AEntry);

// Creates the folder and every missing parent; raises "Unable to create directory" for an empty
// name, false when the system refuses.
bool ForceFolders(const std::wstring& AFolder);

// Both names lead to one file (or folder), links and other spellings included.
bool SameFile(const std::wstring& A, const std::wstring& B);

// Removes every link inside the folder's tree (the links themselves, never what they lead to),
// so that a deletion of the tree cannot reach beyond it; false when one of them stays.
bool RemoveLinksWithin(const std::wstring& AFolder);
// Removes one link itself; false when the system will not (Wine cannot remove a link to a
// folder, for one).
bool RemoveLink(const std::wstring& APath, DWORD AAttributes);
