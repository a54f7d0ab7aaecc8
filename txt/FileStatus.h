// File-status and delete helpers used across the library.
#ifndef QUILLET_TXT_FILESTATUS_H
#define QUILLET_TXT_FILESTATUS_H

/// The file's size in bytes; -2 for a null or empty path; -1 when the file
/// system gives no information for the path.
int StatFileSize(const char* path);

/// -1 when the file system gives no information for the path; 0 when the
/// last component (after the last '/' or '\') is the device name "NUL" in
/// any case; otherwise the last modification in seconds since 1970 (UTC).
int StatFileTime(const char* path);

/// 1 when nothing of that path exists. Otherwise, with clearReadOnly 1, the
/// read-only attribute is cleared first (-1 when that fails); then the file
/// is deleted: 0, or minus the system's error code.
int DeleteFileIfPresent(const char* path, int clearReadOnly);

#endif
