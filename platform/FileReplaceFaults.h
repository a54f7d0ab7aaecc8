// The backends' side of InjectFileReplaceFailure (platform/FileReplace.h):
// each step of a replacement asks here whether it is to fail.
#ifndef QUILLET_PLATFORM_FILEREPLACEFAULTS_H
#define QUILLET_PLATFORM_FILEREPLACEFAULTS_H

#include <cstddef>

#include "platform/FileReplace.h"

namespace quillet::plat::faults {

/// Called at the start of every ReplaceFileContent and
/// RecoverInterruptedRewrite with its target as given: the injection
/// applies to this call or not.
void ArmReplaceFaults(const char* target);

/// Whether the running call is to fail at step; when it is, the system's
/// last error (errno / GetLastError) is set to the injected code.
bool ReplaceStepFails(FileReplaceStep step);

/// How many of the `count` bytes a streamed replacement is about to write
/// it writes for real: all of them, or (kWrite injected) what is left of
/// the bytes it may write first; when fewer than count, *code is the system
/// error the write is to fail with after them (else 0).
std::size_t ReplaceWriteAllowance(std::size_t count, int* code);

}  // namespace quillet::plat::faults

#endif
