// What the steps of a Windows replacement share (FileReplace.cpp,
// FileReplaceStream.cpp, KeptCopy.cpp): the names beside the target, whole
// reads and writes, how a failure or refusal is recorded, and the steps of
// a replacement itself.
#ifndef QUILLET_PLATFORM_WIN32_REPLACEFILES_H
#define QUILLET_PLATFORM_WIN32_REPLACEFILES_H

#include <windows.h>

#include <cstddef>
#include <string>

#include "platform/FileReplace.h"

namespace quillet::plat::replace {

/// The hidden new file beside a target: "." NAME "." PROCESS "-" N
/// kNewSuffix; the kept copy of a rewrite in place has the new file's name
/// with kKeptSuffix.
inline constexpr char kNewSuffix[] = ".tmp";
inline constexpr char kKeptSuffix[] = ".old";

/// The folder part of path with its separator ('' for none), and the name.
void SplitFinal(const std::string& path, std::string& folder, std::string& name);

/// The path of the file N of this process beside target, with suffix.
std::string BesideName(const std::string& target, int n, const char* suffix);

/// Whether entry is "." NAME "." digits "-" digits suffix, a file made
/// beside the target called name.
bool IsBesideNameOf(const std::string& entry, const std::string& name, const char* suffix);

/// Whether the process that made the file `entry` beside the target called
/// name still runs (one that cannot be asked counts as running).
bool MakerRuns(const std::string& entry, const std::string& name);

/// Whether the file `entry` (at path) beside the target called name is in
/// use: its maker is another process that still runs, or (made by this
/// process) a handle of it is open, as a rewrite in place holds its kept
/// copy open until it ends.
bool InUse(const std::string& path, const std::string& entry, const std::string& name);

/// The kept copy's path for a new file's path, and the other way round.
std::string KeptCopyFor(const std::string& newFile);
std::string NewFileFor(const std::string& keptCopy);

/// Writes all size bytes at the file's start; false with the last error.
bool WriteAllAtStart(HANDLE file, const void* bytes, std::size_t size);
/// Writes all size bytes where the file's pointer stands; false with the
/// last error.
bool WriteAllHere(HANDLE file, const void* bytes, std::size_t size);
/// Reads the whole file from its start; false with the last error.
bool ReadAll(HANDLE file, std::string& bytes);
/// The whole content of the file at path; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& bytes);

/// Deletes the file at path; the last error stays as it was. Result: deleted.
bool DeleteQuietly(const std::string& path);

/// Records a failure at step with the last error; false.
bool Fail(FileReplaceError& error, FileReplaceStep step, const std::string& path);
/// Records a refusal at step; false.
bool Refuse(FileReplaceError& error, FileReplaceStep step, const std::string& path,
            FileReplaceRefusal refusal, int links = 0);

// ---- The steps of a replacement (FileReplace.cpp) --------------------------
// Each step that a test can make fail asks FileReplaceFaults first.

/// The file a path finally names, as the system spells it (links resolved);
/// a target that does not exist yet as it stands. false with the last error.
bool FinalName(const char* target, std::string& final);
/// Refuses a target that may not be replaced (kCheck): false with the last
/// error, kNotRegularFileError for a device. *attributes: the target's, or
/// INVALID_FILE_ATTRIBUTES when nothing stands at the name.
bool CheckTarget(const std::string& final, DWORD* attributes);
/// Removes the new files that killed replacements of final left beside it.
void RemoveLeftovers(const std::string& final);
/// The new file beside final (kCreate), open for writing with what
/// CarryOwnership needs; `temp` its name. INVALID_HANDLE_VALUE with the
/// last error.
HANDLE CreateBeside(const std::string& final, DWORD attributes, std::string& temp);
/// Commits the new file's content (kCommit) and closes it either way.
bool CommitAndClose(HANDLE file);
/// Moves the new file over final (kMove), written through.
bool MoveOver(const std::string& temp, const std::string& final);
/// Rewrites final in place with bytes, once the new file temp (committed,
/// closed, holding them) could not take on what the target has. Result as
/// ReplaceFileContent's.
bool ReplaceInPlace(const std::string& temp, const std::string& final, const void* bytes,
                    std::size_t size, const FileReplaceOptions& options, FileReplaceError& error);

}  // namespace quillet::plat::replace

#endif
