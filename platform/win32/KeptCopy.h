// Rewriting a file in place under a kept copy of its old content, for a
// target whose owner or security a new file cannot take on, and settling
// what such a rewrite left when its process was killed.
#ifndef QUILLET_PLATFORM_WIN32_KEPTCOPY_H
#define QUILLET_PLATFORM_WIN32_KEPTCOPY_H

#include <cstddef>
#include <string>

#include "platform/FileIdentity.h"
#include "platform/FileReplace.h"

namespace quillet::plat::replace {

/// One rewrite in place.
struct InPlaceJob {
  std::string target;   ///< the file rewritten (links already followed)
  std::string newFile;  ///< the committed, closed new file holding the content
  const void* bytes = nullptr;
  std::size_t size = 0;
  const FileVersion* expected = nullptr;  ///< the version the target must still be
};

/// Rewrites job.target with job's bytes, as ReplaceFileContent describes
/// the rewrite in place: copy kept and committed, target written, cut and
/// committed, copy and new file removed. The new file is removed with the
/// copy, or kept with it when the old content could not be put back.
/// Result: true; false with error filled (kCarry and kNotKept for a target
/// with other names, kChanged, kKeepCopy, kRewrite, kRestore with keptCopy).
bool RewriteInPlace(const InPlaceJob& job, FileReplaceError& error);

/// RecoverInterruptedRewrite for a target whose links are followed already.
bool RecoverKeptCopies(const std::string& target, FileReplaceError& error, bool* restored);

}  // namespace quillet::plat::replace

#endif
