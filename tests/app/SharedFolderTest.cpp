// A module in a folder that several users share, replaced by one who does
// not own it: `quillet prepare --replace` run as the user nobody on a module
// of uid 1234, group nogroup, mode 664, with a note (user.note) and an ACL
// entry for a team member. The module keeps its owner, group, mode, note
// and ACL (it is rewritten in place, since nobody may not give a new file
// to uid 1234), also when the run is killed at any moment.
//
// These tests need two users: they run as root, which makes the files, and
// start the program as nobody. Run otherwise, they skip themselves; the
// test script runs them as root (CTest label `root`).
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/FileReplace.h"
#include "tests/app/ProgramKill.h"
#include "tests/app/ProgramRun.h"
#include "tests/common/TestDir.h"

namespace {

namespace fs = std::filesystem;
using quillet::test::ReadBytes;

constexpr char kSetpriv[] = "/usr/bin/setpriv";
constexpr uid_t kOwner = 1234;        ///< the module's owner, a user of no name
constexpr uid_t kTeamMember = 1235;   ///< a team member with an ACL entry
constexpr uid_t kNobody = 65534;      ///< who runs the program
constexpr gid_t kNoGroup = 65534;     ///< the module's group, nobody's own
constexpr int kKills = 40;

// The extended attributes of a file, by name.
std::map<std::string, std::string> Attributes(const std::string& path) {
  std::map<std::string, std::string> found;
  char names[4096];
  const ssize_t size = llistxattr(path.c_str(), names, sizeof names);
  for (ssize_t at = 0; at < size;) {
    const std::string name = names + at;
    at += static_cast<ssize_t>(name.size()) + 1;
    char value[4096];
    const ssize_t n = lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
    if (n >= 0) found[name] = std::string(value, static_cast<std::size_t>(n));
  }
  return found;
}

// The ACL of the team module as system.posix_acl_access holds it: owner rw,
// the team member rw, group rw, mask rw, others r.
std::string TeamAcl() {
  std::string acl;
  auto put = [&acl](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) acl += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  auto entry = [&put](unsigned tag, unsigned perm, std::uint32_t id) {
    put(tag, 2);
    put(perm, 2);
    put(id, 4);
  };
  put(2, 4);
  entry(0x01, 6, 0xffffffffu);
  entry(0x02, 6, kTeamMember);
  entry(0x04, 6, 0xffffffffu);
  entry(0x10, 6, 0xffffffffu);
  entry(0x20, 4, 0xffffffffu);
  return acl;
}

// A module of about 2 MB: two strategy inputs, then ordinary lines.
std::string TeamModule() {
  std::string text =
      "fast = Optimize(\"fast\", 5, 1, 20, 1);\r\nslow = Optimize(\"slow\", 50, 20, 200, 10);\r\n";
  for (int i = 0; i < 40000; ++i)
    text += "Plot(MA(Close, fast) - MA(Close, slow), \"line " + std::to_string(i) + "\");\r\n";
  return text;
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// The shared folder team/ (mode 777) holds the module; the program runs as
// nobody in w/ with its home in home/, both nobody's to write.
class SharedFolderTest : public quillet::test::TempDirTest {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to make another user's module";
    if (access(kSetpriv, X_OK) != 0) GTEST_SKIP() << "needs " << kSetpriv << " to run as nobody";
    chmod(dir.Path().c_str(), 0755);
    for (const char* folder : {"team", "w", "home"}) {
      fs::create_directory(dir.File(folder));
      chmod(dir.File(folder).c_str(), 0777);
    }
    fs::create_directory(dir.File("o"));
    module_ = dir.File("team/team.afl");
    old_ = TeamModule();
    MakeTeamModule();
    if (lsetxattr(module_.c_str(), "user.note", "reviewed by the team", 20, 0) != 0)
      GTEST_SKIP() << "this file system keeps no user attributes";
    const std::string acl = TeamAcl();
    if (lsetxattr(module_.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
      GTEST_SKIP() << "this file system keeps no ACLs";
    attributes_ = Attributes(module_);
    const quillet::test::ProgramResult reach = AsNobody("/usr/bin/test", {"-w", module_});
    if (reach.exitCode != 0) GTEST_SKIP() << "nobody cannot reach " << module_;
  }

  // The team's module with its old text, in place (the file stays).
  void MakeTeamModule() {
    std::FILE* file = std::fopen(module_.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(old_.data(), 1, old_.size(), file);
    std::fclose(file);
    ASSERT_EQ(chown(module_.c_str(), kOwner, kNoGroup), 0);
    ASSERT_EQ(chmod(module_.c_str(), 0664), 0);
  }

  std::vector<std::string> AsNobodyArgs(const std::string& program,
                                        const std::vector<std::string>& args) const {
    std::vector<std::string> all{"--reuid=" + std::to_string(kNobody),
                                 "--regid=" + std::to_string(kNoGroup), "--clear-groups",
                                 program};
    all.insert(all.end(), args.begin(), args.end());
    return all;
  }

  quillet::test::ProgramResult AsNobody(const std::string& program,
                                        const std::vector<std::string>& args) const {
    return quillet::test::RunProgram(kSetpriv, AsNobodyArgs(program, args), dir.File("w"),
                                     dir.File("o"), {{"QUILLET_HOME", dir.File("home")}});
  }

  std::vector<std::string> Replace() const { return {"prepare", "--replace", module_}; }

  // Owner, group, mode, note and ACL as the team gave them.
  void ExpectTheTeamsFile(const std::string& when) const {
    struct stat st;
    ASSERT_EQ(stat(module_.c_str(), &st), 0) << when;
    EXPECT_EQ(st.st_uid, kOwner) << when;
    EXPECT_EQ(st.st_gid, kNoGroup) << when;
    EXPECT_EQ(st.st_mode & 07777, 0664u) << when;
    EXPECT_EQ(Attributes(module_), attributes_) << when;
  }

  std::string module_;
  std::string old_;
  std::map<std::string, std::string> attributes_;
};

TEST_F(SharedFolderTest, ATeamModuleKeepsItsOwnerGroupModeAclAndNote) {
  const quillet::test::ProgramResult run = AsNobody(quillet::test::QuilletProgram(), Replace());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, "Replaced Module:\n" + module_ + "\n");
  const std::string prepared = ReadBytes(module_);
  EXPECT_TRUE(prepared.compare(0, old_.size(), old_) == 0 && prepared.size() > old_.size());
  ExpectTheTeamsFile("after the replacement");
  EXPECT_EQ(Names(dir.File("team")), std::vector<std::string>{"team.afl"});
  // The owner can still write it.
  const quillet::test::ProgramResult owner = quillet::test::RunProgram(
      kSetpriv,
      {"--reuid=" + std::to_string(kOwner), "--regid=" + std::to_string(kOwner), "--clear-groups",
       "/usr/bin/test", "-w", module_},
      dir.File("w"), dir.File("o"));
  EXPECT_EQ(owner.exitCode, 0);
}

// Killed at any moment, the run leaves the old text or the prepared one, or
// (stopped on the way) one between whose old text is whole in a kept copy;
// the next run puts that back and prepares the module. The module stays
// the team's all along.
TEST_F(SharedFolderTest, AKilledReplaceOfATeamModuleLosesNothing) {
  const auto start = std::chrono::steady_clock::now();
  const quillet::test::ProgramResult first = AsNobody(quillet::test::QuilletProgram(), Replace());
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(
      std::chrono::steady_clock::now() - start);
  ASSERT_EQ(first.exitCode, 0) << first.err;
  const std::string prepared = ReadBytes(module_);
  ASSERT_NE(prepared, old_);

  std::mt19937 random(20261219);
  std::uniform_int_distribution<long long> delay(0, took.count() * 5 / 4);
  int killed = 0, oldKept = 0, newWhole = 0, between = 0;
  for (int i = 0; i < kKills; ++i) {
    MakeTeamModule();
    const long long wait = i + 1 == kKills ? took.count() * 4 : delay(random);
    const int ended = quillet::test::RunAndKill(
        kSetpriv, AsNobodyArgs(quillet::test::QuilletProgram(), Replace()), dir.File("w"),
        static_cast<unsigned>(wait));
    ASSERT_GE(ended, 0);
    killed += ended == 0;
    const std::string when = "kill " + std::to_string(i);
    ExpectTheTeamsFile(when);
    const std::string now = ReadBytes(module_);
    if (now == old_ || now == prepared) {
      (now == old_ ? oldKept : newWhole)++;
      continue;
    }
    ++between;
    bool copyHoldsOld = false;
    for (const std::string& name : Names(dir.File("team")))
      if (name.size() > 4 && name.compare(name.size() - 4, 4, ".old") == 0)
        copyHoldsOld = ReadBytes(dir.File("team/" + name)) == old_;
    ASSERT_TRUE(copyHoldsOld) << when << " left a text between, and no copy of the old one";
    const quillet::test::ProgramResult next = AsNobody(quillet::test::QuilletProgram(), Replace());
    EXPECT_EQ(next.exitCode, 0) << when << ": " << next.err;
    EXPECT_TRUE(ReadBytes(module_) == prepared) << when;
    EXPECT_EQ(Names(dir.File("team")), std::vector<std::string>{"team.afl"}) << when;
  }
  std::printf("%d kills, %d before the rewrite, %d after it, %d on the way\n", killed, oldKept,
              newWhole, between);
  EXPECT_GT(killed, 0);
  EXPECT_GT(oldKept, 0);
  EXPECT_GT(newWhole, 0);

  // The next whole run settles whatever the last kill left.
  MakeTeamModule();
  const quillet::test::ProgramResult last = AsNobody(quillet::test::QuilletProgram(), Replace());
  EXPECT_EQ(last.exitCode, 0) << last.err;
  EXPECT_TRUE(ReadBytes(module_) == prepared);
  ExpectTheTeamsFile("at the end");
  EXPECT_EQ(Names(dir.File("team")), std::vector<std::string>{"team.afl"});
}

}  // namespace
