#pragma once

// The maker's utility library: one class of class functions, grouped by family. Each family
// lives in a folder of its own under lib/ (text, values, format, system, files, network, data,
// shell), with the private headers its sources share.
#include "base/DateTime.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

// Named here only: a caller that uses one includes its own header.
class OleVariant;
class TDataSet;
class TDateTimeField;
class TField;
class TObject;
class TParam;
class TStream;
class TStringList;
class TTimer;
class Variant;
class WideString;
struct ShortString;
struct TFormatSettings;
struct TJSONValue;
struct TMessageDialogSpec;
struct TVarRec;
enum TFieldType : uint8_t;
struct IXMLDOMDocument;

using NativeUInt = std::uintptr_t;
using TModalResult = int;
using TClass = const std::type_info*;

enum TGeneralVarType { gvtUnknown, gvtInteger, gvtFloat, gvtString, gvtDate };

// A list of untyped references; emptying it frees nothing.
using TList = std::vector<void*>;

// Scoped: the data-access layer's TFieldType has an ftUnknown of its own.
enum class TFileType { ftUnknown, ftZip, ftCAB, ftEXE, ftJpeg };
// How FileMaskExists combines the masks of a list.
enum TFindOptions { foAny, foAll, foNone };
// Asked before each entry of a folder being deleted goes (the folder itself, and every subfolder
// and file at every depth, AIsFolder telling which); false keeps it, ends the deletion there and
// so keeps the folders above it.
using TDeleteVerificationFunction = std::function<bool(const std::wstring& APathName, bool AIsFolder)>;

// The ordinals are the system's drive-type codes.
enum TDriveType { dtUnknown, dtNotMounted, dtRemovable, dtFixed, dtRemote, dtCDRom, dtRamdisk };
class TDriveTypes {
public:
    constexpr TDriveTypes(std::initializer_list<TDriveType> ATypes) noexcept {
        for (TDriveType type : ATypes)
            FBits = static_cast<uint8_t>(FBits | (1u << type));
    }
    constexpr bool Contains(TDriveType AType) const noexcept { return (FBits >> AType) & 1u; }

private:
    uint8_t FBits = 0;
};

inline constexpr TModalResult mrOk = IDOK, mrCancel = IDCANCEL, mrYes = IDYES, mrNo = IDNO;

// Five file functions share their names with macros of the system's headers (CopyFile and so on,
// which stand for the W functions). The class is declared without those macros and gives them back
// afterwards; a source that calls one of the five undefines the macro itself.
#pragma push_macro("CopyFile")
#pragma push_macro("MoveFile")
#pragma push_macro("DeleteFile")
#pragma push_macro("GetTempFileName")
#pragma push_macro("SetFileAttributes")
#undef CopyFile
#undef MoveFile
#undef DeleteFile
#undef GetTempFileName
#undef SetFileAttributes

class TLib {
public:
    TLib() = delete;

    // ---- Dialogs (shell/Dialogs.cpp) ------------------------------------------------------------
    // Yes/No box, with Cancel when asked; returns mrYes, mrNo or mrCancel (also for the close button).
    static TModalResult Confirmation(const std::wstring& AMessage, bool ACancelButton);
    // Yes/No box; true exactly when answered Yes.
    static bool Confirmation(const std::wstring& AMessage);
    static void Error(const std::wstring& AMessage);
    static void Information(const std::wstring& AMessage);
    static void Warning(const std::wstring& AMessage);
    static void DebugMessage(const std::wstring& AMessage);
    static void DebugMessage(int32_t AMessage);
    static void DebugMessage(TDateTime AMessage);

    static void WaitCursor();
    static void DefaultCursor();

    // Every box goes through the presenter: by default the program's own modal dialog; tests put
    // in one that reads the box and answers it. Returns the presenter it replaces.
    using TMessagePresenter = std::function<int(const TMessageDialogSpec& ASpec)>;
    static TMessagePresenter SetMessagePresenter(TMessagePresenter APresenter);
    // Shows a box through the presenter (also for boxes that are not one of the four kinds).
    static int ShowMessage(const TMessageDialogSpec& ASpec);

    // ---- Shell and processes (shell/Shell.cpp) --------------------------------------------------
    // Asks the shell to perform AVerb on AApplication; a result above 32 is success.
    static NativeUInt Execute(NativeUInt AHandle, const std::wstring& AApplication,
                              const std::wstring& AParams, const std::wstring& AWorkFolder,
                              const std::wstring& AVerb, bool AShow);
    static NativeUInt Execute(NativeUInt AHandle, const std::wstring& AApplication,
                              const std::wstring& AParams, const std::wstring& AWorkFolder,
                              const std::wstring& AVerb);
    // Starts "AApplication AArguments" (the caller quotes: a program path with blanks must come
    // quoted). 0 when it could not start; 1 when not waiting; else the exit code, 259 when it was
    // still running at the time-out (it is then ended).
    static int32_t ExecuteApp(const std::wstring& AApplication, const std::wstring& AArguments,
                              const std::wstring& AWorkFolder, bool AShow, bool AWaitForCompletion,
                              int32_t ATimeOut);

    // The shell call behind Execute, replaceable so that tests see what would be opened.
    using TShellExecutor =
        std::function<NativeUInt(HWND AParent, const std::wstring& AVerb, const std::wstring& AFile,
                                 const std::wstring& AParams, const std::wstring& AFolder, int AShowCommand)>;
    static TShellExecutor SetShellExecutor(TShellExecutor AExecutor);

    // ---- Strings (text/Strings.cpp) -------------------------------------------------------------
    // Positions are 1-based in UTF-16 code units; searches for a delimiter ignore letter case
    // unless said otherwise.
    static std::wstring CopyTo(const std::wstring& AString, const std::wstring& ACopyTo);
    static std::wstring CopyToInclusive(const std::wstring& AString, const std::wstring& aCopyTo);
    // Exact match, searched backwards; an occurrence ending on the last character is not seen.
    static std::wstring CopyToLast(const std::wstring& AString, const std::wstring& ACopyTo);
    // Returns the text up to the first delimiter and removes it, with the delimiter, from AString.
    static std::wstring CutTo(std::wstring& AString, const std::wstring& ACopyTo);
    static std::wstring CutTo(WideString& AString, const WideString& ACopyTo);
    static std::wstring CopyFrom(const std::wstring& AString, const std::wstring& ACopyFrom);
    static std::wstring CopyFromInclusive(const std::wstring& AString, const std::wstring& ACopyFrom);
    static std::wstring CopyFromLast(const std::wstring& AString, const std::wstring& ACopyFrom);
    static std::wstring CopyBetween(const std::wstring& AString, const std::wstring& ACopyFrom,
                                    const std::wstring& ACopyTo, bool AIncludeDelimiters);
    static std::wstring DeleteBetween(const std::wstring& AString, const std::wstring& ADeleteFrom,
                                      const std::wstring& ADeleteTo);
    static std::wstring PadL(const std::wstring& AString, wchar_t AChar, int32_t ALen);
    static std::wstring PadR(const std::wstring& AString, wchar_t AChar, int32_t ALen);
    static std::wstring Left(const std::wstring& AString, int32_t ALength);
    static std::wstring Right(const std::wstring& AString, int32_t ALength);
    static std::wstring StringOf(const std::wstring& aString, int32_t aCount);
    static std::wstring Shorten(const std::wstring& AString, uint16_t AMaxLength);
    // Splits at every delimiter; returns the number of items. An empty delimiter gives the whole
    // text as the one item (none for a blank text).
    static int32_t Split(const std::wstring& AString, TStringList& AStringList,
                         const std::wstring& ADelimiter);
    static std::wstring WordOfString(const std::wstring& AString, int32_t AWordNo,
                                     const std::wstring& ADelimiter);
    static int32_t Count(const std::wstring& AValue, const std::wstring& ACountOf);
    static std::wstring RemoveTrailingBackslash(const std::wstring& AFolder);
    static bool IsRichText(const std::wstring& AString);
    static ShortString StringToShortString(const std::wstring& AValue);
    static std::wstring Password(int32_t ALength, bool AOnlyNums);
    static bool Empty(const std::wstring& AValue);
    static bool AllEmpty(std::initializer_list<std::wstring> AArray);
    static bool AllEmpty(const std::vector<std::wstring>& AArray);
    static bool NotEmpty(const Variant& AValue);
    static std::wstring IfEmpty(const std::wstring& AValue, const std::wstring& AIfEmpty);
    static TDateTime IfEmpty(TDateTime AValue, TDateTime AIfEmpty);
    static std::wstring IfNotEmpty(const std::wstring& AValue, const std::wstring& AIfNotEmpty);

    // ---- Values, variants and GUIDs (values/) ---------------------------------------------------
    static Variant Iif(bool ACondition, const Variant& AIfTrue, const Variant& AIfFalse);
    static Variant Iif(bool ACondition, const Variant& AIfTrue);
    static bool IfIn(const Variant& AValue, std::initializer_list<Variant> AValues);
    static bool IfIn(const Variant& AValue, const std::vector<Variant>& AValues);
    static bool Compare(const Variant& AValue1, const Variant& AValue2);
    static bool Compare(const GUID& AValue1, const GUID& AValue2);
    // Exchanges the two variables.
    static void Swap(Variant& AValue1, Variant& AValue2) noexcept;
    static int32_t Enum(const std::wstring& aEnum, std::initializer_list<TVarRec> aEnumTo);
    static int32_t Enum(TClass aEnum, std::initializer_list<TVarRec> aEnumTo);
    static int32_t Enum(const TObject* aEnum, std::initializer_list<TVarRec> aEnumTo);
    static TGeneralVarType GeneralVarType(const Variant& AValue);
    static bool IsIntegerVariant(const Variant& AValue);
    static bool IsStringVariant(const Variant& AValue);
    static int32_t VarToInt(const Variant& AVariant);
    static int32_t PackLongInt(uint16_t AHiValue, uint16_t ALoValue);
    static OleVariant StringToOleVariant(const std::wstring& AString);
    static void StringToOleArray(OleVariant& AArray, const std::vector<std::wstring>& AElements);
    static GUID CreateGUID();
    static std::wstring CreateGUIDAsString();
    static std::wstring GUIDToString(const GUID& AGUID);
    static GUID StringToGUID(const std::wstring& AString);
    static bool Empty(const GUID& AValue);
    static std::wstring UniqueClassName(const std::wstring& APrefix);
    static std::wstring GetMachineGUID();

    // ---- Autostart (system/Autostart.cpp) -------------------------------------------------------
    // The current user's Run entry named AName, holding the quoted path of the running program.
    static void StartWithWindows(const std::wstring& AName);
    // Removes the entry; a missing one is no error.
    static void DontStartWithWindows(const std::wstring& AName);
    static bool WillStartWithWindows(const std::wstring& AName);

    // ---- System and processes (system/) ---------------------------------------------------------
    // Read once, at the first call of any of the three, and kept: the running executable's folder
    // with a trailing "\", its file name before the first ".", and the "ComSpec" variable ("" when
    // not set).
    static const std::wstring& AppFolder();
    static const std::wstring& AppName();
    static const std::wstring& CommandInterpreter();
    // "" when the system cannot tell.
    static std::wstring UserName();
    static std::wstring ComputerName();
    // The bytes the program's heap allocator has handed out and not taken back.
    static uint32_t MemoryUsed();
    // Clears the list and adds the executable file name of every running process. Raises when
    // no list is given.
    static void Processes(TStringList* AProcesses);
    // A process whose name equals AProcessName, ignoring case the locale's way.
    static bool IsProcessLoaded(const std::wstring& AProcessName);
    // The identifier of the first process whose file name equals that of AProcessName (a full
    // path may be given), ignoring the case of a-z; 0 when none runs.
    static NativeUInt GetProcessesHandle(const std::wstring& AProcessName);
    // The processes whose name equals AProcessName as a whole, ignoring the case of a-z.
    static int32_t ProcessCount(const std::wstring& AProcessName);
    // A timer owned by the main form (freed with it) that calls its handler on the GUI thread.
    // Raises when there is no main form.
    static TTimer& CreateTimer(int32_t AInterval, bool AEnabled,
                               std::function<void(TObject& ASender)> AOnTimerEvent);
    // Empties the list; the string list's attached objects go with their lines.
    static void ClearList(TStringList& AList);
    static void ClearList(TList& AList);
    // "major.minor.release.build" of the fixed file version; "" without a version resource.
    static std::wstring GetAppVersion(const std::wstring& AEXE);
    static std::wstring GetAppVersion();
    // The entry's last change in local time (today's offset from UTC), with AFormat or
    // "yyyy-mm-dd hh:mm:ss" when that is blank; "Okänt" when there is no such entry.
    static std::wstring GetAppDate(const std::wstring& AEXE, const std::wstring& AFormat);
    static std::wstring GetAppDate();

    // ---- Shell folders, drives and file types (system/) -----------------------------------------
    // The shell folder's path as the system gives it; "" when it cannot be resolved.
    static std::wstring SpecialFolder(int32_t AFolderID);
    // Each with a trailing "\" ("\" alone when unresolved).
    static std::wstring Desktop();
    static std::wstring MyDocDir();
    static std::wstring FavDir();
    static std::wstring StartUpDir();
    static std::wstring RecentDir();
    static std::wstring SendToDir();
    static std::wstring StartMenuDir();
    static std::wstring DesktopDir();
    static std::wstring NetHoodDir();
    static std::wstring FontsDir();
    static std::wstring TemplateDir();
    static std::wstring AppDataDir();
    static std::wstring PrintHoodDir();
    static std::wstring TmpInternetDir();
    static std::wstring CookiesDir();
    static std::wstring HistoryDir();
    static std::wstring CommonAppData();
    static std::wstring System();
    static std::wstring ProgDir();
    // Counts the drives of the given types and adds their roots ("C:\") to ADrives when given;
    // the list is not cleared first.
    static int32_t GetDrives(TStringList* ADrives, TDriveTypes ADriveTypes);
    // The label of the drive with root ADriveName; "" when it cannot be read.
    static std::wstring GetVolumeName(const std::wstring& ADriveName);
    // Replaces the list by the registered extensions, each as "description (.ext)=type" when its
    // type is registered, else bare; returns their number.
    static int32_t RegisteredFileTypes(TStringList& AExtensions);
    // Opens the shell's Properties dialog for the file and returns.
    static void FilePropertiesDialog(const std::wstring& AFileName);

    // ---- File and folder queries (files/) -------------------------------------------------------
    // A folder argument gets a trailing "\" ("" is the current drive's root); one holding a
    // wildcard names no folder and lists nothing. Mask lists hold masks separated by ";", each
    // used as written. Lists are added to, never cleared. The listings (Folders, Files,
    // FileCount, FileMaskExists) pass by every file and folder whose name begins with ".". Walks
    // never enter a linked folder (junction or symbolic link). Paths may be in long form
    // ("\\?\C:\..."). Nothing here raises.
    static TFileType FileType(const std::wstring& AFileName);
    // Any entry (folders too, wildcards allowed); with subfolders, a file matching the name part
    // anywhere below the folder part.
    static bool FileExists(const std::wstring& AFileName, bool AIncludeSubFolders = false);
    static bool FileMaskExists(const std::wstring& AFolder, const std::wstring& AFileMasks,
                               TFindOptions AFindOptions);
    // Adds the absolute paths of the folder's subfolders that are neither hidden nor system nor
    // dot-named; false when the folder cannot be searched.
    static bool Folders(const std::wstring& AFolder, TStringList& AFolders);
    // Adds the files mask by mask, then depth first each subfolder's; true when the list holds
    // anything afterwards.
    static bool Files(const std::wstring& AFolder, const std::wstring& AFileMask, TStringList& AFiles,
                      bool AIncludePaths, bool ASubFolders);
    static uint32_t FileCount(const std::wstring& AFolder, const std::wstring& AFileMask, bool ASubFolders);
    static uint64_t FileSize(const std::wstring& AFileName);
    // The sizes of the folder's entries, wrapping at 2^32.
    static uint32_t FolderSize(const std::wstring& AFolder);
    static void FolderSize(const std::wstring& AFolder, int32_t& AFiles, int64_t& ASize, bool ASubFolders);
    // Along "PATH", then AppFolder, then ASearchPath ("," or ";" between folders); an empty
    // element ends the search. The absolute path, or "" (always for a name with wildcards).
    static std::wstring FindFile(const std::wstring& AFileName, const std::wstring& ASearchPath);
    // "hsdarl", a "-" for each bit that is clear.
    static std::wstring FileAttr(uint16_t AAttr);
    // 0xFFFF for a name that does not exist.
    static uint16_t FileAttr(const std::wstring& AFileName);
    static bool FileHasAttr(const std::wstring& AFileName, uint16_t AAttr);
    static bool SetFileAttributes(const std::wstring& AFilename, uint16_t AAttributes);
    // Local times of the file's stamps; a file that cannot be read leaves them (or gives 0).
    static void FileDates(const std::wstring& AFileName, TDateTime& ACreationDate, TDateTime& AAccessedDate,
                          TDateTime& AModifedDate);
    static TDateTime FileCreationDate(const std::wstring& AFileName);
    static TDateTime FileAccessTime(const std::wstring& AFileName);
    static TDateTime FileModifiedTime(const std::wstring& AFileName);
    // The entry's last change with today's offset from UTC; 0 when not found.
    static TDateTime DirectoryDate(const std::wstring& ADirectoryName);
    // One stamp each, the value taken as local time with today's offset; false when the file
    // cannot be opened exclusively or the date cannot be held.
    static bool SetFileCreationDateTime(const std::wstring& AFileName, TDateTime ANewDateTime);
    static bool SetFileAccessDateTime(const std::wstring& AFileName, TDateTime ANewDateTime);
    static bool SetFileDateTime(const std::wstring& AFileName, TDateTime ANewDateTime);

    // ---- Copy, move, delete and temporary files (files/) ----------------------------------------
    // These act on exactly the entries named and found: a name that plain paths would alter ("x.",
    // "y ", "NUL") is reached through its long form, never as another entry. The whole-folder
    // functions (CopyFolder, MoveFolder, DeleteFolder, DeleteFolderContent) take every entry but
    // "." and "..": dot-named, hidden and system ones included.
    //
    // Copies the content; the destination appears under its name only when complete. False when
    // the source is missing or the copy failed; raises when an existing destination cannot be
    // replaced or is no plain file.
    static bool CopyFile(const std::wstring& ASourceFileName, const std::wstring& ADestinationFileName);
    // Every file and (with ASubFolders) every subfolder, hidden and system ones too, but links,
    // which stay behind. False when any entry could not be reproduced, two names among them
    // included that the destination cannot tell apart.
    static bool CopyFolder(const std::wstring& ASourceFolder, const std::wstring& ADestinationFolder,
                           bool ASubFolders);
    static bool CopyFileList(const TStringList& ASourceFiles, const std::wstring& ADestinationFolder);
    // Copy, then delete the source; the source stays when the copy failed.
    static bool MoveFile(const std::wstring& ASourceFileName, const std::wstring& ADestinationFileName);
    // The source is deleted only when its copy holds every entry: a link in it keeps the source
    // (and the result is false).
    static bool MoveFolder(const std::wstring& ASourceFolder, const std::wstring& ADestinationFolder);
    static bool MoveFileList(const TStringList& ASourceFiles, const std::wstring& ADestinationFolder);
    // Through the shell, to the Recycle Bin where the drive has one; a folder goes with its
    // content, a mask takes every match. A link is removed itself, never what it leads to, and
    // for good: a link does not go to the Recycle Bin. Nor can an entry the shell cannot name (a
    // name ending in "." or " ", a device name, a path of MAX_PATH characters or more): it is
    // deleted for good through its long form. The folder walks hold no recursion: any depth.
    static bool DeleteFile(const std::wstring& ASourceFileName);
    static bool DeleteFiles(const std::wstring& AFolder, const std::wstring& AFileMask, bool ASubFolders);
    static bool DeleteFolder(const std::wstring& ASourceFolder, bool ASubFolders);
    static bool DeleteFolder(const std::wstring& ASourceFolder, bool ASubFolders,
                             const TDeleteVerificationFunction& ACallBack);
    static bool DeleteFolderContent(const std::wstring& ASourceFolder, bool ASubFolders,
                                    const TDeleteVerificationFunction& ACallBack);
    static bool DeleteFolderContent(const std::wstring& ASourceFolder, bool ASubFolders);
    static bool DeleteFileList(const TStringList& ASourceFiles);
    static bool DummyDeleteCallback(const std::wstring& APathName, bool AIsFolder);
    static bool DeleteFileRB(const std::wstring& AFileName);
    static bool DeleteFileRB(const std::wstring& AFileName, std::wstring& ARecycleBinFileName);
    // A new empty file "<guid>.<ext>" (lower case) in APath or the temporary folder; with
    // ADelete only its name. Raises when the file cannot be created.
    static std::wstring GetTempFileName(const std::wstring& APath, const std::wstring& AExt, bool ADelete);
    static std::wstring GetTempDirectory();
    // Tries to open the file for writing without sharing until it works or the time is up.
    static bool WaitForExclusiveFileAccess(const std::wstring& AFileName, uint32_t ATimeOut);
    static bool WaitForExclusiveFolderAccess(const std::wstring& AFolderName);

    // ---- Network (network/) ---------------------------------------------------------------------
    // Called by DownloadFile with "", the bytes received so far and 0.
    using TProgressProc = std::function<void(const std::wstring& AInfo, uint64_t ACount, uint64_t AMax)>;
    // Whether the system reports any Internet connection. Never raises.
    static bool IsOnline();
    // Checks every half second until online or the span (in days) has passed.
    static bool WaitForOnline(TDateTime ATimeOut);
    // The system's error code; 0 when the drive was connected (disconnected, even with files open).
    static int32_t NetUse(const std::wstring& LocalResource, const std::wstring& RemoteResource);
    static int32_t NetUseDelete(const std::wstring& LocalResource);
    // The host's IPv4 addresses in the order of the host lookup; empty when it fails.
    static std::unique_ptr<TStringList> LocalIPAddress();
    // The body of the URL (UTF-8) through the system's Internet functions, fresh from the network,
    // as ANSI text; an error page's body too. Raises when the URL cannot be opened.
    static std::wstring Get(const std::string& AURL);
    // The body as lines, each ended by CR LF (decoded by its byte-order mark, else as ANSI).
    // Errors of the request reach the caller.
    static std::wstring GetAsString(const std::wstring& AURL);
    // Posts the name=value lines as a form; the answer's lines replace AResponse. False on any
    // error, AResponse then unchanged.
    static bool HTTPPost(const std::wstring& AURL, const TStringList& ARequest, TStringList& AResponse);
    // Streams the body into the file, replacing it only once the server has answered with a body;
    // returns the bytes received. A failed request shows "Nedladdningen misslyckades" and keeps
    // what arrived. Raises when the file cannot be created.
    static uint64_t DownloadFile(const std::wstring& ASourceURL, const std::wstring& ADestinationFileName,
                                 const TProgressProc& AProgressProc);

    // The connection-state query behind IsOnline, replaceable so that tests can be offline.
    // Returns the query it replaces.
    using TOnlineQuery = std::function<bool()>;
    static TOnlineQuery SetOnlineQuery(TOnlineQuery AQuery);

    // ---- Data sets (data/) ----------------------------------------------------------------------
    // Appends a copy of every source record (fields matched by name); the source's cursor comes
    // back to where it was. The number of records copied. A data set copied onto itself would
    // never reach its end: that raises before anything is appended.
    static int32_t CopyDataSet(TDataSet& ASourceDataSet, TDataSet& ADestDataSet);
    // Replaces the records by one per child of the document's root, each inner node setting the
    // field of its name ("Field '%s' not found" for a node that names none). A missing document,
    // one that failed to load or one without a root raises before any record goes. A caller that
    // loads outside text makes the document safe first: MSXML 6 (DOMDocument60) with the
    // "ProhibitDTD" property true and resolveExternals false, so no DTD, external entity or
    // network fetch is taken in.
    static void XMLToDataSet(TDataSet& ADataSet, IXMLDOMDocument* AXML);
    // A header line of the quoted names, then 1 + ARowCount lines of the quoted values, ", "
    // between items, CR LF after every line, in the ANSI code page. Nothing is escaped.
    static void SaveToFileCSV(const std::wstring& AFileName, const TStringList& AStringList,
                              int32_t ARowCount);
    // Null or blank text clears; else the parameter takes the value (as text for ftString, with
    // every "T" a blank for the date kinds).
    static void AssignValue(TParam& AParameter, const Variant& AValue, TFieldType AType);
    static void AssignValue(TField& AField, const Variant& AValue, TFieldType AType);
    // A copy of the value; null stays null.
    static Variant AssignValue(const Variant& AValue);
    // "ftString", ...; "ftUnknown" for any number outside the list.
    static std::wstring DataTypeAsString(TFieldType ADataType);
    // 0 clears the field.
    static void SetDateField(TDateTimeField& AField, TDateTime AValue);
    // A block of the whole stream behind its 2-byte little-endian length; a stream over 65 535
    // bytes is refused.
    static void WriteToStream(TStream& ADestination, TStream& AStream);
    // The next block of ASource into AStream, which is then rewound.
    static void ReadFromStream(TStream& ASource, TStream& AStream);

    // ---- Formatting and dates (format/) ---------------------------------------------------------
    // Percentages truncated toward zero; 0 for a total of 0 (or less). The factor scales the
    // whole-number percentage. A percentage beyond a byte keeps its low eight bits.
    static uint8_t Percent(uint32_t aCount, uint32_t aTotal);
    static uint8_t Percent(int64_t aCount, int64_t aTotal);
    static uint8_t Percent(uint32_t aCount, uint32_t aTotal, double aFactor);
    // "1,234,567": rounded, grouped with the locale's thousands separator.
    static std::wstring NiceCount(double aCount);
    // "-", "1023 b", "1.5 Kb", "1.0 Mb", "5120.0 Gb" in units of 1024, the locale's decimal separator.
    static std::wstring NiceSize(uint64_t aSize);
    static std::wstring NiceSize(double aSize);
    // "1h:30m:00s": the time of day.
    static std::wstring NiceTime(TDateTime aTime);
    // The time left for a job of aTotal steps with aCount done, in Swedish words ("1 Minut 1
    // Sekund"); "" when no estimate is made (no step done, or under a second since the last one).
    // A total of 0 restarts the clock. Process-wide state, for the GUI thread.
    static std::wstring EstimateTime(uint64_t aCount, uint64_t aTotal);
    // True when the wall clock's second (minute) differs from the one the previous call saw.
    static bool NewSec();
    static bool NewMin();
    // The system default locale's settings with ISO dates, 24-hour times and Swedish day names.
    static TFormatSettings DefaultDateFormatSettings();
    // A date, optionally followed by a time, in the process-wide locale's order and separators;
    // ADefaultDate (or now, when that is 0) when the text is no date. Never raises.
    static TDateTime StringToDate(const std::wstring& ADate, TDateTime ADefaultDate);
    // UTC file time to local time with the daylight-saving rule in force at that date.
    static TDateTime FileTimeToDateTime(const FILETIME& aDate);
    // The same fields as a file time, without any time-zone conversion; 0 before 1601.
    static FILETIME DateTimeToFileTime(TDateTime ADate);

    // The clock behind EstimateTime, NewSec, NewMin and StringToDate's "now" (local time),
    // replaceable so that tests need not wait. Returns the clock it replaces.
    using TClock = std::function<TDateTime()>;
    static TClock SetClock(TClock AClock);
    static TDateTime Now();

    // ---- Name-value pairs, URLs and encodings (text/) -------------------------------------------
    static std::wstring ValuePair(const std::wstring& AName, const Variant& AValue,
                                  const std::wstring& ADelimiter);
    static std::wstring AddValuePair(std::wstring& AString, const std::wstring& AName, const Variant& AValue,
                                     const std::wstring& ADelimiter);
    static std::wstring AddUriValuePair(std::wstring& AString, const std::wstring& AName,
                                        const Variant& AValue, const std::wstring& ADelimiter);
    static std::wstring BuildURL(const std::wstring& AURL, const TJSONValue& AValues);
    static int32_t JSONToStringList(const TJSONValue& AJSON, TStringList& AStringList);
    static Variant JSONValueToVariant(const TJSONValue& AJSON);
    static std::wstring Base64EncodeString(const std::wstring& AString);
    static std::wstring Base64DecodeString(const std::wstring& AString);
    static std::wstring MD5CheckSum(const std::wstring& AFileName);
    static std::wstring MD5CheckSumString(const std::wstring& AString);
};

#pragma pop_macro("CopyFile")
#pragma pop_macro("MoveFile")
#pragma pop_macro("DeleteFile")
#pragma pop_macro("GetTempFileName")
#pragma pop_macro("SetFileAttributes")
