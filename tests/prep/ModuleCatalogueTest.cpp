// The catalogue of modules, the base folder and the current-module rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "prep/EarlyListing.h"
#include "prep/ModuleFileName.h"
#include "prep/ModuleListing.h"
#include "prep/ModulePreparer.h"
#include "prep/ModuleSettings.h"
#include "support/Settings.h"
#include "tests/support/FreshState.h"

using namespace quillet::prep;

namespace {

namespace fs = std::filesystem;

class ModuleCatalogueTest : public quillet::test::FreshStateTest {
 protected:
  // A formula tree below the test folder; files as (relative path, content).
  std::string Tree(const std::vector<std::pair<std::string, std::string>>& files) {
    const std::string base = dir.File("Formulas");
    fs::create_directories(base);
    for (const auto& [name, content] : files) {
      fs::create_directories(fs::path(base + "/" + name).parent_path());
      dir.Write("Formulas/" + name, content);
    }
    return base;
  }

  std::vector<std::string> Catalogue() const { return CatalogueOf(preparer); }

  static std::vector<std::string> CatalogueOf(const ModulePreparer& of) {
    std::vector<std::string> paths;
    for (int i = 0; of.GetModulePath(i) != nullptr; ++i) paths.push_back(of.GetModulePath(i));
    return paths;
  }

  static std::vector<std::string> UnreadableOf(const ModulePreparer& of) {
    std::vector<std::string> texts;
    for (const auto& item : of.Unreadable()) texts.push_back(item.path + ": " + item.reason);
    return texts;
  }

  // Opens the catalogue as the window does: resolve, list, apply the rule to
  // every entry in order. Result: the index that became current, or -1.
  int OpenCatalogue() {
    preparer.ResolveFolders();
    int current = -1;
    for (int i = 0; i < preparer.ListModules(); ++i)
      if (preparer.ApplyCurrentModuleRule(i) == 1) current = i;
    return current;
  }

  std::string Setting(const char* key) const {
    CTxt value;
    ReadSetting(kSectionQuillet, key, "<missing>", value);
    return static_cast<const char*>(value);
  }

  ModulePreparer preparer;
};

const char kOptimizeLine[] = "Len = Optimize(\"Len\", 14, 2, 30, 1);\r\n";

TEST_F(ModuleCatalogueTest, TwoRsiCrossModulesFirstInCatalogueOrderBecomesCurrent) {
  const std::string base =
      Tree({{"Systems/RSICross.afl", kOptimizeLine}, {"Custom/RSICross.afl", kOptimizeLine}});
  WriteSetting(kSectionQuillet, kKeyAbFormBase, base.c_str());
  EXPECT_EQ(OpenCatalogue(), 0);
  EXPECT_EQ(Catalogue(), (std::vector<std::string>{base + "/Custom/RSICross.afl",
                                                   base + "/Systems/RSICross.afl"}));
  EXPECT_EQ(std::string(preparer.modulePath), base + "/Custom/RSICross.afl");
  EXPECT_EQ(Setting(kKeyLastFile), base + "/Custom/RSICross.afl");
  CTxt name;
  preparer.GetModuleName(1, name);
  EXPECT_STREQ(name, "RSICross");
}

// A catalogue entry's name as the system separates folders: on POSIX a
// backslash belongs to the file name, so "x\\RSICross.afl" is the module
// "x\\RSICross", not the default module RSICross.
TEST_F(ModuleCatalogueTest, EntryNamesEndFoldersAtTheSystemsSeparators) {
  preparer.catalogue.Add("/F/x\\RSICross.afl");
  preparer.catalogue.Add("/F/end\\.afl");
  CTxt name;
  preparer.GetModuleName(0, name);
  EXPECT_STREQ(name, kBackslashSeparates ? "RSICross" : "x\\RSICross");
  EXPECT_EQ(preparer.ApplyCurrentModuleRule(0), kBackslashSeparates ? 1 : 0);
  preparer.GetModuleName(1, name);
  EXPECT_STREQ(name, kBackslashSeparates ? "" : "end\\");
}

TEST_F(ModuleCatalogueTest, LastFileWithBackslashesAndOtherCaseTakesTheCatalogueForm) {
  const std::string base = Tree({{"x.afl", kOptimizeLine}, {"RSICross.afl", kOptimizeLine}});
  WriteSetting(kSectionQuillet, kKeyAbFormBase, base.c_str());
  std::string spelled = base + "/X.AFL";
  for (char& c : spelled)
    if (c == '/') c = '\\';
  WriteSetting(kSectionQuillet, kKeyLastFile, spelled.c_str());
  const int current = OpenCatalogue();
  ASSERT_GE(current, 0);
  EXPECT_EQ(std::string(preparer.GetModulePath(current)), base + "/x.afl");
  EXPECT_EQ(std::string(preparer.modulePath), base + "/x.afl");
  EXPECT_EQ(Setting(kKeyLastFile), base + "/x.afl");
}

TEST_F(ModuleCatalogueTest, WhatQualifiesAsAModule) {
  const std::string base = Tree({
      {"comment.AFL", "// we could Optimize the length one day\r\nBuy = 1;\r\n"},
      {"plain.afl", "Buy = Cross(C, MA(C, 20));\r\n"},
      {"backup.afl.bak", kOptimizeLine},
      {"y.afl/inner.txt", kOptimizeLine},
      {"deep/er/still.afl", "x = optimize(\"x\",1,1,2,1);"},
      {"empty.afl", ""},
  });
  WriteSetting(kSectionQuillet, kKeyAbFormBase, base.c_str());
  EXPECT_EQ(OpenCatalogue(), -1);  // no RSICross, no LastFile: nothing current
  EXPECT_EQ(Catalogue(),
            (std::vector<std::string>{base + "/comment.AFL", base + "/deep/er/still.afl"}));
  EXPECT_EQ(preparer.GetModulePath(-1), nullptr);
  EXPECT_EQ(preparer.GetModulePath(2), nullptr);
  EXPECT_EQ(Setting(kKeyLastFile), "<missing>");
}

TEST_F(ModuleCatalogueTest, MissingBaseFolderGivesAnEmptyCatalogueAndKeepsTheModule) {
  WriteSetting(kSectionQuillet, kKeyAbFormBase, dir.File("nowhere").c_str());
  WriteSetting(kSectionQuillet, kKeyLastFile, "/elsewhere/Mine.afl");
  EXPECT_EQ(OpenCatalogue(), -1);
  EXPECT_EQ(preparer.ListModules(), 0);
  EXPECT_EQ(std::string(preparer.modulePath), "/elsewhere/Mine.afl");
}

TEST_F(ModuleCatalogueTest, BaseFolderIsNormalisedAndWrittenBack) {
  const std::string base = Tree({{"RSICross.afl", kOptimizeLine}});
  std::string spelled = base + "\\\\";
  for (char& c : spelled)
    if (c == '/') c = '\\';
#ifdef _WIN32
  WriteSetting(kSectionQuillet, kKeyAbFormBase, spelled.c_str());
  preparer.ResolveFolders();
  EXPECT_EQ(std::string(preparer.baseFolder), base + "\\\\");  // a doubled backslash stays
#else
  WriteSetting(kSectionQuillet, kKeyAbFormBase, (base + "//").c_str());
  preparer.ResolveFolders();
  EXPECT_EQ(std::string(preparer.baseFolder), base);
  EXPECT_EQ(Setting(kKeyAbFormBase), base);
#endif
}

#ifndef _WIN32
TEST_F(ModuleCatalogueTest, MissingBaseFolderKeyIsCreatedWithTheDefault) {
  struct Case {
    const char* what;
    bool winePrefix;  // a Wine prefix with a program-files folder exists
    std::string expected;
  } cases[] = {
      {"below the Wine prefix's program files", true,
       dir.Path() + "/wine/drive_c/Program Files/AmiBroker/Formulas"},
      {"below the home folder without Wine", false, dir.Path() + "/home/AmiBroker/Formulas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir.File("wine"));
    if (c.winePrefix) fs::create_directories(dir.File("wine/drive_c/Program Files"));
    quillet::test::SetEnv("WINEPREFIX", dir.File("wine").c_str());
    quillet::test::SetEnv("HOME", dir.File("home").c_str());
    char iniPath[1000];
    GetIniPath(iniPath);
    fs::remove(iniPath);  // first start: no settings file
    ModulePreparer fresh;
    fresh.ResolveFolders();
    EXPECT_EQ(std::string(fresh.baseFolder), c.expected);
    EXPECT_EQ(Setting(kKeyAbFormBase), c.expected);
  }
}
#endif

TEST_F(ModuleCatalogueTest, ListingIsFreshEveryTime) {
  const std::string base = Tree({{"a.afl", kOptimizeLine}});
  WriteSetting(kSectionQuillet, kKeyAbFormBase, base.c_str());
  preparer.ResolveFolders();
  EXPECT_EQ(preparer.ListModules(), 1);
  dir.Write("Formulas/b.afl", kOptimizeLine);
  EXPECT_EQ(preparer.ListModules(), 2);
  fs::remove(base + "/a.afl");
  EXPECT_EQ(preparer.ListModules(), 1);
  EXPECT_EQ(Catalogue(), (std::vector<std::string>{base + "/b.afl"}));
}

// Files scanned by several threads at once (the window's thread that would
// wait joins the listing's) give the catalogue and the unreadable files of
// one thread's listing, in the same order; a second listing with the same
// object starts afresh.
TEST_F(ModuleCatalogueTest, AListingSharedByThreadsGivesWhatOneThreadGives) {
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < 240; ++i) {
    const std::string name = "g" + std::to_string(i % 7) + "/m" + std::to_string(i) + ".afl";
    files.push_back({name, i % 3 == 0 ? "Buy = 1;\r\n" : kOptimizeLine});
  }
  const std::string base = Tree(files);
#ifndef _WIN32
  ASSERT_EQ(mkfifo((base + "/g3/Pipe.afl").c_str(), 0600), 0);  // cannot be opened as a file
#endif
  preparer.baseFolder = base.c_str();
  const int count = preparer.ListModules();
  ASSERT_EQ(count, 160);
  ModuleListing listing;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    listing.FindFiles(base.c_str());
    std::thread first([&listing] { listing.ScanShare(); });
    std::thread second([&listing] { listing.ScanShare(); });
    listing.ScanShare();
    first.join();
    second.join();
    ModulePreparer shared;
    shared.baseFolder = base.c_str();
    EXPECT_EQ(shared.AdoptListing(base.c_str(), listing), count);
    EXPECT_EQ(CatalogueOf(shared), Catalogue());
    EXPECT_EQ(UnreadableOf(shared), UnreadableOf(preparer));
#ifndef _WIN32
    EXPECT_EQ(UnreadableOf(shared).size(), 1u);
#endif
  }
}

// The listing started ahead on a thread of its own gives exactly what the
// preparer's own listing gives, the folders it could not look into too.
TEST_F(ModuleCatalogueTest, AListingStartedAheadGivesWhatListingGives) {
  const std::string base = Tree({{"a.afl", kOptimizeLine},
                                 {"deep/b.afl", kOptimizeLine},
                                 {"plain.afl", "Buy = 1;\r\n"}});
  const struct {
    const char* what;
    std::string folder;
  } cases[] = {{"a tree", base}, {"a missing folder", dir.File("nowhere")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSetting(kSectionQuillet, kKeyAbFormBase, c.folder.c_str());
    EarlyListing early;
    ModulePreparer listed;
    listed.ResolveFolders();
    const int count = listed.ListModules();
    ModulePreparer taker;
    taker.ResolveFolders();
    EXPECT_EQ(early.TakeInto(taker), count);
    EXPECT_EQ(CatalogueOf(taker), CatalogueOf(listed));
    EXPECT_EQ(UnreadableOf(taker), UnreadableOf(listed));
    EXPECT_EQ(early.TakeInto(taker), -1);  // handed over once only
    EXPECT_EQ(CatalogueOf(taker), CatalogueOf(listed));
  }
}

// A listing of another folder than the preparer's (the setting changed in
// between) is declined and changes nothing; the right folder still takes it.
TEST_F(ModuleCatalogueTest, AListingAheadOfAnotherFolderIsDeclined) {
  const std::string base = Tree({{"a.afl", kOptimizeLine}});
  WriteSetting(kSectionQuillet, kKeyAbFormBase, base.c_str());
  EarlyListing early;
  preparer.baseFolder = dir.File("other").c_str();
  preparer.catalogue.Add("kept");
  EXPECT_EQ(early.TakeInto(preparer), -1);
  EXPECT_EQ(Catalogue(), (std::vector<std::string>{"kept"}));
  preparer.ResolveFolders();
  EXPECT_EQ(early.TakeInto(preparer), 1);
  EXPECT_EQ(Catalogue(), (std::vector<std::string>{base + "/a.afl"}));
}

}  // namespace
