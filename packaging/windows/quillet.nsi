; The Windows installer of Quillet, built on Linux with makensis from the
; cross-built programs (the build's `installer` target passes the paths):
;   VERSION        the program's version text (1.2g)
;   VERSION_QUAD   the same as four numbers for the installer's own file
;   BIN            the programs and their DLLs as shipped: stripped, their
;                  debug information kept apart by the build (dist/)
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
;
; Beside the programs it writes the marker quillet.installed: a copy with
; the marker keeps its settings and logs in the user's %APPDATA%\Quillet
; from its first start, never in Program Files. The uninstaller removes
; every file it installed and keeps the user's settings unless the user
; ticks them on its components page (/S keeps them). An earlier version
; kept its settings file, logs and scratch copy beside the programs: an
; upgrade moves them to where this version looks for them.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!define PRODUCT "Quillet"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillet"
!define MENU_FOLDER "$SMPROGRAMS\Quillet"
; The marker of an installed copy (NAME.installed beside NAME.exe) and the
; files the programs keep in the user's own folder.
!define MARKER "quillet.installed"
!define SETTINGS_FILE "quillet.ini"
!define SCRATCH_FILE "DEVadu.txt"
; Where the Start-menu entry starts Quillet, for whichever user opens it:
; the scratch copy of every preparation lands in that folder.
!define START_FOLDER "%USERPROFILE%\Documents"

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
!include "LogicLib.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Open Quillet"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenQuillet
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_COMPONENTS
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetShellVarContext all
FunctionEnd

; "Open Quillet" on the last page: started in the user's Documents folder,
; as the Start-menu entry starts it, not in the programs' folder.
Function OpenQuillet
  SetShellVarContext current
  SetOutPath "$DOCUMENTS"
  Exec '"$INSTDIR\bin\quillet.exe"'
  SetShellVarContext all
FunctionEnd

; An earlier version kept quillet.ini, logs\ and the scratch copy beside the
; programs when it could write there. They move to the installing user's
; %APPDATA%\Quillet, so that this version finds the settings and Program
; Files holds only what was installed. A file whose new place is taken
; already stays where it is: nothing is lost.
Function MoveEarlierFiles
  SetShellVarContext current
  ${If} ${FileExists} "$INSTDIR\bin\${SETTINGS_FILE}"
  ${OrIf} ${FileExists} "$INSTDIR\bin\logs\*.*"
  ${OrIf} ${FileExists} "$INSTDIR\bin\${SCRATCH_FILE}"
    CreateDirectory "$APPDATA\Quillet"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\bin\${SETTINGS_FILE}"
  ${AndIfNot} ${FileExists} "$APPDATA\Quillet\${SETTINGS_FILE}"
    Rename "$INSTDIR\bin\${SETTINGS_FILE}" "$APPDATA\Quillet\${SETTINGS_FILE}"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\bin\logs\*.*"
  ${AndIfNot} ${FileExists} "$APPDATA\Quillet\logs\*.*"
    Rename "$INSTDIR\bin\logs" "$APPDATA\Quillet\logs"
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\bin\${SCRATCH_FILE}"
  ${AndIfNot} ${FileExists} "$APPDATA\Quillet\${SCRATCH_FILE}"
    Rename "$INSTDIR\bin\${SCRATCH_FILE}" "$APPDATA\Quillet\${SCRATCH_FILE}"
  ${EndIf}
  SetShellVarContext all
FunctionEnd

Section "Quillet"
  Call MoveEarlierFiles
  SetOutPath "$INSTDIR\bin"
  File "${BIN}/quillet.exe"
  File "${BIN}/quillet.com"
  File "${BIN}/libquillet.dll"
  File "${BIN}/libstdc++-6.dll"
  File "${BIN}/libgcc_s_seh-1.dll"
  File "${BIN}/libwinpthread-1.dll"
  FileOpen $0 "$INSTDIR\bin\${MARKER}" w
  FileWrite $0 "${PRODUCT} ${VERSION} was installed here by its setup program. quillet.exe and$\r$\n"
  FileWrite $0 "quillet.com keep their settings and logs in %APPDATA%\Quillet.$\r$\n"
  FileClose $0
  SetOutPath "$INSTDIR\${GUIDE_DIR}"
  File "${GUIDE}"

  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; A shortcut starts in $OUTDIR, taken as it stands: the variable in it is
  ; the user's own profile, expanded when the shortcut is opened.
  StrCpy $OUTDIR "${START_FOLDER}"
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
Section "un.Quillet" SecUnProgram
  SectionIn RO
  Delete "$INSTDIR\bin\quillet.exe"
  Delete "$INSTDIR\bin\quillet.com"
  Delete "$INSTDIR\bin\libquillet.dll"
  Delete "$INSTDIR\bin\libstdc++-6.dll"
  Delete "$INSTDIR\bin\libgcc_s_seh-1.dll"
  Delete "$INSTDIR\bin\libwinpthread-1.dll"
  Delete "$INSTDIR\bin\${MARKER}"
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

; The settings and logs of the user who uninstalls, only when ticked.
Section /o "un.Your settings and logs" SecUnSettings
  SetShellVarContext current
  ${If} "$APPDATA" != ""
    RMDir /r "$APPDATA\Quillet"
  ${EndIf}
  SetShellVarContext all
SectionEnd

!insertmacro MUI_UNFUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUnProgram} "The programs, the user guide and the Start-menu entries."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecUnSettings} "Your quillet.ini and logs in %APPDATA%\Quillet. Left unticked, they stay for a later install."
!insertmacro MUI_UNFUNCTION_DESCRIPTION_END
