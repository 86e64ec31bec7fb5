; Tonelatch's installer: for the current user only, without administrator rights, into the
; user's own programs folder. Built by tools/make-artifacts.sh:
;   makensis -DPROGRAM=<Tonelatch.exe> -DOUTFILE=<setup.exe> [-DEXPECTED_VERSION=<a.b.c.d>] Tonelatch.nsi
; The version is the program's own file version, read from PROGRAM.
;
; Exit codes: 0 done; 1 cancelled by the user; 2 stopped by an error;
; 3 Tonelatch was running and did not quit within 10 s (nothing was changed);
; 4 another Tonelatch setup or uninstall was still running after a minute.

Unicode true
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!ifndef PROGRAM
  !error "PROGRAM must name the Tonelatch.exe to install"
!endif
!ifndef OUTFILE
  !error "OUTFILE must name the setup program to write"
!endif
!getdllversion "${PROGRAM}" PROGRAM_VERSION_
!define VERSION "${PROGRAM_VERSION_1}.${PROGRAM_VERSION_2}.${PROGRAM_VERSION_3}.${PROGRAM_VERSION_4}"
!ifdef EXPECTED_VERSION
  !if "${EXPECTED_VERSION}" != "${VERSION}"
    !error "The program says version ${VERSION}, the project ${EXPECTED_VERSION}"
  !endif
!endif

; The uninstall entry's key keeps this name in every version: package managers find it by it.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tonelatch"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!define RUN_VALUE "Quillmere Tonelatch"
!define SETTINGS_KEY "Software\Quillmere\Tonelatch"
!define UNINSTALLER "Uninstall.exe"
!define SHORTCUT "$SMPROGRAMS\Tonelatch.lnk"
!define EXIT_STILL_RUNNING 3
!define EXIT_SETUP_BUSY 4

Name "Tonelatch"
Caption "Tonelatch ${VERSION} Setup"
OutFile "${OUTFILE}"
; The folder of the last install when there is one; else the user's programs folder (.onInit).
InstallDir "$LOCALAPPDATA\Programs\Tonelatch"
ShowInstDetails nevershow
; A program file that cannot be written (held open by another program) gives Retry/Cancel, and
; silently an abort (exit code 2), never a skipped file: the program is written first, so an
; abort there leaves the old install as it was.
AllowSkipFiles off
ShowUninstDetails nevershow

VIProductVersion "${VERSION}"
VIFileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductName" "Quillmere Tonelatch"
VIAddVersionKey /LANG=1033 "CompanyName" "Quillmere"
VIAddVersionKey /LANG=1033 "FileDescription" "Tonelatch ${VERSION} Setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (C) 2026 Quillmere"

!addincludedir "${__FILEDIR__}"
!include "MUI2.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"
!include "nsDialogs.nsh"
!include "RunningCopy.nsh"

!define MUI_ICON "${NSISDIR}\Contrib\Graphics\Icons\modern-install.ico"
!define MUI_UNICON "${NSISDIR}\Contrib\Graphics\Icons\modern-uninstall.ico"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Tonelatch.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Start Tonelatch"
!insertmacro MUI_PAGE_FINISH

UninstPage custom un.ConfirmPage un.ConfirmPageLeave
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

Var PreviousFolder
Var WasRunning
Var PurgeBox

; The last install's folder as the registry holds it: outside input, taken only when it is a
; plain absolute folder on a drive (not the drive's root, no "..", no character Windows refuses
; in a name, shorter than the paths Windows takes) that still exists; else cleared.
Function CheckPreviousFolder
  StrLen $1 $PreviousFolder
  ${If} $1 < 4
  ${OrIf} $1 > 200
    StrCpy $PreviousFolder ""
    Return
  ${EndIf}
  StrCpy $3 $PreviousFolder 2 1
  ${IfNot} $3 == ":\"
    StrCpy $PreviousFolder ""
    Return
  ${EndIf}
  StrCpy $4 0
  ${Do}
    ; This character as a number: no control character, and a drive letter first.
    StrCpy $5 $PreviousFolder 1 $4
    System::Call '*(&w2 r5) p .r6'
    System::Call '*$6(&i2 .r7)'
    System::Free $6
    IntOp $7 $7 & 0xFFFF
    ${If} $4 = 0
      IntOp $7 $7 | 0x20
      ${If} $7 < 97
      ${OrIf} $7 > 122
        StrCpy $PreviousFolder ""
        Return
      ${EndIf}
    ${ElseIf} $7 < 32
      StrCpy $PreviousFolder ""
      Return
    ${EndIf}
    ${If} $4 >= 3
      StrCpy $6 $PreviousFolder 2 $4
      StrCpy $8 $PreviousFolder 3 $4
      ${If} $5 == '"'
      ${OrIf} $5 == "*"
      ${OrIf} $5 == "?"
      ${OrIf} $5 == "<"
      ${OrIf} $5 == ">"
      ${OrIf} $5 == "|"
      ${OrIf} $5 == ":"
      ${OrIf} $5 == "/"
      ${OrIf} $6 == "\\"
      ${OrIf} $8 == "\.."
      ${OrIf} $8 == "..\"
        StrCpy $PreviousFolder ""
        Return
      ${EndIf}
    ${EndIf}
    IntOp $4 $4 + 1
  ${LoopUntil} $4 >= $1
  ; Nor a name that ends in a way Windows trims or refuses.
  StrCpy $5 $PreviousFolder 1 -1
  StrCpy $6 $PreviousFolder 3 -3
  ${If} $5 == "\"
  ${OrIf} $5 == "."
  ${OrIf} $5 == " "
  ${OrIf} $6 == "\.."
    StrCpy $PreviousFolder ""
    Return
  ${EndIf}
  ; A folder the user has deleted since is not gone back to.
  ${IfNot} ${FileExists} "$PreviousFolder\*.*"
    StrCpy $PreviousFolder ""
  ${EndIf}
FunctionEnd

Function .onInit
  !insertmacro TakeSetupLock
  ClearErrors
  ReadRegStr $PreviousFolder HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} ${Errors}
    StrCpy $PreviousFolder "" ; missing, or not a string
  ${EndIf}
  Call CheckPreviousFolder
  ; $INSTDIR is still the default unless /D= named another folder.
  ${If} $INSTDIR == "$LOCALAPPDATA\Programs\Tonelatch"
    ${If} $PreviousFolder != ""
      StrCpy $INSTDIR $PreviousFolder
    ${Else}
      ; The known folder, which a user or a policy may have moved.
      System::Call 'shell32::SHGetKnownFolderPath(g "{5CD7AEE2-2219-4A67-B85D-6C9CE15660CB}", i 0, p 0, *p .r1) i .r0'
      ${If} $0 == 0
        ; Copied up to its end, never read past it.
        System::Call 'kernel32::lstrcpynW(w .r2, p r1, i ${NSIS_MAX_STRLEN})'
        ${If} $2 != ""
          StrCpy $INSTDIR "$2\Tonelatch"
        ${EndIf}
      ${EndIf}
      System::Call 'ole32::CoTaskMemFree(p r1)'
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Tonelatch" SecProgram
  SectionIn RO
  ; Before anything is written: a running copy holds the program file.
  Call AskRunningCopyToQuit
  StrCpy $WasRunning $0

  SetOutPath "$INSTDIR"
  File "/oname=Tonelatch.exe" "${PROGRAM}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\Tonelatch.exe" "" "$INSTDIR\Tonelatch.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tonelatch"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Quillmere"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Tonelatch.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  SectionGetSize ${SecProgram} $1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

  ; Moved to another folder: "Start with Windows" follows, if the user had it on for the old
  ; copy, and the old copy's files go (a file of the user's keeps the old folder).
  ${If} $PreviousFolder != ""
  ${AndIf} $PreviousFolder != $INSTDIR
    ReadRegStr $1 HKCU "${RUN_KEY}" "${RUN_VALUE}"
    ${If} $1 == '"$PreviousFolder\Tonelatch.exe"'
      WriteRegStr HKCU "${RUN_KEY}" "${RUN_VALUE}" '"$INSTDIR\Tonelatch.exe"'
    ${EndIf}
    Delete "$PreviousFolder\Tonelatch.exe"
    Delete "$PreviousFolder\${UNINSTALLER}"
    RMDir "$PreviousFolder"
  ${EndIf}

  ; Silent: the copy that was running comes back. Interactive: the finish page's box starts it.
  ${If} $WasRunning == 1
  ${AndIf} ${Silent}
    Exec '"$INSTDIR\Tonelatch.exe"'
  ${EndIf}
SectionEnd

Section "-un.Tonelatch"
  Call un.AskRunningCopyToQuit
  Delete "$INSTDIR\Tonelatch.exe"
  Delete "$INSTDIR\${UNINSTALLER}"
  ; Only when empty: a file of the user's stays, and its folder with it.
  RMDir "$INSTDIR"
  Delete "${SHORTCUT}"
  ; The entry would start a program that is gone; one for a copy elsewhere stays.
  ReadRegStr $1 HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${If} $1 == '"$INSTDIR\Tonelatch.exe"'
    DeleteRegValue HKCU "${RUN_KEY}" "${RUN_VALUE}"
  ${EndIf}
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd

Section /o "-un.Also remove my settings" SecPurge
  DeleteRegKey HKCU "${SETTINGS_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Quillmere"
SectionEnd

Function un.onInit
  !insertmacro TakeSetupLock
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/PURGE" $1
  ${IfNot} ${Errors}
    SectionSetFlags ${SecPurge} ${SF_SELECTED}
  ${EndIf}
FunctionEnd

; Unchecked: the settings stay for a later install, as users expect.
Function un.ConfirmPage
  !insertmacro MUI_HEADER_TEXT "Uninstall Tonelatch" "Remove Tonelatch from this computer."
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 24u "Tonelatch will be removed from:$\r$\n$INSTDIR"
  Pop $0
  ${NSD_CreateCheckbox} 0 36u 100% 12u "Also remove my settings"
  Pop $PurgeBox
  ${If} ${SectionIsSelected} ${SecPurge}
    ${NSD_Check} $PurgeBox
  ${EndIf}
  GetDlgItem $0 $HWNDPARENT 1
  SendMessage $0 ${WM_SETTEXT} 0 "STR:&Uninstall"
  nsDialogs::Show
FunctionEnd

Function un.ConfirmPageLeave
  ${NSD_GetState} $PurgeBox $0
  ${If} $0 = ${BST_CHECKED}
    SectionSetFlags ${SecPurge} ${SF_SELECTED}
  ${Else}
    SectionSetFlags ${SecPurge} 0
  ${EndIf}
FunctionEnd
