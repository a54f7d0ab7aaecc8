// File-status and delete helpers used across the library.
#ifndef QUILLET_TXT_FILESTATUS_H
#define QUILLET_TXT_FILESTATUS_H

/// The file's size in bytes (0 for a folder; a size beyond the int range is
/// reported as 2147483647); -2 for a null or empty path; -1 when the file
/// system gives no information for the path.
int StatFileSize(const char* path);

/// -1 when the file system gives no information for the path (null too);
/// 0 when it does and the last component (after the last '/' or '\') is the
/// device name "NUL" in any case; otherwise the last modification in seconds
/// since 1970-01-01 00:00 UTC, kept within 0..2147483647.
int StatFileTime(const char* path);

/// 1 when nothing of that path exists (null and '' too). Otherwise, with
/// clearReadOnly 1, the read-only attribute (on POSIX: the owner's lack
/// of write permission) is cleared first, -1 when that fails; then the file
/// is deleted: 0, or minus the system's error code. A read-only file is not
/// deleted while its attribute stands; a folder is never deleted.
int DeleteFileIfPresent(const char* path, int clearReadOnly);

#endif
