; The Windows installer of Quillet, built on Linux with makensis from the
; cross-built programs (the build's `installer` target passes the paths):
;   VERSION        the program's version text (1.2g)
;   VERSION_QUAD   the same as four numbers for the installer's own file
;   BIN            the build's bin folder: the programs and their DLLs
;   GUIDE          the user guide
;   GUIDE_DIR      where the programs look for the guide, from the
;                  installation folder (backslashes)
;   OUTFILE        the installer to write
;
; It installs for every user of the machine under Program Files (a 64-bit
; installer, so the real Program Files and registry), adds a Start-menu
; folder and registers its uninstaller in Apps and Features. /S installs
; and uninstalls silently; /D=FOLDER (last on the command line) chooses the
; folder.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define PRODUCT "Quillet"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillet"
!define MENU_FOLDER "$SMPROGRAMS\Quillet"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
; A folder chosen before is offered again.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} Setup"
VIAddVersionKey "LegalCopyright" ""

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\quillet.exe"
!define MUI_FINISHPAGE_RUN_TEXT "Open Quillet"
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

Section "Quillet"
  SetOutPath "$INSTDIR\bin"
  File "${BIN}/quillet.exe"
  File "${BIN}/quillet.com"
  File "${BIN}/libquillet.dll"
  File "${BIN}/libstdc++-6.dll"
  File "${BIN}/libgcc_s_seh-1.dll"
  File "${BIN}/libwinpthread-1.dll"
  SetOutPath "$INSTDIR\${GUIDE_DIR}"
  File "${GUIDE}"

  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcuts start in the programs' folder.
  SetOutPath "$INSTDIR\bin"
  CreateDirectory "${MENU_FOLDER}"
  CreateShortcut "${MENU_FOLDER}\Quillet.lnk" "$INSTDIR\bin\quillet.exe" "" "$INSTDIR\bin\quillet.exe" 0
  CreateShortcut "${MENU_FOLDER}\Quillet User Guide.lnk" "$INSTDIR\${GUIDE_DIR}\quillet-guide.html"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\bin\quillet.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

; Removes exactly what was installed, and the folders only when they are
; empty: files the user put there stay.
Section "Uninstall"
  Delete "$INSTDIR\bin\quillet.exe"
  Delete "$INSTDIR\bin\quillet.com"
  Delete "$INSTDIR\bin\libquillet.dll"
  Delete "$INSTDIR\bin\libstdc++-6.dll"
  Delete "$INSTDIR\bin\libgcc_s_seh-1.dll"
  Delete "$INSTDIR\bin\libwinpthread-1.dll"
  RMDir "$INSTDIR\bin"
  Delete "$INSTDIR\${GUIDE_DIR}\quillet-guide.html"
  RMDir "$INSTDIR\${GUIDE_DIR}"
  RMDir "$INSTDIR\${GUIDE_DIR}\.."
  RMDir "$INSTDIR\${GUIDE_DIR}\..\.."
  Delete "${MENU_FOLDER}\Quillet.lnk"
  Delete "${MENU_FOLDER}\Quillet User Guide.lnk"
  RMDir "${MENU_FOLDER}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
