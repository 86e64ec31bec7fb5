; What the installer and the uninstaller share: one of them at a time, and a running Tonelatch
; asked to quit (never ended by force: it would lose its icon and what it has not saved).

; One setup or uninstall at a time in the session. Interactive: a Retry/Cancel question after a
; second; silent: a minute's wait, then exit code 4. Held until the process ends.
!macro TakeSetupLock
  System::Call 'kernel32::CreateMutexW(p 0, i 0, w "Local\Quillmere.Tonelatch.Setup") p .r0'
  ${If} ${Silent}
    StrCpy $2 60000
  ${Else}
    StrCpy $2 1000
  ${EndIf}
  ${Do}
    System::Call 'kernel32::WaitForSingleObject(p r0, i r2) i .r1'
    ; WAIT_OBJECT_0, or WAIT_ABANDONED when the other one ended without letting go
    ${If} $1 = 0
    ${OrIf} $1 = 128
      ${Break}
    ${EndIf}
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Another Tonelatch setup or uninstall is running. Let it finish, then choose Retry." \
      /SD IDCANCEL IDRETRY +3
    SetErrorLevel ${EXIT_SETUP_BUSY}
    Quit
  ${Loop}
!macroend

; Out: $0 = 1 when a copy was running (it has ended), else 0. A copy that is still there 10 s
; after it was asked: interactive, a Retry/Cancel question; silent (or Cancel), exit code 3 with
; nothing changed.
!macro AskRunningCopyToQuitFunction UN
Function ${UN}AskRunningCopyToQuit
  StrCpy $0 0
  System::Call 'user32::RegisterWindowMessageW(w "Quillmere.Tonelatch.Quit") i .r2'
  StrCpy $7 0
  ${Do}
    FindWindow $1 "TonelatchMainForm"
    ${If} $1 = 0
      ${Break}
    ${EndIf}
    StrCpy $0 1
    StrCpy $3 0
    System::Call 'user32::GetWindowThreadProcessId(p r1, *i .r3)'
    ; SYNCHRONIZE: enough to wait for the process
    System::Call 'kernel32::OpenProcess(i 0x00100000, i 0, i r3) p .r4'
    System::Call 'user32::PostMessageW(p r1, i r2, p 0, p 0)'
    ${If} $4 P<> 0
      System::Call 'kernel32::WaitForSingleObject(p r4, i 10000) i .r6'
      System::Call 'kernel32::CloseHandle(p r4)'
    ${Else}
      ; No handle to wait on: its window going is the sign.
      StrCpy $5 0
      StrCpy $6 258
      ${Do}
        Sleep 100
        System::Call 'user32::IsWindow(p r1) i .r8'
        ${If} $8 = 0
          StrCpy $6 0
          ${Break}
        ${EndIf}
        IntOp $5 $5 + 1
      ${LoopUntil} $5 >= 100
    ${EndIf}
    ${If} $6 <> 0
      MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
        "Tonelatch is still running and did not quit when asked.$\r$\n$\r$\nQuit it from its icon in the notification area, then choose Retry." \
        /SD IDCANCEL IDRETRY retry
      SetErrorLevel ${EXIT_STILL_RUNNING}
      Abort
    retry:
    ${EndIf}
    ; Bounded: copies that keep coming back are not waited for without end.
    IntOp $7 $7 + 1
    ${If} $7 >= 10
      SetErrorLevel ${EXIT_STILL_RUNNING}
      Abort
    ${EndIf}
  ${Loop}
FunctionEnd
!macroend
!insertmacro AskRunningCopyToQuitFunction ""
!insertmacro AskRunningCopyToQuitFunction "un."
