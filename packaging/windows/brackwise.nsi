; The Windows installer of Brackwise, built by scripts/build-windows with
; makensis -DVERSION=... -DSTAGE=<folder of the programs> -DICON=... -DOUTFILE=...
; A per-user install: no administrator rights, everything under the user's
; own folders and registry. Silent with /S (install and uninstall alike).
; 64-bit, as the programs are: it runs where they run, Wine64 among them.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!include "MUI2.nsh"
!include "WinMessages.nsh"
!include "WordFunc.nsh"

!define PRODUCT "Brackwise"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Brackwise"
!define PROG_ID "Brackwise.Page"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Brackwise"
InstallDirRegKey HKCU "Software\Brackwise" "InstallDir"
Icon "${ICON}"
UninstallIcon "${ICON}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey "LegalCopyright" "2026 The Brackwise developers"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN "$INSTDIR\Brackwise.exe"
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Brackwise" SectionPrograms
  SectionIn RO
  SetOutPath "$INSTDIR"
  File "${STAGE}\Brackwise.exe"
  File "${STAGE}\brackwise-check.exe"
  File "${STAGE}\brackwise-lsp.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\COPYING.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "Software\Brackwise" "InstallDir" "$INSTDIR"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Brackwise developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Brackwise.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Start menu entries" SectionMenu
  CreateDirectory "$SMPROGRAMS\Brackwise"
  ; The window reads default.txt from the folder it starts in: the user's documents.
  SetOutPath "$DOCUMENTS"
  CreateShortcut "$SMPROGRAMS\Brackwise\Brackwise.lnk" "$INSTDIR\Brackwise.exe"
  CreateShortcut "$SMPROGRAMS\Brackwise\Uninstall Brackwise.lnk" "$INSTDIR\uninstall.exe"
  SetOutPath "$INSTDIR"
SectionEnd

Section "Open with Brackwise for .html and .htm" SectionOpenWith
  WriteRegStr HKCU "Software\Classes\${PROG_ID}" "" "HTML page"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\DefaultIcon" "" "$INSTDIR\Brackwise.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\shell\open" "FriendlyAppName" "Brackwise"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\shell\open\command" "" '"$INSTDIR\Brackwise.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\.html\OpenWithProgids" "${PROG_ID}" ""
  WriteRegStr HKCU "Software\Classes\.htm\OpenWithProgids" "${PROG_ID}" ""
  WriteRegStr HKCU "Software\Classes\Applications\Brackwise.exe" "FriendlyAppName" "Brackwise"
  WriteRegStr HKCU "Software\Classes\Applications\Brackwise.exe\SupportedTypes" ".html" ""
  WriteRegStr HKCU "Software\Classes\Applications\Brackwise.exe\SupportedTypes" ".htm" ""
  WriteRegStr HKCU "Software\Classes\Applications\Brackwise.exe\shell\open\command" "" '"$INSTDIR\Brackwise.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

; Off unless chosen: appends the install folder to the user's PATH.
Section /o "brackwise-check on PATH" SectionPath
  ReadRegStr $0 HKCU "Environment" "Path"
  ${WordFind} "$0" "$INSTDIR" "E+1{" $1
  IfErrors 0 path_done
  StrCmp $0 "" 0 +3
    WriteRegExpandStr HKCU "Environment" "Path" "$INSTDIR"
    Goto path_written
  WriteRegExpandStr HKCU "Environment" "Path" "$0;$INSTDIR"
  path_written:
  WriteRegStr HKCU "Software\Brackwise" "OnPath" "1"
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=500
  path_done:
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\Brackwise.exe"
  Delete "$INSTDIR\brackwise-check.exe"
  Delete "$INSTDIR\brackwise-lsp.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\COPYING.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  Delete "$SMPROGRAMS\Brackwise\Brackwise.lnk"
  Delete "$SMPROGRAMS\Brackwise\Uninstall Brackwise.lnk"
  RMDir "$SMPROGRAMS\Brackwise"

  DeleteRegKey HKCU "Software\Classes\${PROG_ID}"
  DeleteRegValue HKCU "Software\Classes\.html\OpenWithProgids" "${PROG_ID}"
  DeleteRegValue HKCU "Software\Classes\.htm\OpenWithProgids" "${PROG_ID}"
  ; Other programs' entries stay.
  DeleteRegKey /ifempty HKCU "Software\Classes\.html\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "Software\Classes\.htm\OpenWithProgids"
  DeleteRegKey HKCU "Software\Classes\Applications\Brackwise.exe"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ReadRegStr $1 HKCU "Software\Brackwise" "OnPath"
  StrCmp $1 "1" 0 path_kept
    ReadRegStr $0 HKCU "Environment" "Path"
    ${un.WordReplace} "$0" ";$INSTDIR" "" "+" $0
    ${un.WordReplace} "$0" "$INSTDIR" "" "+" $0
    WriteRegExpandStr HKCU "Environment" "Path" "$0"
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=500
  path_kept:

  DeleteRegKey HKCU "Software\Brackwise"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
