// What the steps of a Windows replacement share (FileReplace.cpp,
// KeptCopy.cpp): the names beside the target, whole reads and writes,
// and how a failure or refusal is recorded.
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

}  // namespace quillet::plat::replace

#endif
