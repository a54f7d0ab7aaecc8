// A module read from standard input ("-" on the command line): its bytes,
// byte for byte, in a file of this process's own that leaves nothing behind
// however the process ends (UnnamedFile), so that it is read exactly as a
// module file is.
#ifndef QUILLET_APP_CLI_STANDARDINPUT_H
#define QUILLET_APP_CLI_STANDARDINPUT_H

#include <cstdio>
#include <string>

#include "platform/UnnamedFile.h"

namespace quillet::cli {

/// The command line's name of standard input as a module.
inline constexpr char kStandardInputName[] = "-";
/// What messages call a module read from standard input.
inline constexpr char kStandardInputText[] = "standard input";

class StandardInputCopy {
 public:
  /// Reads `in` to its end into a new file. false with a message ("cannot
  /// read standard input (<reason>)" or "cannot keep standard input in a
  /// temporary file (<reason>)") in error.
  bool Take(std::FILE* in, std::string& error);
  /// The path the copy is read by; '' before Take.
  const std::string& Path() const { return file_.Path(); }
  /// message with every mention of Path() (which the user never saw) made
  /// kStandardInputText.
  std::string Named(const std::string& message) const;

 private:
  plat::UnnamedFile file_;
};

}  // namespace quillet::cli

#endif
