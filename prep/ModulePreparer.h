// ModulePreparer: everything the module preparation works on, for one
// current module at a time. It scans the module for its strategy inputs,
// builds the prepared text (the module's own lines followed by a fresh
// data-collection section) and checks that the prepared text keeps the
// module's own code byte for byte. The module's own lines are all its lines
// but those of the sections of earlier preparations (OldSections.h),
// wherever they stand: lines a user wrote after an old section are kept,
// scanned, and moved above the new section, which always stands last.
//
// ScanModule() scans the module the setting QUILLET/LastFile names, read
// afresh; ScanModule(path, log) scans a module named by its caller and
// reads no setting: the window's way (it holds the module it shows, so
// that a value the settings file could not keep never turns Prepare to
// another module) and the command line's (which never touches the
// window's settings).
#ifndef QUILLET_PREP_MODULEPREPARER_H
#define QUILLET_PREP_MODULEPREPARER_H

#include <string>
#include <vector>

#include "platform/FileIdentity.h"
#include "prep/OldSections.h"
#include "prep/StrategyInput.h"
#include "txt/CTxt.h"
#include "txt/CTxtArray.h"
#include "txt/SPtrArray.h"

namespace quillet::prep {

class ModuleListing;

/// Source name of the scan's log line.
inline constexpr char kScanLogSource[] = "Velmor";
/// The scan's log line: start, end and section marker lines (1-based, 0 for
/// none) and the module path.
inline constexpr char kScanLogFormat[] = "Scanning AFL (Line# Start=%d End=%d BTSection=%d) %s";

/// BuildPreparedText: the last scan found no input.
constexpr int kBuildNoInputs = -1;
/// BuildPreparedText: the module cannot be read or has fewer than 2 lines.
constexpr int kBuildModuleEmpty = -2;
/// Message of kBuildNoInputs (one parenthesis stays open).
inline constexpr char kNoInputsMessage[] =
    "Not Strategy Inputs found\r\n(i.e. Variable = Optimize(\"Name\",Default,...)";
/// Message of kBuildModuleEmpty, filled with the reader's line count (-1:
/// cannot be opened).
inline constexpr char kModuleEmptyFormat[] = "AFL Module empty or missing(%d)";

/// BuildPreparedText: the prepared text would not fit in a text (2 GB) or in
/// memory.
constexpr int kBuildModuleTooLarge = -4;
/// Message of kBuildModuleTooLarge.
inline constexpr char kModuleTooLargeMessage[] = "AFL Module too large to prepare";
/// BuildPreparedText: an input's name is not a variable name (the section
/// would not be valid AFL).
constexpr int kBuildInputNotName = -5;
/// Message of kBuildInputNotName: the 1-based line and the name.
inline constexpr char kInputNotNameFormat[] =
    "Cannot prepare the module: line %d assigns Optimize to '%s', which is not a variable name";
/// BuildPreparedText: the module's path holds a control character that an
/// AFL string cannot hold.
constexpr int kBuildPathNotWritable = -6;
/// Message of kBuildPathNotWritable.
inline constexpr char kPathNotWritableMessage[] =
    "Cannot prepare the module: its path holds a control character, which the section cannot "
    "write as an AFL string";

/// VerifyOwnLines: the prepared text would change the module's own code.
constexpr int kOwnLinesAltered = -3;
/// Message of kOwnLinesAltered when the module was saved again while it was read.
inline constexpr char kModuleChangedWhileReadMessage[] =
    "Cannot keep the module's own code unchanged: the module changed while it was read";

/// ModulePreparer::LastReadResult: the module's lines end with CR alone (an
/// old Mac text file), and would read as one line.
constexpr int kReadCrOnlyLineEnds = -2;
/// Its message, with the module's path.
inline constexpr char kCrOnlyLineEndsFormat[] =
    "Cannot read %s: its lines end with CR alone (an old Mac text file); save it with CR LF or "
    "LF line ends";

/// ModulePreparer::LastReadResult: the module is saved as UTF-16 (it opens
/// with UTF-16's byte-order mark, or its first bytes are ASCII text with a
/// NUL beside every character), which the line reader cannot read.
constexpr int kReadUtf16 = -3;
/// Its message, with the module's path.
inline constexpr char kUtf16Format[] =
    "Cannot read %s: it is saved as UTF-16; save it as ANSI or UTF-8";

/// BuildPreparedText: the module was saved again while it was read (between
/// the scan and the build, or during either read), and what was read of it
/// has no input or too few lines: another try reads the saved module.
constexpr int kBuildModuleChanged = -8;
/// Message of kBuildModuleChanged.
inline constexpr char kModuleChangedTryAgainMessage[] =
    "Cannot prepare the module: it changed while it was being read; try again";

/// ModulePreparer::LastReadMessage when the module holds a NUL byte, where
/// the reading stopped: the module's path and the NUL's line (1-based).
inline constexpr char kReadStopsAtNulFormat[] = "Cannot read %s past line %d: it holds a NUL byte";

/// The module that becomes current when none has been chosen yet.
inline constexpr char kDefaultModuleName[] = "RSICross";
/// Below the program-files folder: the default base folder of the formulas.
inline constexpr char kDefaultBaseFolderFormat[] = "%s/AmiBroker/Formulas";
/// Text whose presence (any case, anywhere in a line) makes an AFL file a module.
inline constexpr char kModuleMarkerText[] = "Optimize";
/// Pattern of the catalogue's listing: files with the extension AFL.
inline constexpr char kModulePattern[] = "!AFL";

/// Whether a scan writes its log line.
enum class ScanLog {
  kWrite,  ///< the log line (the log's settings decide whether a log is open)
  kNone,   ///< no log line: the scan reads and writes no setting
};

class ModulePreparer {
 public:
  // Fields, in this order.
  CTxt baseFolder;      ///< base folder of all formula files ('/' separators)
  CTxt modulePath;      ///< full path of the current module
  CTxt preparedText;    ///< the prepared module text of the last successful build
  CTxtArray lines;      ///< the lines of the module last read
  CTxtArray catalogue;  ///< paths of the modules offered to the user
  SPtrArray inputs;     ///< StrategyInput* found by the last scan, in line order; owned
  int btSectionLine;    ///< 0-based line of the first section marker; -1 none
  int startLine;        ///< 0-based line of the first start marker outside old sections; -1 none
  int endLine;          ///< 0-based line of the first end marker outside old sections; -1 none

  /// Texts and lists empty, the three line indexes -1.
  ModulePreparer();
  ModulePreparer(const ModulePreparer&) = delete;
  ModulePreparer& operator=(const ModulePreparer&) = delete;
  /// ClearInputs, then the members go.
  ~ModulePreparer();

  // ---- Scan ----------------------------------------------------------------

  /// Scans the current module afresh: modulePath from QUILLET/LastFile,
  /// then as ScanModule(modulePath, ScanLog::kWrite).
  int ScanModule();
  /// Scans the module at path (null: ''): modulePath = path, lines, the
  /// three marker lines and the old sections, with kWrite one log line
  /// (source kScanLogSource; with kNone no log and no setting is touched),
  /// and the inputs of the module's own lines (those outside old sections,
  /// before and after them) between the start and end markers. A module
  /// that cannot be read counts as one without lines. A marker on the first
  /// line counts like one on any other. Result: the number of inputs.
  int ScanModule(const char* path, ScanLog log);
  /// The input at index; null for a negative index or one at or beyond the count.
  StrategyInput* GetInput(int index) const;
  /// Destroys every input and empties the list.
  void ClearInputs();

  // ---- Prepared text -------------------------------------------------------

  /// Builds preparedText from the module at path (null: modulePath), read
  /// again into lines unless lines hold what the last scan read of that path
  /// and the module is still the version the scan read (a caller that
  /// changes lines in between must scan again), with the inputs and section
  /// marker of the last scan
  /// (taken afresh from the lines read when the scan read the same path and
  /// the module has been replaced or saved since, so that they describe the
  /// text built):
  /// its own lines in their order (every line outside the old sections),
  /// then the 53 lines of the data-collection section, whose module name and
  /// path are in the module's encoding (ModuleEncoding.h); CR LF after
  /// every line. Result: the number of inputs; kBuildModuleChanged with
  /// kModuleChangedTryAgainMessage when the module was saved since the scan
  /// read it (or while the build read it) and no input or fewer than 2 lines
  /// were read; kOwnLinesAltered naming the line and the limit when no input
  /// or a single line was read because a line was longer than the reader
  /// keeps; kBuildNoInputs with kNoInputsMessage, kBuildInputNotName with kInputNotNameFormat,
  /// kBuildPathNotWritable with kPathNotWritableMessage, kOwnLinesAltered
  /// with RefuseStopAtNul's message (the module was read no further than a
  /// NUL byte), kBuildModuleEmpty with kModuleEmptyFormat,
  /// kBuildModuleTooLarge with kModuleTooLargeMessage, or kBuildNameNotHeld
  /// (ModuleEncoding.h) with its message, in message (otherwise message is
  /// untouched, and on failure so is preparedText).
  int BuildPreparedText(CTxt& message, const char* path);
  /// Checks the last successful build against the bytes of the file it read:
  /// its copied lines, each ended by LF, CR LF or the end of the file, must
  /// be the file's bytes around the old sections it replaces (which begin
  /// and end with a section marker line; a section that ends the module
  /// takes whatever follows it), so that only line ends can change, and the
  /// file must still be the version the build read (a save by another
  /// program in between is refused too).
  /// The reader cuts lines at 99,999
  /// characters, drops a CR that ends no line and ends lines at NUL and
  /// Ctrl-Z bytes; a module holding such content would lose some of its own
  /// code. Result: 0; kOwnLinesAltered with a message naming the line and
  /// the reason; -1 with the read error when the file cannot be read again.
  int VerifyOwnLines(CTxt& message);
  /// The lines of the module that followed an old section and stand above
  /// the new one in the last successful build's text (0: none; then every
  /// own line stays where it was).
  int LinesAfterOldSection() const { return linesAfterOldSection_; }

  // ---- Catalogue and base folder -------------------------------------------

  /// baseFolder from QUILLET/ABFORMBASE (default: kDefaultBaseFolderFormat
  /// with the program-files folder, or where the system names none, the
  /// fallback program folder), normalised with MakeFn and written back;
  /// modulePath from QUILLET/LastFile ('' when missing).
  void ResolveFolders();
  /// baseFolder as ResolveFolders sets it, without writing any setting (the
  /// command line's way); modulePath is left as it is.
  void ReadBaseFolder();
  /// Rebuilds catalogue: every file with the extension AFL below baseFolder
  /// (any depth, sorted by full path without regard to case) that has
  /// kModuleMarkerText in a line, as the line reader delivers its lines
  /// (ModuleMarkerScan). Unreadable files and folders are left out and
  /// listed in Unreadable(). Result: the number of modules.
  int ListModules();
  /// Takes catalogue and Unreadable() from listing (ModuleListing::Collect:
  /// its FindFiles and ScanShare calls have returned) when listedFolder,
  /// the folder it listed, is this preparer's baseFolder (the same text).
  /// Result: the number of modules; -1 (and nothing changes) for another
  /// folder.
  int AdoptListing(const char* listedFolder, const ModuleListing& listing);
  /// Whether folder (null as '') is baseFolder's text, byte for byte.
  bool IsBaseFolder(const char* folder) const;
  /// What the last ListModules could not look into: folders it could not
  /// search (baseFolder itself first, when it is one of them) and AFL files
  /// it could not open, each with the system's reason.
  const std::vector<CTxtArray::UnreadablePath>& Unreadable() const { return unreadable_; }
  /// The catalogue path at index; null for a negative index or one at or
  /// beyond the count.
  const char* GetModulePath(int index) const;
  /// The display name of catalogue entry index (its module name,
  /// ModuleName); '' outside the catalogue.
  void GetModuleName(int index, CTxt& name) const;
  /// Applies the current-module rule to catalogue entry index: with no
  /// modulePath the first entry named kDefaultModuleName (any case), else
  /// the entry that names the same file as modulePath (IsSameFileTxt mode 7,
  /// which normalises modulePath in place) becomes current: modulePath takes
  /// the entry's path and QUILLET/LastFile is written with it.
  /// Result: 1 when the entry became current, else 0.
  int ApplyCurrentModuleRule(int index);

  // ---- The last read --------------------------------------------------------

  /// The reader's result for the last ScanModule: the number of lines; -1
  /// when the module could not be opened (then LastReadMessage holds
  /// "Cannot open <path> (<reason>)"); kReadCrOnlyLineEnds when its lines
  /// end with CR alone, which the reader does not take for line ends (then
  /// LastReadMessage holds kCrOnlyLineEndsFormat, and the scan found no
  /// input); kReadUtf16 when it is saved as UTF-16 (then LastReadMessage
  /// holds kUtf16Format, and lines are empty).
  int LastReadResult() const { return lastRead_; }
  const CTxt& LastReadMessage() const { return lastReadMessage_; }
  /// The 1-based line that holds the first NUL byte of the module the last
  /// ScanModule read, which read no line after it (LoadModuleLines; then
  /// LastReadMessage holds kReadStopsAtNulFormat, while LastReadResult
  /// counts the lines read); 0 when the module holds none.
  int LastReadNulLine() const { return nulLine_; }
  /// The version of the module (FileIdentity.h) as the last successful
  /// BuildPreparedText found it before reading it; VerifyOwnLines refuses a
  /// module that is no longer that version, and a replacement of the module
  /// checks it again right before it moves the new text in.
  const plat::FileVersion& BuiltVersion() const { return builtVersion_; }

 private:
  void ScanMarkers(int n);
  void ScanInputs(int n);
  /// The 0-based line of the last scan's input at index (the second pass
  /// again over lines); -1 when there is none.
  int LineOfInput(int index) const;
  /// Refuses inputs whose names are not variable names and a path that an
  /// AFL string cannot hold. Result: 0, or the kBuild* code with message.
  int CheckSectionTexts(CTxt& message) const;
  /// kBuildModuleChanged with its message: a read raced a save, and what it
  /// gave (no input, too few lines) says nothing of the module as saved.
  static int RefuseChangedWhileRead(CTxt& message);
  /// Whether lines, as read from the file at path, lost the end of a line
  /// longer than the reader keeps (which may have hidden an input, or the
  /// module's other lines): then message names the line and the limit.
  bool RefuseCutLine(const char* path, CTxt& message) const;
  /// Line index (0-based) of lines as the scan looks at it: the first line
  /// without the UTF-8 byte-order mark that may open it (the mark stays in
  /// lines and in the prepared text); null outside lines.
  const char* ScannedText(int index) const;
  /// lines becomes the lines of the file at path as LoadModuleLines reads
  /// them, no further than the first NUL byte (nulLine: its 1-based line,
  /// 0 for none), unless that NUL stands in an old section: then the whole
  /// file, as the line reader gives it, with nulLine 0. Result: the number
  /// of lines, or -1 with the reader's message.
  int ReadLines(const char* path, CTxt& message, int& nulLine);
  /// Whether line index (0-based) of lines lies in an old section, its
  /// marker lines included.
  bool IsInOldSection(int index) const;
  /// Refuses a module whose lines were read no further than the NUL byte on
  /// line nulLine (1-based) of the file at path: a NUL is never the
  /// module's own code, and whatever follows it, the lines after an old
  /// section too, was not read. Result: kOwnLinesAltered with
  /// VerifyOwnLines' message for the first line the reader alters (the
  /// NUL's line, or one before it), or kModuleChangedWhileReadMessage when
  /// the file no longer shows it.
  int RefuseStopAtNul(const char* path, int nulLine, CTxt& message) const;
  /// The module's name and path as the section records them, in the
  /// encoding of the own lines of the n lines read. Result: 0, or
  /// kBuildNameNotHeld with message.
  int ModuleTexts(int n, std::string& name, std::string& path, CTxt& message) const;

  int lastRead_ = 0;
  int nulLine_ = 0;  ///< of the last ScanModule
  CTxt lastReadMessage_;
  std::vector<CTxtArray::UnreadablePath> unreadable_;  ///< of the last ListModules
  CTxt builtFrom_;                                     ///< the path the last successful build read
  int linesBuilt_ = 0;                                 ///< lines of the module the last build read
  OldSections sectionsBuilt_;                          ///< the old sections among them
  int linesAfterOldSection_ = 0;      ///< own lines after an old section that the build moved
  plat::FileVersion builtVersion_;    ///< the module's version when the last build read it
  CTxt scannedFrom_;                  ///< the path the last scan read
  plat::FileVersion scannedVersion_;  ///< its version when the scan read it
  OldSections oldSections_;           ///< the old sections the last scan found
};

}  // namespace quillet::prep

#endif
