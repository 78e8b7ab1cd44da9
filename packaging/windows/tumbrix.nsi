; The Tumbrix installer: per user, no administrator rights, a Start-menu entry and an uninstaller
; listed with the installed apps. makensis is given VERSION, EXE, ICON, LICENSE and OUTFILE.
Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tumbrix"
; Where the game keeps score.dat: the Start-menu entry starts it in this folder, which the
; uninstaller leaves alone.
!define SCORE_DIR "$APPDATA\Tumbrix"

Name "Tumbrix"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Tumbrix"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Tumbrix"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Tumbrix installer"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 The Tumbrix developers, MIT License"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles
LicenseData "${LICENSE}"

Section "Tumbrix"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=tumbrix.exe" "${EXE}"
  File "/oname=LICENSE.txt" "${LICENSE}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; A shortcut starts its program in the output folder of the moment it is made.
  CreateDirectory "${SCORE_DIR}"
  SetOutPath "${SCORE_DIR}"
  CreateShortcut "$SMPROGRAMS\Tumbrix.lnk" "$INSTDIR\tumbrix.exe" "" "$INSTDIR\tumbrix.exe" 0

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Tumbrix"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tumbrix.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Tumbrix developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The program, its shortcut and its listing go; the player's score.dat stays.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Tumbrix.lnk"
  Delete "$INSTDIR\tumbrix.exe"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
