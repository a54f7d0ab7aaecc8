// What an abrupt end of `quillet prepare --replace` leaves on disk: the
// program is killed at random moments of its run on a large module, and two
// runs on one module go at once. The module must always be either its old
// bytes or the whole prepared text, and no file of a killed run may stay.
// A module rewritten in place (a new file cannot take on its owner) may
// also be left between the two, with its old bytes whole in a kept copy,
// which the next run puts back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/FileReplace.h"
#include "prep/ModuleSyntax.h"
#include "tests/app/ProgramKill.h"
#include "tests/app/ProgramRun.h"
#include "tests/common/TestDir.h"

namespace {

namespace fs = std::filesystem;
using quillet::test::QuilletProgram;
using quillet::test::ReadBytes;

#ifdef _WIN32
// Starting a program under Wine takes a good part of a second.
constexpr int kKills = 12;
constexpr int kRounds = 8;
constexpr int kInPlaceKills = 12;
#else
constexpr int kKills = 200;
constexpr int kRounds = 10;
// A rewrite in place commits three files; its run takes several times as long.
constexpr int kInPlaceKills = 40;
#endif

// A module of about 2 MB: two strategy inputs, then ordinary lines.
std::string LargeModule() {
  std::string text =
      "fast = Optimize(\"fast\", 5, 1, 20, 1);\r\nslow = Optimize(\"slow\", 50, 20, 200, 10);\r\n";
  for (int i = 0; i < 40000; ++i)
    text += "Plot(MA(Close, fast) - MA(Close, slow), \"line " + std::to_string(i) + "\");\r\n";
  return text;
}

// Where text differs from expected, in a few words (the texts are large).
std::string Difference(const std::string& text, const std::string& expected) {
  std::size_t at = 0;
  while (at < text.size() && at < expected.size() && text[at] == expected[at]) ++at;
  return std::to_string(text.size()) + " bytes, not " + std::to_string(expected.size()) +
         "; from byte " + std::to_string(at) + ": '" + text.substr(at, 60) + "' instead of '" +
         expected.substr(at, 60) + "'";
}

// The program that replaces a file by rewriting it in place, as a module
// whose owner cannot be given to a new file is (ReplaceHelper.cpp), beside
// the quillet program.
std::string ReplaceHelperProgram() {
  const std::string quillet = QuilletProgram();
  const std::string folder = quillet.substr(0, quillet.find_last_of("/\\") + 1);
#ifdef _WIN32
  return folder + "ReplaceHelper.exe";
#else
  return folder + "ReplaceHelper";
#endif
}

// The names in the folder, sorted.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::path& entry : quillet::test::EntriesBelow(folder))
    names.push_back(entry.filename().u8string());
  std::sort(names.begin(), names.end());
  return names;
}

// The module lives alone in m/; the program runs in w/, where its scratch
// copy of the prepared text goes.
class KillSafetyTest : public quillet::test::TempDirTest {
 protected:
  void SetUp() override {
    fs::create_directory(quillet::test::FsPath(dir.File("m")));
    fs::create_directory(quillet::test::FsPath(dir.File("w")));
    fs::create_directory(quillet::test::FsPath(dir.File("o")));
    module_ = dir.File("m/Large.afl");
    old_ = LargeModule();
    dir.Write("m/Large.afl", old_);
  }

  std::vector<std::string> Replace() const { return {"prepare", "--replace", module_}; }

  // Prepares the module fully once: the prepared text, and how long a run took.
  std::string PreparedOnce(std::chrono::microseconds* took) {
    const auto start = std::chrono::steady_clock::now();
    const quillet::test::ProgramResult run =
        quillet::test::RunProgram(QuilletProgram(), Replace(), dir.File("w"), dir.File("o"));
    *took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                  start);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::string prepared = ReadBytes(module_);
    EXPECT_NE(prepared, old_);
    dir.Write("m/Large.afl", old_);
    return prepared;
  }

  // The old module followed by one whole section (on Windows the section's
  // spelling of the module path may differ between runs that race each
  // other's renames).
  bool IsOldWithOneSection(const std::string& text) const {
    const std::string marker = std::string(quillet::prep::kSectionMarker) + "\r\n";
    if (text.compare(0, old_.size(), old_) != 0) return false;
    const std::string section = text.substr(old_.size());
    const std::size_t second = section.find(marker, marker.size());
    return section.compare(0, marker.size(), marker) == 0 && second != std::string::npos &&
           second + marker.size() == section.size();
  }

  std::string module_;
  std::string old_;
};

TEST_F(KillSafetyTest, AKilledReplaceLeavesTheOldOrTheWholePreparedModule) {
  std::chrono::microseconds took{};
  const std::string prepared = PreparedOnce(&took);
  std::mt19937 random(20261217);
  // Kills from the start to a little beyond a whole run's time.
  std::uniform_int_distribution<long long> delay(0, took.count() * 5 / 4);
  int killed = 0, oldKept = 0, newWhole = 0;
  for (int i = 0; i < kKills; ++i) {
    dir.Write("m/Large.afl", old_);
    // The last kill comes long after a whole run's time, so that one falls
    // after the replacement however slow the machine is at the moment.
    const long long wait = i + 1 == kKills ? took.count() * 4 : delay(random);
    const int ended = quillet::test::RunAndKill(QuilletProgram(), Replace(), dir.File("w"),
                                                static_cast<unsigned>(wait));
    ASSERT_GE(ended, 0) << "the program could not be started";
    killed += ended == 0;
    const std::string now = ReadBytes(module_);
    ASSERT_TRUE(now == old_ || now == prepared)
        << "kill " << i << " left a module that is not the old one (" << Difference(now, old_)
        << ") nor the prepared one (" << Difference(now, prepared) << ")";
    (now == old_ ? oldKept : newWhole)++;
  }
  // The kills fell before and after the replacement, not only on one side.
  EXPECT_GT(killed, 0);
  EXPECT_GT(oldKept, 0);
  EXPECT_GT(newWhole, 0);

  // The next whole run prepares the module and leaves it alone in its folder.
  dir.Write("m/Large.afl", old_);
  const quillet::test::ProgramResult next =
      quillet::test::RunProgram(QuilletProgram(), Replace(), dir.File("w"), dir.File("o"));
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_EQ(ReadBytes(module_), prepared);
  EXPECT_EQ(Names(dir.File("m")), std::vector<std::string>{"Large.afl"});
}

TEST_F(KillSafetyTest, TwoReplacesAtOnceLeaveOneWholeResult) {
  std::chrono::microseconds took{};
  const std::string prepared = PreparedOnce(&took);
  for (int round = 0; round < kRounds; ++round) {
    dir.Write("m/Large.afl", old_);
    const std::vector<int> codes =
        quillet::test::RunTogether(QuilletProgram(), {Replace(), Replace()}, dir.File("w"));
    // One may find the module changed under it by the other and leave it.
    for (int code : codes) EXPECT_TRUE(code == 0 || code == 1) << "exit code " << code;
    EXPECT_TRUE(codes[0] == 0 || codes[1] == 0) << "round " << round;
    const std::string now = ReadBytes(module_);
    EXPECT_TRUE(IsOldWithOneSection(now)) << "round " << round << ": " << Difference(now, prepared);
#ifndef _WIN32
    EXPECT_TRUE(now == prepared) << "round " << round << ": " << Difference(now, prepared);
#endif
    EXPECT_EQ(Names(dir.File("m")), std::vector<std::string>{"Large.afl"}) << "round " << round;
  }
}

// Killed at any moment, a rewrite in place leaves the old text, the new
// text, or (stopped on the way) a text between whose old text is whole in
// the kept copy beside it; settling that puts the old text back and leaves
// the module alone in its folder.
TEST_F(KillSafetyTest, AKilledRewriteInPlaceLeavesTheOldTextWholeSomewhere) {
  // A new text that differs from the old one all along, and is longer.
  std::string fresh = old_;
  for (char& c : fresh)
    if (c == 'P') c = 'p';
  fresh += "// and a new last line\r\n";
  const std::string source = dir.Write("w/new.txt", fresh);
  const std::vector<std::string> args{module_, source};

  const auto start = std::chrono::steady_clock::now();
  const quillet::test::ProgramResult whole =
      quillet::test::RunProgram(ReplaceHelperProgram(), args, dir.File("w"), dir.File("o"));
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  ASSERT_EQ(whole.exitCode, 0) << whole.err;
  ASSERT_TRUE(ReadBytes(module_) == fresh) << Difference(ReadBytes(module_), fresh);
  ASSERT_EQ(Names(dir.File("m")), std::vector<std::string>{"Large.afl"});

  std::mt19937 random(20261218);
  std::uniform_int_distribution<long long> delay(0, took.count() * 5 / 4);
  int killed = 0, oldKept = 0, newWhole = 0, between = 0;
  for (int i = 0; i < kInPlaceKills; ++i) {
    dir.Write("m/Large.afl", old_);
    const long long wait = i + 1 == kInPlaceKills ? took.count() * 4 : delay(random);
    const int ended = quillet::test::RunAndKill(ReplaceHelperProgram(), args, dir.File("w"),
                                                static_cast<unsigned>(wait));
    ASSERT_GE(ended, 0) << "the helper could not be started";
    killed += ended == 0;
    const std::string now = ReadBytes(module_);
    if (now == old_ || now == fresh) {
      (now == old_ ? oldKept : newWhole)++;
      continue;
    }
    ++between;
    std::vector<std::string> copies;
    for (const std::string& name : Names(dir.File("m")))
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".old") == 0) copies.push_back(name);
    ASSERT_EQ(copies.size(), 1u) << "kill " << i << " left a module between the old and the new "
                                 << "text and no kept copy: " << Difference(now, old_);
    EXPECT_TRUE(ReadBytes(dir.File("m/" + copies[0])) == old_) << "kill " << i;
    quillet::plat::FileReplaceError error;
    bool restored = false;
    ASSERT_TRUE(quillet::plat::RecoverInterruptedRewrite(module_.c_str(), error, &restored))
        << "kill " << i << ": refusal " << static_cast<int>(error.refusal);
    EXPECT_TRUE(restored);
    EXPECT_TRUE(ReadBytes(module_) == old_) << Difference(ReadBytes(module_), old_);
    EXPECT_EQ(Names(dir.File("m")), std::vector<std::string>{"Large.afl"});
  }
  std::printf("rewrite in place: %d kills, %d before it, %d after it, %d on the way\n", killed,
              oldKept, newWhole, between);
  EXPECT_GT(killed, 0);
  EXPECT_GT(oldKept, 0);
  EXPECT_GT(newWhole, 0);

  // The next whole run settles whatever the last kill left and rewrites.
  dir.Write("m/Large.afl", old_);
  const quillet::test::ProgramResult next =
      quillet::test::RunProgram(ReplaceHelperProgram(), args, dir.File("w"), dir.File("o"));
  EXPECT_EQ(next.exitCode, 0) << next.err;
  EXPECT_TRUE(ReadBytes(module_) == fresh) << Difference(ReadBytes(module_), fresh);
  EXPECT_EQ(Names(dir.File("m")), std::vector<std::string>{"Large.afl"});
}

}  // namespace
