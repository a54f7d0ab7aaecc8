// The backends' side of InjectFileReplaceFailure (platform/FileReplace.h):
// each step of a replacement asks here whether it is to fail.
#ifndef QUILLET_PLATFORM_FILEREPLACEFAULTS_H
#define QUILLET_PLATFORM_FILEREPLACEFAULTS_H

#include "platform/FileReplace.h"

namespace quillet::plat::faults {

/// Called at the start of every ReplaceFileContent and
/// RecoverInterruptedRewrite with its target as given: the injection
/// applies to this call or not.
void ArmReplaceFaults(const char* target);

/// Whether the running call is to fail at step; when it is, the system's
/// last error (errno / GetLastError) is set to the injected code.
bool ReplaceStepFails(FileReplaceStep step);

}  // namespace quillet::plat::faults

#endif
