#pragma once

// What the file families of the library share: the directory search (one pattern, one of three
// entry filters, every entry that passes handed to a visitor), path parts, folder creation and
// file identity.
#include "base/TextRules.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

// The library's private helpers.
namespace LibDetail {

enum class TEntryFilter {
    AllEntries,
    AllButHidden,        // hidden entries skipped, system ones kept
    FoldersAndPlainFiles // hidden and system entries skipped
};

// Visits the entries the system returns for APattern (a path whose last part may hold wildcards)
// in its order; the visitor returns false to stop. False when the search could not start.
bool ForEachEntry(const std::wstring& APattern, TEntryFilter AFilter,
                  const std::function<bool(const WIN32_FIND_DATAW&)>& AVisit);

using TextRules::WithBackslash;

using TextRules::FolderPartOf;
using TextRules::NamePartOf;

// The path made absolute by the system (relative to the current folder). A path in long form is
// taken as it stands: the system would drop a trailing dot or blank of its last name.
std::wstring ExpandedPath(const std::wstring& APath);

// "\\?\" and "\\.\" begin a path in long form, which the system takes literally: no name is
// trimmed, none is a device, and no length limit applies. Their "?" is no wildcard.
bool IsLongForm(const std::wstring& APath);
// The path in long form ("\\?\C:\...", "\\?\UNC\server\share\..."), absolute, with its last
// name kept exactly as written.
std::wstring LongForm(const std::wstring& APath);
// The path as the shell and the plain file calls take it: the long form without its prefix.
std::wstring PlainForm(const std::wstring& APath);
// A name that plain paths would change or take for something else: one ending in a dot or a
// blank ("x.", "y "), or a device name ("NUL", "com1.txt"). Such a name is only reached through
// the long form.
bool IsAlteredName(const std::wstring& AName);
// The path by which the system reaches exactly the entry the caller named: its long form when
// the last name would be altered otherwise, else the path as given. Masks stay as they are.
std::wstring LiteralPath(const std::wstring& APath);
// What a destination (a file or folder to make) names: a path in long form exactly as written; a
// plain one what the system's own calls make of it, absolute ("dir\a.txt." is "dir\a.txt": a
// plain path's trailing dots and blanks are dropped). Sources keep LiteralPath's rule.
std::wstring DestinationPath(const std::wstring& APath);
// Whether the system's file calls take a plain path for a device ("NUL", "dir\\com1.txt").
bool IsDevicePath(const std::wstring& APath);
// Whether the shell and its Recycle Bin can take the entry: a plain path shorter than MAX_PATH in
// which no name is altered. (Wine's shell even faults on a longer one.)
bool ShellCanName(const std::wstring& APlainPath);

// "." and "..", which every folder's listing holds and no walk takes.
bool IsDotOrDotDot(const wchar_t* AName);

bool IsDirectory(DWORD AAttributes);
// A name surrogate (symbolic link, junction, mount point): an entry that stands for another place.
// Walks never enter one, and deletions remove the link itself (for good, past the Recycle Bin),
// never what it leads to. Other reparse points (cloud placeholders, deduplicated files) are
// ordinary files and folders. A reparse point that carries no tag at all (some systems report
// none) counts as a link.
bool IsLink(DWORD AAttributes, DWORD AReparseTag);
bool IsLink(const WIN32_FIND_DATAW& AEntry);
// The same for a path (no wildcards); false for a name that does not exist.
bool IsLinkPath(const std::wstring& APath);
// "*", "?", and the search's "<", ">" and '"' (none of which a name may hold).
bool HasWildcards(const std::wstring& APath);

uint64_t EntrySize(const WIN32_FIND_DATAW& AEntry);

// Creates the folder and every missing parent, from the root down (in long form too); raises
// "Unable to create directory" for an empty name, false when the system refuses.
bool ForceFolders(const std::wstring& AFolder);

// Whether the name, once made absolute, is the root of a volume ("C:\", "\\server\share\", a
// mounted folder); a blank name counts, as it stands for the root of the current drive.
bool IsVolumeRoot(const std::wstring& APath);

// Whether APath, made absolute, is AFolder or lies below it (compared ignoring case).
bool IsWithin(const std::wstring& APath, const std::wstring& AFolder);

// Both names lead to one file (or folder), links and other spellings included.
bool SameFile(const std::wstring& A, const std::wstring& B);
// The file's identity (volume and file index) in AInformation; false when it cannot be opened.
bool IdentityOf(const std::wstring& APath, BY_HANDLE_FILE_INFORMATION& AInformation);
bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& A, const BY_HANDLE_FILE_INFORMATION& B);

// Removes one link itself; false when the system will not (Wine cannot remove a link to a
// folder, for one).
bool RemoveLink(const std::wstring& APath);

} // namespace LibDetail
