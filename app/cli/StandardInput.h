// A module read from standard input ("-" on the command line): its bytes,
// byte for byte, in a temporary file of this process, so that it is read
// exactly as a module file is. The file goes with the object.
#ifndef QUILLET_APP_CLI_STANDARDINPUT_H
#define QUILLET_APP_CLI_STANDARDINPUT_H

#include <cstdio>
#include <string>

namespace quillet::cli {

/// The command line's name of standard input as a module.
inline constexpr char kStandardInputName[] = "-";

class StandardInputCopy {
 public:
  StandardInputCopy() = default;
  ~StandardInputCopy();  ///< removes the file
  StandardInputCopy(const StandardInputCopy&) = delete;
  StandardInputCopy& operator=(const StandardInputCopy&) = delete;

  /// Reads `in` to its end into a new temporary file. false with a message
  /// ("cannot read standard input (<reason>)" or "cannot keep standard
  /// input in a temporary file (<reason>)") in error.
  bool Take(std::FILE* in, std::string& error);
  /// The file's path; '' before Take.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace quillet::cli

#endif
