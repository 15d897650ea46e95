; The Windows installer: a per-user install (no administrator rights) into
; the user's own programs folder, a Start-menu entry, and an uninstaller
; that Windows lists under its installed programs.
;
; makensis -DVERSION=1.0.0 -DBINDIR=<folder of the .exe files>
;          -DICON=<toskavel.ico> -DOUTFILE=<installer.exe> windows/toskavel.nsi

Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Toskavel"

Name "Toskavel"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Toskavel"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${BINDIR}\toskavel.exe"
  File "${BINDIR}\toskavel-batch.exe"
  File /r "${BINDIR}\locale"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Toskavel.lnk" "$INSTDIR\toskavel.exe" "" "$INSTDIR\toskavel.exe" 0
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Toskavel"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\toskavel.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Toskavel.lnk"
  Delete "$INSTDIR\toskavel.exe"
  Delete "$INSTDIR\toskavel-batch.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir /r "$INSTDIR\locale"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
