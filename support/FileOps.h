// Small file-system helpers of the log writer: making a folder path,
// normalising a path's separators, copying a file byte for byte.
#ifndef QUILLET_SUPPORT_FILEOPS_H
#define QUILLET_SUPPORT_FILEOPS_H

/// Longest path MakeDirPath works on, in characters.
constexpr int kMakeDirPathMax = 1000;

/// Creates the folders along path. Every '/' or single '\' separates (a pair
/// of '\', as at the start of a network path, does not); at each separator
/// the folder named by the path so far is made. With parentsOnly nonzero the
/// last component is taken as a file name and not made.
/// Result: 0 when the last folder attempted exists (made or already there;
/// also when the path has no separator and parentsOnly is set), -1 when it
/// could not be made, and -1 for a null path or one longer than
/// kMakeDirPathMax (nothing is made).
int MakeDirPath(const char* path, int parentsOnly);

/// Normalises path in place: each single '\' becomes '/', a pair of '\' is
/// left as it is; then every '/' at the end is removed, but never the first
/// character. Null is ignored.
void ToForwardSlashes(char* path);

// Results of FileCopy.
constexpr int kFileCopyDone = 0;               ///< copied, or source and target are one file
constexpr int kFileCopyNoSource = -1;          ///< the source does not exist
constexpr int kFileCopyTargetNotDeleted = -2;  ///< the target exists and could not be deleted
constexpr int kFileCopyNoBuffer = -3;          ///< no copy buffer of kFileCopyBufferMin bytes
constexpr int kFileCopyCannotRead = -4;        ///< the source cannot be opened or read
constexpr int kFileCopyCannotOpenTarget = -5;  ///< the target cannot be opened for writing
constexpr int kFileCopyShortWrite = -6;        ///< a write to the target wrote fewer bytes
constexpr int kFileCopyTargetMissing = -7;     ///< the copy ended but the target is not there

/// The copy buffer: kFileCopyBufferMax bytes, or kFileCopyBufferStep less
/// each time the allocator refuses, while at least kFileCopyBufferMin.
constexpr int kFileCopyBufferMax = 60010;
constexpr int kFileCopyBufferStep = 1000;
constexpr int kFileCopyBufferMin = 1000;

/// Copies the file at source to target byte for byte; an existing target is
/// deleted first. When both name one file (the same name, without regard
/// to case where the file system ignores case; or the same file reached by
/// another path) nothing is done and the result is kFileCopyDone.
/// Result: one of the kFileCopy* codes above.
int FileCopy(const char* source, const char* target);

#endif
