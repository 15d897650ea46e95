; The Windows installer: a per-user install (no administrator rights) into
; the user's own programs folder, a Start-menu entry, "Resize with Toskavel"
; in Explorer's menu of image files and folders, a "Toskavel" entry under
; Send to, and an uninstaller that Windows lists under its installed
; programs and that removes all of it again.
;
; makensis -DVERSION=1.0.0 -DBINDIR=<folder of the .exe files>
;          -DICON=<toskavel.ico> -DOUTFILE=<installer.exe> windows/toskavel.nsi

Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Toskavel"
; The user's own classes: Explorer's menus without administrator rights.
!define CLASSES "Software\Classes"
!define MENU_ENTRY "Resize with Toskavel"

; Every extension the Windows build reads (a test compares this list with the
; build's image handlers).
!macro ForEachImageExtension DO
  !insertmacro ${DO} ani
  !insertmacro ${DO} arw
  !insertmacro ${DO} avif
  !insertmacro ${DO} bmp
  !insertmacro ${DO} cr2
  !insertmacro ${DO} cr3
  !insertmacro ${DO} crw
  !insertmacro ${DO} cur
  !insertmacro ${DO} dcr
  !insertmacro ${DO} dng
  !insertmacro ${DO} gif
  !insertmacro ${DO} heic
  !insertmacro ${DO} heif
  !insertmacro ${DO} hif
  !insertmacro ${DO} ico
  !insertmacro ${DO} jpe
  !insertmacro ${DO} jpeg
  !insertmacro ${DO} jpg
  !insertmacro ${DO} jxl
  !insertmacro ${DO} kdc
  !insertmacro ${DO} mrw
  !insertmacro ${DO} nef
  !insertmacro ${DO} nrw
  !insertmacro ${DO} orf
  !insertmacro ${DO} pbm
  !insertmacro ${DO} pcx
  !insertmacro ${DO} pef
  !insertmacro ${DO} pgm
  !insertmacro ${DO} png
  !insertmacro ${DO} pnm
  !insertmacro ${DO} ppm
  !insertmacro ${DO} raf
  !insertmacro ${DO} rw2
  !insertmacro ${DO} sr2
  !insertmacro ${DO} srf
  !insertmacro ${DO} srw
  !insertmacro ${DO} tga
  !insertmacro ${DO} tif
  !insertmacro ${DO} tiff
  !insertmacro ${DO} tpic
  !insertmacro ${DO} webp
  !insertmacro ${DO} x3f
  !insertmacro ${DO} xpm
!macroend

; Explorer starts the program once per selected item (one window takes them
; all); "Player" keeps the entry for selections of more than 15 items.
!macro AddMenuEntry KEY
  WriteRegStr HKCU "${KEY}\shell\Toskavel" "" "${MENU_ENTRY}"
  WriteRegStr HKCU "${KEY}\shell\Toskavel" "Icon" "$INSTDIR\toskavel.exe,0"
  WriteRegStr HKCU "${KEY}\shell\Toskavel" "MultiSelectModel" "Player"
  WriteRegStr HKCU "${KEY}\shell\Toskavel\command" "" '"$INSTDIR\toskavel.exe" "%1"'
!macroend

; The keys above it go too, unless something else keeps an entry there.
!macro RemoveMenuEntry KEY
  DeleteRegKey HKCU "${KEY}\shell\Toskavel"
  DeleteRegKey /ifempty HKCU "${KEY}\shell"
  DeleteRegKey /ifempty HKCU "${KEY}"
!macroend

!macro AddImageMenuEntry EXTENSION
  !insertmacro AddMenuEntry "${CLASSES}\SystemFileAssociations\.${EXTENSION}"
!macroend

!macro RemoveImageMenuEntry EXTENSION
  !insertmacro RemoveMenuEntry "${CLASSES}\SystemFileAssociations\.${EXTENSION}"
!macroend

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
  CreateShortcut "$SENDTO\Toskavel.lnk" "$INSTDIR\toskavel.exe" "" "$INSTDIR\toskavel.exe" 0
  !insertmacro ForEachImageExtension AddImageMenuEntry
  !insertmacro AddMenuEntry "${CLASSES}\Directory"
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
  Delete "$SENDTO\Toskavel.lnk"
  !insertmacro ForEachImageExtension RemoveImageMenuEntry
  DeleteRegKey /ifempty HKCU "${CLASSES}\SystemFileAssociations"
  !insertmacro RemoveMenuEntry "${CLASSES}\Directory"
  Delete "$INSTDIR\toskavel.exe"
  Delete "$INSTDIR\toskavel-batch.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir /r "$INSTDIR\locale"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
