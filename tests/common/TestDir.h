// A temporary folder per test, removed afterwards, with QUILLET_HOME pointing
// into it so that nothing a test does reaches outside it.
#ifndef QUILLET_TESTS_TESTDIR_H
#define QUILLET_TESTS_TESTDIR_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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
  /// Writes bytes to the file `name` (created or replaced; UTF-8, as every
  /// path here). Result: its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

/// The whole content of a file (its path in UTF-8), byte for byte; "" when
/// it cannot be read.
std::string ReadBytes(const std::string& path);

/// The file-system path of a UTF-8 path (on Windows not through the ANSI
/// code page, and in the \\?\ form when it is long).
std::filesystem::path FsPath(const std::string& path);

/// Every entry below folder (its path in UTF-8), depth first, folders
/// before their entries; links are listed, not followed. An entry that
/// cannot be looked into (under Wine a host's link that leads nowhere) is
/// listed and not entered.
std::vector<std::filesystem::path> EntriesBelow(const std::string& folder);

/// Whether entry is a symbolic link (on Windows any reparse point: a
/// junction, a link, under Wine a host's link), whose target a test must
/// never walk into or change.
bool IsLink(const std::filesystem::path& entry);

/// Under Wine: removes folder and everything in it with the host's rm, for
/// what Wine cannot see (a host's link that leads nowhere). Elsewhere
/// nothing.
void RemoveByHost(const std::string& folder);

/// Makes a symbolic link at `link` that leads to `target`, a name relative
/// to the link's folder. Windows: CreateSymbolicLinkW (which needs a
/// privilege or the developer mode); under Wine, whose CreateSymbolicLinkW
/// makes no link, the host's ln makes one on the host's file system, as a
/// user of the host would. false when no link can be made here.
bool MakeSymbolicLink(const std::string& target, const std::string& link);

/// Links to make: (target, link) pairs, each target relative to its link's
/// folder.
using SymbolicLinks = std::vector<std::pair<std::string, std::string>>;

/// MakeSymbolicLink for each pair, in order, a link's path given relative
/// to folder; under Wine with one start of the host's shell for all. false
/// when not every link can be made.
bool MakeSymbolicLinks(const std::string& folder, const SymbolicLinks& links);

/// Sets (or, with value null, removes) an environment variable.
void SetEnv(const char* name, const char* value);

/// Makes folder the process's current folder for the guard's life, then
/// gives back the one that was current before.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(FsPath(folder));
  }
  ~CurrentFolder() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path previous_;
};

/// A fixture that gives each test its own TestDir.
class TempDirTest : public ::testing::Test {
 protected:
  TestDir dir;
};

}  // namespace quillet::test

#endif
