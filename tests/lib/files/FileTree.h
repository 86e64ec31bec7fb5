#pragma once

// A folder tree of the test's own below the temporary folder, built file by file and removed
// afterwards with the system's calls alone (never with the functions under test), links
// removed as links.
#include <windows.h>

#include <string>
#include <vector>

class TFileTree {
public:
    explicit TFileTree(const std::wstring& AName);
    TFileTree(const TFileTree&) = delete;
    TFileTree& operator=(const TFileTree&) = delete;
    ~TFileTree();

    // The absolute path of a part of the tree; the root with a trailing backslash.
    std::wstring Path(const std::wstring& ARelative = L"") const { return FRoot + ARelative; }
    // Creates a file (and its folders) with the content and attributes given.
    std::wstring File(const std::wstring& ARelative, const std::string& AContent = "content",
                      DWORD AAttributes = 0) const;
    std::wstring Folder(const std::wstring& ARelative, DWORD AAttributes = 0) const;

    static std::string Read(const std::wstring& APath);
    static bool Exists(const std::wstring& APath);
    // Removes a tree without following links; clears read-only, hidden and system bits first.
    static void Remove(const std::wstring& APath);

private:
    std::wstring FRoot;
};

// Whether this machine's file system keeps the hidden and system bits as Wine stores them.
bool HiddenAttributesSurvive(const TFileTree& ATree);

// A file held open by a second process without sharing (or, with AOneRange, shared but with its
// second half locked), until the object goes or Release is called.
class TLockedFile {
public:
    explicit TLockedFile(const std::wstring& AFileName, bool AOneRange = false);
    TLockedFile(const TLockedFile&) = delete;
    TLockedFile& operator=(const TLockedFile&) = delete;
    ~TLockedFile();

    bool Held() const noexcept { return FHeld; }
    void Release();
    // The name of the event that lets the holder go, for a program that should do so.
    const std::wstring& ReleaseEventName() const noexcept { return FReleaseName; }

private:
    HANDLE FProcess = nullptr;
    HANDLE FReady = nullptr;
    HANDLE FRelease = nullptr;
    std::wstring FReleaseName;
    bool FHeld = false;
};

// The lines the program writes to the system's debug output while the object lives, caught as
// the exception that carries them.
class TDebugOutput {
public:
    TDebugOutput();
    TDebugOutput(const TDebugOutput&) = delete;
    TDebugOutput& operator=(const TDebugOutput&) = delete;
    ~TDebugOutput();
    const std::vector<std::wstring>& Lines() const noexcept { return FLines; }

private:
    static LONG CALLBACK Catch(EXCEPTION_POINTERS* AException);
    void* FHandler = nullptr;
    std::vector<std::wstring> FLines;
};

// The names the shell's Recycle Bin shows for the items it holds.
std::vector<std::wstring> RecycleBinNames();
