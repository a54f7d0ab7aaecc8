/*
 * Keeps one process-wide record of an injected replacement failure and answers the replacement
 * backends against it. The two Inject functions set the failing steps, the code, the target and
 * the byte budget. ArmReplaceFaults must run at the start of each replacement call to decide
 * whether the record applies to that call. ReplaceStepFails and ReplaceWriteAllowance then look
 * only at the armed flag and the step bits.
 */
#include "platform/FileReplaceFaults.h"

#include <string>

#include "platform/SysError.h"

namespace quillet::plat {

namespace {

struct ReplaceFaults {
  unsigned steps = 0;  ///< one bit per FileReplaceStep
  int code = 0;
  std::string onlyFor;
  std::size_t budget = 0;  ///< bytes a streamed replacement still writes before kWrite fails
  bool armed = false;      ///< the running call is one the injection is for
};

ReplaceFaults& Faults() {
  static ReplaceFaults faults;
  return faults;
}

unsigned Bit(FileReplaceStep step) { return 1u << static_cast<unsigned>(step); }

}  // namespace

void InjectFileReplaceFailure(FileReplaceStep step, int code, const std::string& onlyFor,
                              std::size_t bytesBefore) {
  // kNone clears the record: no step bits, code 0, no target and a budget of 0.
  if (step == FileReplaceStep::kNone) {
    InjectFileReplaceFailures({}, 0);
    return;
  }
  InjectFileReplaceFailures({step}, code, onlyFor);
  // Set after InjectFileReplaceFailures, which always resets the budget to 0.
  Faults().budget = bytesBefore;
}

void InjectFileReplaceFailures(const std::vector<FileReplaceStep>& steps, int code,
                               const std::string& onlyFor) {
  ReplaceFaults& f = Faults();
  f.steps = 0;
  for (const FileReplaceStep step : steps)
    if (step != FileReplaceStep::kNone) f.steps |= Bit(step);
  f.code = code;
  f.onlyFor = onlyFor;
  f.budget = 0;
}

namespace faults {

void ArmReplaceFaults(const char* target) {
  ReplaceFaults& f = Faults();
  // With onlyFor "a.txt", only a target given exactly as "a.txt" arms the record; a null target
  // never does. An empty onlyFor arms it for every target, but only while some step bit is set.
  f.armed = f.steps != 0 && (f.onlyFor.empty() || (target != nullptr && f.onlyFor == target));
}

bool ReplaceStepFails(FileReplaceStep step) {
  const ReplaceFaults& f = Faults();
  if (!f.armed || (f.steps & Bit(step)) == 0) return false;
  SetLastSystemError(f.code);
  return true;
}

std::size_t ReplaceWriteAllowance(std::size_t count, int* code) {
  ReplaceFaults& f = Faults();
  *code = 0;
  if (!f.armed || (f.steps & Bit(FileReplaceStep::kWrite)) == 0) return count;
  // With a budget of 10, a count of 4 passes whole and leaves 6; a following count of 8 gets 6,
  // leaves 0 and reports the code.
  const std::size_t allowed = count < f.budget ? count : f.budget;
  f.budget -= allowed;
  if (allowed < count) *code = f.code;
  return allowed;
}

}  // namespace faults

}  // namespace quillet::plat
