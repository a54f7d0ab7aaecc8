// A temporary folder per test, removed afterwards, with QUILLET_HOME pointing
// into it so that nothing a test does reaches outside it.
#ifndef QUILLET_TESTS_TESTDIR_H
#define QUILLET_TESTS_TESTDIR_H

#include <gtest/gtest.h>

#include <string>

namespace quillet::test {

class TestDir {
 public:
  TestDir();
  ~TestDir();
  TestDir(const TestDir&) = delete;
  TestDir& operator=(const TestDir&) = delete;

  /// The folder, with '/' separators and no trailing '/'.
  const std::string& Path() const { return path_; }
  /// Path() + "/" + name.
  std::string File(const std::string& name) const;
  /// Writes bytes to the file `name` (created or replaced). Result: its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

/// The whole content of a file, byte for byte; "" when it cannot be read.
std::string ReadBytes(const std::string& path);

/// Sets (or, with value null, removes) an environment variable.
void SetEnv(const char* name, const char* value);

/// A fixture that gives each test its own TestDir.
class TempDirTest : public ::testing::Test {
 protected:
  TestDir dir;
};

}  // namespace quillet::test

#endif
