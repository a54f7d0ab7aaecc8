// CTxtArray: items, sorting, searching, key/value lines, loading and saving.
#include "txt/CTxtArray.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/SysError.h"
#include "tests/common/TestDir.h"
#include "tests/common/WriteFaults.h"
#include "txt/LineReader.h"

namespace {

using quillet::test::ReadBytes;
using quillet::test::TempDirTest;
using Lines = std::vector<std::string>;

// The list as texts: "<hole>" for a null slot, "<null>" for an item
// without buffer.
Lines Items(const CTxtArray& list) {
  // Each slot of the list becomes one string, so a whole list can be compared with a table of
  // expected lines in one check.
  Lines out;
  for (int i = 0; i < list.GetSize(); ++i) {
    const CTxt* item = list.GetAt(i);
    if (item == nullptr)
      out.push_back("<hole>");
    else if (item->GetData() == nullptr)
      out.push_back("<null>");
    else
      out.emplace_back(item->GetData(), static_cast<std::size_t>(item->GetLength()));
  }
  return out;
}

void Load(CTxtArray& list, const Lines& lines) {
  // The list is emptied first, so after loading, index i holds lines[i] and nothing is left from
  // an earlier case.
  list.RemoveAll();
  for (const std::string& line : lines) list.Add(line.c_str());
}

std::string CannotOpen(const std::string& path, int error) {
  // This is the exact message the loaders give when a file cannot be opened for reading: the path,
  // then the runtime library's text for the error number, such as ENOENT for a missing file.
  return "Cannot open " + path + " (" + quillet::plat::RuntimeErrorText(error) + ")";
}

// A file to write in a folder that does not exist.
std::string CannotOpenToWrite(const std::string& path) {
  return "Cannot open " + path + " (" + quillet::test::MissingFolderReason() + ")";
}

// ---- Items --------------------------------------------------------------

TEST(CTxtArrayItems, SetAtBeyondTheEndLeavesHolesThatSaveAndSortAsEmpty) {
  quillet::test::TestDir dir;
  CTxtArray list;
  // SetAt on index 3 of an empty list grows it to four slots and leaves slots 0 to 2 as null holes
  // rather than items.
  EXPECT_EQ(list.SetAt(3, "x"), 0);
  EXPECT_EQ(list.GetSize(), 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(list.GetAt(i), nullptr) << i;
    EXPECT_EQ(list.GetAtTxt(i), nullptr) << i;
  }
  EXPECT_STREQ(list.GetAtTxt(3), "x");

  CTxt message;
  const std::string path = dir.File("holes.txt");
  // A maxLines of 0 saves every slot, and an append flag of 0 replaces the file; each hole is
  // written as an empty line, so three CR LF pairs come before "x".
  ASSERT_EQ(list.SaveToFile(path.c_str(), message, 0, 0), 0);
  EXPECT_EQ(ReadBytes(path), "\r\n\r\n\r\nx\r\n");

  // Sorting turns each hole into an item holding empty text, and empty text sorts before "x".
  list.Sort();
  EXPECT_EQ(Items(list), (Lines{"", "", "", "x"}));
  EXPECT_NE(list.GetAtTxt(0), nullptr);  // holes became items holding ''
}

TEST(CTxtArrayItems, SetAtReplacesInPlaceFillsHolesAndRefusesNegative) {
  CTxtArray list;
  list.Add("a");
  CTxt* item = list.GetAt(0);
  EXPECT_EQ(list.SetAt(0, "b"), 0);
  EXPECT_EQ(list.GetAt(0), item);  // the same object, new text
  // A null text keeps the item but leaves it without a buffer, which Items shows as "<null>".
  EXPECT_EQ(list.SetAt(0, nullptr), 0);
  EXPECT_EQ(Items(list), (Lines{"<null>"}));
  // Setting index 2 on a one-item list leaves a hole at 1; the next SetAt fills that hole with a
  // new item instead of shifting the list.
  EXPECT_EQ(list.SetAt(2, "c"), 0);
  EXPECT_EQ(list.SetAt(1, "h"), 0);  // a hole gets a new item
  EXPECT_EQ(Items(list), (Lines{"<null>", "h", "c"}));
  // A negative index is refused with -1 and the size stays 3.
  EXPECT_EQ(list.SetAt(-1, "x"), -1);
  EXPECT_EQ(list.GetSize(), 3);
}

TEST(CTxtArrayItems, AddInsertRemoveAndAccessOutsideTheList) {
  CTxtArray list;
  EXPECT_EQ(list.Add("a"), 0);
  // Add returns the index of the new item; a null text still creates an item, whose data is null.
  EXPECT_EQ(list.Add(nullptr), 1);  // an item without buffer
  EXPECT_NE(list.GetAt(1), nullptr);
  EXPECT_EQ(list.GetAtTxt(1), nullptr);
  list.Insert(0, "front");
  list.Insert(2, "mid");
  // Before this call the list is [front, a, mid, null item], size 4, so inserting at 6 leaves
  // holes at 4 and 5; the negative insert on the next line changes nothing.
  list.Insert(6, "far");  // beyond the end: holes in between
  list.Insert(-1, "never");
  EXPECT_EQ(Items(list), (Lines{"front", "a", "mid", "<null>", "<hole>", "<hole>", "far"}));

  // Removing the hole at 4 gives size 6, and removing index 0 gives size 5; index 5 is then past
  // the end and returns -1.
  EXPECT_EQ(list.RemoveAt(4), 0);  // a hole goes like an item
  EXPECT_EQ(list.RemoveAt(0), 0);
  EXPECT_EQ(list.RemoveAt(5), -1);
  EXPECT_EQ(list.RemoveAt(-1), -1);
  EXPECT_EQ(Items(list), (Lines{"a", "mid", "<null>", "<hole>", "far"}));
  EXPECT_EQ(list.GetAt(5), nullptr);
  EXPECT_EQ(list.GetAt(-1), nullptr);
  EXPECT_EQ(list.GetAtTxt(99), nullptr);

  list.RemoveAll();
  EXPECT_EQ(list.GetSize(), 0);
  // RemoveAll releases the slot storage, so data becomes null, and it also resets listStyle to 0.
  EXPECT_EQ(list.items.data, nullptr);
  EXPECT_EQ(list.listStyle, 0);
}

TEST(CTxtArrayItems, AddIfNewComparesWithoutRegardToCase) {
  CTxtArray list;
  // AddIfNew returns 1 when it adds the text and 0 when a case-insensitive match exists;
  // AddIfNewIdx returns the index of the match ("beta" finds "Beta" at 1) or of the new item (2).
  EXPECT_EQ(list.AddIfNew("Alpha"), 1);
  EXPECT_EQ(list.AddIfNew("ALPHA"), 0);
  EXPECT_EQ(list.AddIfNew("Beta"), 1);
  EXPECT_EQ(list.AddIfNewIdx("beta"), 1);
  EXPECT_EQ(list.AddIfNewIdx("Gamma"), 2);
  EXPECT_EQ(Items(list), (Lines{"Alpha", "Beta", "Gamma"}));
}

TEST(CTxtArrayItems, GetDelimTxtAndLoadFromArrayJoinEveryItem) {
  CTxtArray list;
  list.Add("a");
  list.Add(nullptr);
  list.SetAt(3, "d");
  CTxt out("old");
  // The list is [a, null item, hole, d]; every slot is written followed by the delimiter, empty
  // for the null item and the hole, and the old "old" is replaced; the result is the slot count,
  // 4.
  EXPECT_EQ(list.GetDelimTxt(out, ';'), 4);
  EXPECT_STREQ(out.GetData(), "a;;;d;");
  CTxt text("old");
  EXPECT_EQ(text.LoadFromArray(&list), 4);
  // Each slot ends with CR LF: 3 + 2 + 2 + 3 bytes gives the length of 10.
  EXPECT_STREQ(text.GetData(), "a\r\n\r\n\r\nd\r\n");
  EXPECT_EQ(text.GetLength(), 10);

  CTxtArray empty;
  EXPECT_EQ(empty.GetDelimTxt(out, ';'), 0);
  EXPECT_STREQ(out.GetData(), "");
  EXPECT_EQ(text.LoadFromArray(&empty), 0);
  EXPECT_STREQ(text.GetData(), "");
  EXPECT_EQ(text.LoadFromArray(nullptr), 0);
}

TEST(CTxtArrayItems, FindStringArray) {
  const std::vector<std::string> strings = {"One", "two", "Three"};
  // The match is case-insensitive and covers the whole string, so the prefix "thre" gives -1, as
  // do a null text and an empty vector.
  EXPECT_EQ(CTxt::FindStringArray(strings, "TWO"), 1);
  EXPECT_EQ(CTxt::FindStringArray(strings, "thre"), -1);
  EXPECT_EQ(CTxt::FindStringArray(strings, nullptr), -1);
  EXPECT_EQ(CTxt::FindStringArray({}, "one"), -1);
}

// ---- Sorting -------------------------------------------------------------

TEST(CTxtArraySort, FoldsAsciiLettersToLowerCase) {
  struct Case {
    Lines before;
    Lines after;
  };
  // ASCII letters are folded to lower case and the bytes are then compared unsigned: "_" (0x5F)
  // lands between "A" folded to 0x61 and nothing lower, digits come before letters, a prefix comes
  // before its longer text, and bytes above 0x7F come after all ASCII.
  const Case cases[] = {
      {{"b", "A", "_c"}, {"_c", "A", "b"}},
      {{"abc", "AB", "a"}, {"a", "AB", "abc"}},                        // a prefix first
      {{"z", "\xE9t\xE9", "Zz", "9"}, {"9", "z", "Zz", "\xE9t\xE9"}},  // unsigned bytes
      {{"Z", "a", "["}, {"[", "a", "Z"}},  // '[' (0x5B) is below the folded letters
      {{}, {}},
  };
  for (const Case& k : cases) {
    CTxtArray list;
    Load(list, k.before);
    list.Sort();
    EXPECT_EQ(Items(list), k.after);
  }
}

TEST(CTxtArraySort, EveryItemBecomesNewAndTextsWithoutBufferBecomeEmpty) {
  CTxtArray list;
  list.Add("b");
  list.Add(nullptr);
  CTxt* before = list.GetAt(0);
  // Sort rebuilds every item; the item without buffer comes back holding "", so it sorts first and
  // Items shows it as empty, not "<null>".
  list.Sort();
  EXPECT_EQ(Items(list), (Lines{"", "b"}));
  EXPECT_NE(list.GetAt(1), before);
}

// The comparison receives the item texts as C strings; ordering by length first, then strcmp, puts
// "B" (0x42) before "a" (0x61).
int ByLengthThenText(const void* x, const void* y) {
  const char* a = static_cast<const char*>(x);
  const char* b = static_cast<const char*>(y);
  const std::size_t la = std::strlen(a), lb = std::strlen(b);
  if (la != lb) return la < lb ? -1 : 1;
  return std::strcmp(a, b);
}

TEST(CTxtArraySort, SortCustHandsTheComparisonTheTexts) {
  CTxtArray list;
  Load(list, {"ccc", "a", "bb", "B"});
  // Index 5 on a four-item list leaves a hole at 4, and that hole reaches the comparison as the
  // empty text that heads the result.
  list.SetAt(5, "dd");
  list.SortCust(ByLengthThenText);
  EXPECT_EQ(Items(list), (Lines{"", "B", "a", "bb", "dd", "ccc"}));
  // A null comparison leaves the list as it was, with its six slots.
  list.SortCust(nullptr);
  EXPECT_EQ(list.GetSize(), 6);
}

// ---- Searching -------------------------------------------------------------

TEST(CTxtArrayFind, SearchTable) {
  CTxtArray list;
  // The slots are 0 "Alpha beta", 1 "gamma", 2 "ALPHA", 3 "", 4 "delta alpha", 5 a null item, 6 a
  // hole and 7 "zeta".
  Load(list, {"Alpha beta", "gamma", "ALPHA", "", "delta alpha"});
  list.Add(nullptr);      // an item without text never matches
  list.SetAt(7, "zeta");  // a hole at 6
  struct Case {
    const char* op;
    const char* text;
    int result;
  };
  // FindString needs a whole-text case-insensitive match; FindStringStart matches a prefix,
  // searching from the front with 0 and from the back with 1 (so "alpha" from the back skips 7 to
  // 3 and stops at 2); FindStringSegment matches anywhere in a text, so "a alp" is found inside
  // "delta alpha".
  const Case cases[] = {
      {"exact", "alpha", 2},      {"exact", "Alpha bet", -1}, {"exact", "", 3},
      {"exact", nullptr, -1},     {"exact", "ZETA", 7},       {"start", "alpha", 0},
      {"start-back", "alpha", 2}, {"start", "gammas", -1},    {"start", "GAM", 1},
      {"start", "", 0},           {"start-back", "", 7},      {"start", nullptr, -1},
      {"segment", "BETA", 0},     {"segment", "a alp", 4},    {"segment", "eta", 0},
      {"segment", "omega", -1},   {"segment", nullptr, -1},   {"segment", "", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.op) + " '" + (k.text ? k.text : "(null)") + "'");
    const std::string op = k.op;
    // The op name chooses which search runs; anything other than the three prefix-based names
    // falls through to the segment search.
    int result = op == "exact"        ? list.FindString(k.text)
                 : op == "start"      ? list.FindStringStart(k.text, 0)
                 : op == "start-back" ? list.FindStringStart(k.text, 1)
                                      : list.FindStringSegment(k.text);
    EXPECT_EQ(result, k.result);
  }
}

TEST(CTxtArrayFind, FindValueTakesEverythingAfterTheFirstBar) {
  CTxtArray list;
  Load(list, {"name|x|y", "Name|z", "bare", "empty|"});
  CTxt value("before");
  // The key is compared case-insensitively with everything before the first bar, so "Name" finds
  // "name|x|y" at 0 before "Name|z"; the value keeps any further bars.
  EXPECT_EQ(list.FindValue("Name", value, 1), 0);
  EXPECT_STREQ(value.GetData(), "x|y");
  // A line with no bar matches a key equal to the whole line and yields an empty value.
  EXPECT_EQ(list.FindValue("BARE", value, 1), 2);
  EXPECT_STREQ(value.GetData(), "");
  EXPECT_EQ(list.FindValue("empty", value, 0), 3);
  EXPECT_STREQ(value.GetData(), "");

  value = "kept";
  // A miss with the flag at 0 leaves the value untouched, whereas FindValueReset clears it to null
  // on a miss.
  EXPECT_EQ(list.FindValue("missing", value, 0), -1);
  EXPECT_STREQ(value.GetData(), "kept");
  EXPECT_EQ(list.FindValue(nullptr, value, 0), -1);
  EXPECT_STREQ(value.GetData(), "kept");

  value = "kept";
  EXPECT_EQ(list.FindValueReset("missing", value, 0), -1);
  EXPECT_EQ(value.GetData(), nullptr);
  EXPECT_EQ(list.FindValueReset("name", value, 0), 0);
  EXPECT_STREQ(value.GetData(), "x|y");
}

TEST(CTxtArrayFind, FindValueMissingKeyReportedWithItsName) {
  CTxtArray list;
  Load(list, {"other|1", "Names|2"});
  CTxt value;
  // "Names" does not answer "Name", since the whole text before the bar must match; with the flag
  // at 1, a miss writes the key followed by " to found" into the value, and a null key leaves only
  // " to found".
  EXPECT_EQ(list.FindValue("Name", value, 1), -1);
  EXPECT_STREQ(value.GetData(), "Name to found");
  EXPECT_EQ(list.FindValue(nullptr, value, 1), -1);
  EXPECT_STREQ(value.GetData(), " to found");
}

TEST(CTxtArrayFind, KeysAreComparedOverAtMost99Characters) {
  // kMaxKey is the 99-character limit in the test name; key100 is one character longer.
  const std::string key99(CTxtArray::kMaxKey, 'k');
  const std::string key100(CTxtArray::kMaxKey + 1, 'k');
  CTxtArray list;
  Load(list, {key99 + "|short", key100 + "|long"});
  CTxt value;
  EXPECT_EQ(list.FindValue(key99.c_str(), value, 0), 0);
  EXPECT_STREQ(value.GetData(), "short");
  // A 100-character search key is not found, even though a line begins with exactly that key.
  EXPECT_EQ(list.FindValue(key100.c_str(), value, 0), -1);  // never found

  // A line whose key is cut to 99 characters answers the 99-character key.
  Load(list, {key100 + "|long"});
  // With the 99-character line gone, the longer line's key, cut to 99 characters, now matches
  // key99.
  EXPECT_EQ(list.FindValue(key99.c_str(), value, 0), 0);
  EXPECT_STREQ(value.GetData(), "long");
}

TEST(CTxtArrayFind, SetValueAddsReplacesAndRemoves) {
  CTxtArray list;
  // SetValue returns the index of the line it writes; a null value removes the line, and removing
  // a key that is absent returns -1.
  EXPECT_EQ(list.SetValue("k", "v"), 0);
  EXPECT_EQ(Items(list), (Lines{"k|v"}));
  EXPECT_EQ(list.SetValue("k", nullptr), 0);
  EXPECT_EQ(list.GetSize(), 0);
  EXPECT_EQ(list.SetValue("k", nullptr), -1);

  Load(list, {"a|1", "B|2"});
  // The line is rewritten with the key as given, so "B|2" becomes "b|3|4"; an empty value still
  // writes "c|".
  EXPECT_EQ(list.SetValue("b", "3|4"), 1);
  EXPECT_EQ(list.SetValue("c", ""), 2);
  EXPECT_EQ(Items(list), (Lines{"a|1", "b|3|4", "c|"}));
  EXPECT_EQ(list.SetValue(nullptr, "x"), -1);
  EXPECT_EQ(list.GetSize(), 3);
}

TEST(CTxtArrayFind, CompareTable) {
  struct Case {
    const char* name;
    Lines mine;
    Lines theirs;
    int holeInBothAt;  // -1: none
    int result;
  };
  // Compare returns 0 for equal lists ignoring case, -1 when the counts differ or the other list
  // is null, and -2 when a pair differs; a prefix does not count as equal.
  const Case cases[] = {
      {"equal without regard to case", {"a", "B"}, {"A", "b"}, -1, 0},
      {"both empty", {}, {}, -1, 0},
      {"counts differ", {"a"}, {"a", "b"}, -1, -1},
      {"a pair differs", {"a", "b"}, {"a", "c"}, -1, -2},
      {"a prefix is not equal", {"ab"}, {"a"}, -1, -2},
      {"holes never equal", {"a", "x"}, {"a", "x"}, 2, -2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTxtArray mine, theirs;
    Load(mine, k.mine);
    Load(theirs, k.theirs);
    if (k.holeInBothAt >= 0) {
      // SetAt(3) on both two-item lists leaves a hole at index 2 in each, and holes in the same
      // place still compare as different.
      mine.SetAt(k.holeInBothAt + 1, "z");
      theirs.SetAt(k.holeInBothAt + 1, "z");
    }
    EXPECT_EQ(mine.Compare(&theirs), k.result);
  }
  CTxtArray list;
  EXPECT_EQ(list.Compare(nullptr), -1);
  list.Add(nullptr);
  EXPECT_EQ(list.Compare(&list), -2);  // an item without text never equals
}

// ---- Loading from texts ------------------------------------------------------

TEST(CTxtArrayLoad, LoadFromTxtTable) {
  struct Case {
    const char* text;
    Lines lines;
  };
  // Lines end at LF; a CR is dropped wherever it stands, so "a\rb\n" gives "ab"; a last line
  // without LF still counts, and the result is the line count.
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"", {}},
      {"a\n", {"a"}},
      {"a\n\n", {"a", ""}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\n", {"ab"}},
      {"\n", {""}},
      {"x\n\r", {"x"}},  // a lone CR after the last LF is no line
  };
  CTxtArray list;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    // The "old" item added before each case must be gone afterwards, which shows that loading
    // replaces the list.
    list.Add("old");
    EXPECT_EQ(list.LoadFromTxt(k.text), static_cast<int>(k.lines.size()));
    EXPECT_EQ(Items(list), k.lines);
  }
  list.Add("old");
  EXPECT_EQ(list.LoadFromTxt(nullptr), 0);
}

TEST(CTxtArrayLoad, LoadFromFieldsTrimsAndSkipsEmptyFields) {
  struct Case {
    const char* text;
    char delimiter;
    Lines lines;
  };
  // Fields are split at the delimiter and trimmed of spaces, and empty fields are dropped; with
  // the clear flag at 1 the list is replaced.
  const Case cases[] = {
      {" a , b ,, c ", ',', {"a", "b", "c"}},
      {"one|two|", '|', {"one", "two"}},
      {"  x  y ", ' ', {"x", "y"}},
      {"", ',', {}},
      {"   ", ',', {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    CTxtArray list;
    list.Add("old");
    EXPECT_EQ(list.LoadFromFields(k.text, k.delimiter, 1), static_cast<int>(k.lines.size()));
    EXPECT_EQ(Items(list), k.lines);
  }
  CTxtArray list;
  list.Add("old");
  // With the clear flag at 0 the fields are appended, and the result is the new size of the list
  // (1 + 2), not the number of fields.
  EXPECT_EQ(list.LoadFromFields("n,m", ',', 0), 3);  // clear 0 appends
  EXPECT_EQ(Items(list), (Lines{"old", "n", "m"}));
  // A null text adds nothing and still returns the size, 3.
  EXPECT_EQ(list.LoadFromFields(nullptr, ',', 0), 3);
}

TEST(CTxtArrayLoad, TextMayBeAnItemOfTheListItReplaces) {
  CTxtArray list;
  list.Add("x\ny");
  // The source text belongs to an item that the load replaces, so it has to be read in full before
  // the old items go.
  EXPECT_EQ(list.LoadFromTxt(list.GetAtTxt(0)), 2);
  EXPECT_EQ(Items(list), (Lines{"x", "y"}));
  list.Add("p, q");
  EXPECT_EQ(list.LoadFromFields(list.GetAtTxt(2), ',', 1), 2);
  EXPECT_EQ(Items(list), (Lines{"p", "q"}));
}

TEST(CTxtArrayLoad, LoadFromTxtArrayAndStrArray) {
  CTxtArray source;
  source.Add("a");
  source.Add(nullptr);
  source.SetAt(3, "d");
  CTxtArray list;
  list.Add("old");
  // With 1 the four slots are appended after "old", making 5; the hole comes across as an item
  // without text, not as a hole.
  EXPECT_EQ(list.LoadFromTxtArray(&source, 1), 5);
  EXPECT_EQ(Items(list), (Lines{"old", "a", "<null>", "<null>", "d"}));
  EXPECT_EQ(list.LoadFromTxtArray(&source, 0), 4);
  EXPECT_EQ(Items(list), (Lines{"a", "<null>", "<null>", "d"}));
  EXPECT_NE(list.GetAt(0), source.GetAt(0));  // copies, not shared items

  // Appending the list to itself doubles it from 4 to 8; replacing it with itself keeps those 8,
  // and index 4 is the first appended copy, "a".
  EXPECT_EQ(list.LoadFromTxtArray(&list, 1), 8);  // itself, appended
  EXPECT_EQ(list.LoadFromTxtArray(&list, 0), 8);  // itself, replaced
  EXPECT_EQ(Items(list)[4], "a");
  EXPECT_EQ(list.LoadFromTxtArray(nullptr, 0), 0);

  // LoadFromStrArray replaces the list with the given strings and returns their count.
  EXPECT_EQ(list.LoadFromStrArray({"x", "", "Y"}), 3);
  EXPECT_EQ(Items(list), (Lines{"x", "", "Y"}));
  EXPECT_EQ(list.LoadFromStrArray({}), 0);
}

// ---- Files -------------------------------------------------------------------

class CTxtArrayFile : public TempDirTest {
 protected:
  // BGETLRAM is cleared before and after each test, so a value set by one test cannot change the
  // line reader's buffer in the next.
  void SetUp() override { quillet::test::SetEnv("BGETLRAM", nullptr); }
  void TearDown() override { quillet::test::SetEnv("BGETLRAM", nullptr); }
};

TEST_F(CTxtArrayFile, BothLoadersTable) {
  const std::string longLine(150000, 'L');
  // kept is the longest line the loaders keep, kLineBuffer - 1 characters; the rest of a longer
  // line is dropped and does not become a new line.
  const std::string kept(CTxtArray::kLineBuffer - 1, 'L');
  struct Case {
    const char* name;
    std::string bytes;
    Lines buffered;  // LoadFromFileBuf
    Lines plain;     // LoadFromFile
  };
  // The buffered loader keeps a last line without a line end, ends a line at a CR followed by CR
  // LF, a Ctrl-Z or a NUL, and stops at a line that begins with Ctrl-Z; the plain loader drops an
  // unterminated last line and treats a lone CR as a line end.
  const Case cases[] = {
      {"no final line end", "a\r\nb", {"a", "b"}, {"a"}},
      {"CR LF", "a\r\nb\r\n", {"a", "b"}, {"a", "b"}},
      {"LF", "a\nb\n", {"a", "b"}, {"a", "b"}},
      {"empty file", "", {}, {}},
      {"empty lines", "\r\n\n\r\n", {"", "", ""}, {"", "", ""}},
      {"lone CR", "a\rb\n", {"ab"}, {"a", "b"}},
      {"CR CR LF", "a\r\r\nb\n", {"a", "b"}, {"a", "", "b"}},
      {"Ctrl-Z line in the middle", "a\r\n\x1A\r\nb\r\n", {"a"}, {"a", "\x1A", "b"}},
      {"Ctrl-Z ending a line",
       "a\x1A"
       "b\n",
       {"a", "b"},
       {"a\x1A"
        "b"}},
      {"Ctrl-Z at the start",
       "\x1A"
       "a\n",
       {},
       {"\x1A"
        "a"}},
      {"NUL ends a buffered line", std::string("a\0b\n", 4), {"a", "b"}, {"a"}},
      {"150,000 characters", longLine + "\r\nnext\r\n", {kept, "next"}, {kept, "next"}},
      {"150,000 without line end", "first\n" + longLine, {"first", kept}, {"first"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const std::string path = dir.Write("case.txt", k.bytes);
    CTxtArray list;
    CTxt message;
    list.Add("old");
    EXPECT_EQ(list.LoadFromFileBuf(path.c_str(), message, 0), static_cast<int>(k.buffered.size()));
    EXPECT_EQ(Items(list), k.buffered);
    list.Add("old");
    EXPECT_EQ(list.LoadFromFile(path.c_str(), message), static_cast<int>(k.plain.size()));
    EXPECT_EQ(Items(list), k.plain);
    // A buffer size of 0 shows that the loader closed the shared line reader after the case,
    // including the error cases.
    EXPECT_EQ(LineReaderBufferSize(), 0);  // the reader is idle again
  }
}

TEST_F(CTxtArrayFile, MaxLinesStopsTheBufferedLoader) {
  std::string bytes;
  for (int i = 0; i < 10; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  const std::string path = dir.Write("ten.txt", bytes);
  const struct {
    int maxLines;
    int count;
  } cases[] = {{2, 2}, {1, 1}, {0, 10}, {-3, 10}, {10, 10}, {11, 10}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.maxLines);
    CTxtArray list;
    CTxt message;
    EXPECT_EQ(list.LoadFromFileBuf(path.c_str(), message, k.maxLines), k.count);
    // The last loaded line is "line count-1", which shows that the lines were taken from the start
    // of the file, in order.
    EXPECT_STREQ(list.GetAtTxt(k.count - 1), ("line " + std::to_string(k.count - 1)).c_str());
  }
}

TEST_F(CTxtArrayFile, SmallBufferDeliversLongLinesWhole) {
  // BGETLRAM 5 means the smallest buffer: lines much longer than it are
  // assembled over several refills, at every offset.
  quillet::test::SetEnv("BGETLRAM", "5");
  Lines expected;
  std::string bytes;
  for (int i = 0; i < 60; ++i) {
    // Line i is i * 97 % 3500 bytes long, up to 3499, and every third line ends with a bare LF
    // instead of CR LF, so line ends fall at many offsets within the small buffer.
    std::string line(static_cast<std::size_t>(i * 97 % 3500), static_cast<char>('a' + i % 26));
    expected.push_back(line);
    bytes += line + (i % 3 ? "\r\n" : "\n");
  }
  const std::string path = dir.Write("long.txt", bytes);
  ASSERT_EQ(OpenLineReader(path.c_str()), 1);
  // This check confirms that BGETLRAM 5 yields the minimum buffer before the real load runs with
  // it.
  EXPECT_EQ(LineReaderBufferSize(), kLineReaderMinBuffer);
  CloseLineReader();
  CTxtArray list;
  CTxt message;
  EXPECT_EQ(list.LoadFromFileBuf(path.c_str(), message, 0), 60);
  EXPECT_EQ(Items(list), expected);
}

TEST_F(CTxtArrayFile, FilesThatCannotBeOpenedLeaveTheListAndSayWhy) {
  const std::string missing = dir.File("missing.txt");
  const std::string folder = dir.Path();
  struct Case {
    const char* name;
    std::string path;
  };
  // A missing file, a missing folder and a folder given as the file each make all three loaders
  // return -1, with a message that starts with the path.
  const Case cases[] = {
      {"missing file", missing}, {"missing folder", dir.File("none/x.txt")}, {"a folder", folder}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTxtArray list;
    list.Add("kept");
    CTxt message;
    const std::string prefix = "Cannot open " + k.path + " (";
    EXPECT_EQ(list.LoadFromFileBuf(k.path.c_str(), message, 0), -1);
    EXPECT_EQ(std::string(message.GetData()).rfind(prefix, 0), 0u) << message.GetData();
    message.Empty();
    EXPECT_EQ(list.LoadFromFile(k.path.c_str(), message), -1);
    EXPECT_EQ(std::string(message.GetData()).rfind(prefix, 0), 0u) << message.GetData();
    message.Empty();
    EXPECT_EQ(list.LoadFromCSV(k.path.c_str(), message), -1);
    EXPECT_EQ(std::string(message.GetData()).rfind(prefix, 0), 0u) << message.GetData();
    // A failed open leaves the list as it was, with "kept" still in it.
    EXPECT_EQ(Items(list), (Lines{"kept"}));
    EXPECT_EQ(LineReaderBufferSize(), 0);
  }
  CTxtArray list;
  CTxt message;
  EXPECT_EQ(list.LoadFromFileBuf(missing.c_str(), message, 0), -1);
  EXPECT_EQ(std::string(message.GetData()), CannotOpen(missing, ENOENT));
  EXPECT_EQ(list.LoadFromFileBuf(nullptr, message, 0), -1);
  EXPECT_EQ(list.LoadFromFile(nullptr, message), -1);
}

TEST_F(CTxtArrayFile, FileThatVanishedIsReportedAsMissing) {
  const std::string path = dir.Write("gone.txt", "a\r\n");
  ASSERT_TRUE(std::filesystem::exists(path));
  // Deleting the file after it was written makes the loader report the same ENOENT message as for
  // a file that was never there.
  std::filesystem::remove(path);
  CTxtArray list;
  CTxt message;
  EXPECT_EQ(list.LoadFromFileBuf(path.c_str(), message, 0), -1);
  EXPECT_EQ(std::string(message.GetData()), CannotOpen(path, ENOENT));
}

TEST_F(CTxtArrayFile, LoadFromCsvTable) {
  struct Case {
    std::string bytes;
    Lines lines;
  };
  // Fields become tab-separated; a quoted field keeps its commas, and "\"x\"\"y\"" yields "xy"; an
  // unclosed quote ends at the line end with its comma kept; an empty line stays as "".
  const Case cases[] = {
      {"a,\"b,c\",d\r\n", {"a\tb,c\td"}},
      {"\"x\"\"y\"\r\n", {"xy"}},
      {"1,2\r\n\r\n\"open,\r\nnext,x\r\n", {"1\t2", "", "open,", "next\tx"}},
      {",,\n", {"\t\t"}},
      {"", {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bytes);
    const std::string path = dir.Write("quotes.csv", k.bytes);
    CTxtArray list;
    CTxt message;
    EXPECT_EQ(list.LoadFromCSV(path.c_str(), message), static_cast<int>(k.lines.size()));
    EXPECT_EQ(Items(list), k.lines);
  }
}

TEST_F(CTxtArrayFile, SaveToFileTable) {
  struct Case {
    const char* name;
    int items;
    int maxLines;
    int written;
    const char* message;  // before the path
  };
  // maxLines 0 saves every item, and a larger limit saves only what exists; the message says
  // "line" for 0 and 1 and "lines" otherwise.
  const Case cases[] = {
      {"three of ten", 10, 3, 3, "Saved 3 lines to "},
      {"all of ten", 10, 0, 10, "Saved 10 lines to "},
      {"one item", 1, 0, 1, "Saved 1 line to "},
      {"no items", 0, 0, 0, "Saved 0 line to "},
      {"limit above the count", 2, 5, 2, "Saved 2 lines to "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    CTxtArray list;
    std::string expected;
    for (int i = 0; i < k.items; ++i) {
      const std::string line = "L" + std::to_string(i);
      list.Add(line.c_str());
      if (i < k.written) expected += line + "\r\n";
    }
    // The file is prefilled, so the exact byte comparison below shows that an append flag of 0
    // replaces the old content.
    const std::string path = dir.Write("out.txt", "previous content");
    CTxt message;
    EXPECT_EQ(list.SaveToFile(path.c_str(), message, k.maxLines, 0), 0);
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(std::string(message.GetData()), k.message + path);
  }
}

TEST_F(CTxtArrayFile, SaveToFileAppendsAndReportsFailures) {
  CTxtArray list;
  list.Add("x");
  list.Add(nullptr);
  const std::string path = dir.Write("log.txt", "first\r\n");
  CTxt message;
  // With the append flag at 1 the lines go after "first", and the item without text is written as
  // an empty line.
  EXPECT_EQ(list.SaveToFile(path.c_str(), message, 0, 1), 0);
  EXPECT_EQ(ReadBytes(path), "first\r\nx\r\n\r\n");
  EXPECT_EQ(std::string(message.GetData()), "Saved 2 lines to " + path);

  const std::string nowhere = dir.File("no/such/folder.txt");
  // A path in a folder that does not exist returns -1 with the system's reason for the missing
  // folder; a folder as the target and a null path also return -1.
  EXPECT_EQ(list.SaveToFile(nowhere.c_str(), message, 0, 0), -1);
  EXPECT_EQ(std::string(message.GetData()), CannotOpenToWrite(nowhere));
  EXPECT_EQ(list.SaveToFile(dir.Path().c_str(), message, 0, 0), -1);
  EXPECT_EQ(std::string(message.GetData()).rfind("Cannot open " + dir.Path() + " (", 0), 0u);
  EXPECT_EQ(list.SaveToFile(nullptr, message, 0, 0), -1);
}

#ifndef _WIN32
TEST_F(CTxtArrayFile, SaveToFileReportsAWriteThatFails) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  CTxtArray list;
  // About 880,000 bytes cannot all sit in a stream buffer, so writing to /dev/full fails with
  // ENOSPC and SaveToFile reports it as a write error, not an open error.
  for (int i = 0; i < 20000; ++i) list.Add("a line that does not fit on a full device");
  CTxt message;
  EXPECT_EQ(list.SaveToFile("/dev/full", message, 0, 0), -1);
  EXPECT_EQ(std::string(message.GetData()),
            "Cannot write /dev/full (" + quillet::plat::RuntimeErrorText(ENOSPC) + ")");
}
#endif

TEST_F(CTxtArrayFile, SavedLinesLoadBackTheSame) {
  CTxtArray list;
  Load(list, {"alpha", "", "x = Optimize(\"x\", 1, 1, 9, 1);", "\tTAB", "last"});
  const std::string path = dir.File("round.txt");
  CTxt message;
  ASSERT_EQ(list.SaveToFile(path.c_str(), message, 0, 0), 0);
  CTxtArray back;
  EXPECT_EQ(back.LoadFromFileBuf(path.c_str(), message, 0), 5);
  // Compare ignores case, so the Items check after the second load confirms that the bytes
  // themselves came back unchanged, tabs and quotes included.
  EXPECT_EQ(back.Compare(&list), 0);
  EXPECT_EQ(back.LoadFromFile(path.c_str(), message), 5);
  EXPECT_EQ(Items(back), Items(list));
}

TEST_F(CTxtArrayFile, ReadFileLineRejectsBadArguments) {
  const std::string path = dir.Write("one.txt", "abc\n");
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char buffer[8];
  // A null buffer, a size of 0 or a null file each return -1 without reading.
  EXPECT_EQ(ReadFileLine(nullptr, 8, file), -1);
  EXPECT_EQ(ReadFileLine(buffer, 0, file), -1);
  EXPECT_EQ(ReadFileLine(buffer, 8, nullptr), -1);
  // A size of 3 keeps two bytes and the terminator; the following call returns -1, so the cut-off
  // "c" is not delivered as a line.
  EXPECT_EQ(ReadFileLine(buffer, 3, file), 2);  // size - 1 bytes kept
  EXPECT_STREQ(buffer, "ab");
  EXPECT_EQ(ReadFileLine(buffer, 8, file), -1);
  std::fclose(file);
}

}  // namespace

namespace {

// Loading into a list that holds lines reuses its blocks: files larger and
// smaller than the one before, a file whose texts fill its block to the last
// byte (no line end after the last line), and a line longer than the reader
// keeps must all come back whole.
TEST_F(CTxtArrayFile, ReloadsIntoTheSameListKeepEveryLine) {
  // Line i is i % width copies of a letter followed by i, so the lengths vary within each file and
  // each line can be told apart.
  const auto many = [](int lines, int width, const char* end) {
    std::string bytes;
    for (int i = 0; i < lines; ++i)
      bytes += std::string(static_cast<std::size_t>(i % width), static_cast<char>('a' + i % 26)) +
               std::to_string(i) + end;
    return bytes;
  };
  const std::string longest(CTxtArray::kLineBuffer - 1, 'L');
  // The files alternate between large and small; the first ends without a line end, and the fourth
  // holds a line of longest + "cut", which is longer than the reader keeps, then "last" without a
  // line end.
  const std::string files[] = {
      "a\nb",       many(20000, 40, "\r\n"),
      "x\r\ny\r\n", many(60000, 90, "\n") + longest + "cut\n" + "last",
      "",           many(3000, 200, "\r\n"),
  };
  CTxtArray list;
  for (const std::string& bytes : files) {
    Lines expected;
    // The expected lines are derived the way the buffered loader splits them: at LF, dropping one
    // trailing CR and cutting to kLineBuffer - 1; a final LF adds no empty line, and an empty file
    // gives none.
    for (std::size_t start = 0; start < bytes.size();) {
      std::size_t end = bytes.find('\n', start);
      if (end == std::string::npos) end = bytes.size();
      std::string line = bytes.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.size() > longest.size()) line.resize(longest.size());
      expected.push_back(line);
      start = end + 1;
    }
    const std::string path = dir.Write("reload.txt", bytes);
    CTxt message;
    // The same list is loaded each time, so each file reuses the blocks left by the one before.
    ASSERT_EQ(list.LoadFromFileBuf(path.c_str(), message, 0), static_cast<int>(expected.size()));
    EXPECT_EQ(Items(list), expected) << bytes.size() << " bytes";
  }
}

// The lines of a loaded file share the list's blocks; every way of changing,
// removing, moving out or sorting them must keep them right (the sanitizers
// catch any release of a lent text).
TEST_F(CTxtArrayFile, LoadedLinesCanBeChangedRemovedAndMovedOut) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + "\r\n";
  const std::string path = dir.Write("lines.txt", text);
  CTxtArray list;
  CTxt message;
  ASSERT_EQ(list.LoadFromFileBuf(path.c_str(), message, 0), 20000);

  // Changes that grow, shrink, append, format, upper-case and empty the texts are all applied to
  // lines whose texts sit in the list's blocks.
  list.GetAt(0)->SetTxt("a text longer than the line it replaces, in a buffer of its own");
  list.GetAt(1)->SetTxt("x");  // shorter: may stay where it is
  *list.GetAt(2) += " and more";
  list.GetAt(3)->Format("formatted %d", 42);
  list.GetAt(4)->MakeUpper();
  list.GetAt(5)->Empty();
  EXPECT_STREQ(list.GetAtTxt(0), "a text longer than the line it replaces, in a buffer of its own");
  EXPECT_STREQ(list.GetAtTxt(1), "x");
  EXPECT_STREQ(list.GetAtTxt(2), "line 2 and more");
  EXPECT_STREQ(list.GetAtTxt(3), "formatted 42");
  EXPECT_STREQ(list.GetAtTxt(4), "LINE 4");
  // Empty leaves the item without data, so GetAtTxt returns null.
  EXPECT_EQ(list.GetAtTxt(5), nullptr);

  // Item 6 is moved out and item 7 copied out; both must outlive the RemoveAll below.
  CTxt moved(std::move(*list.GetAt(6)));
  CTxt copied(*list.GetAt(7));
  EXPECT_EQ(list.RemoveAt(8), 0);
  EXPECT_STREQ(list.GetAtTxt(8), "line 9");
  list.Sort();
  EXPECT_EQ(list.GetSize(), 19999);
  list.RemoveAll();
  // What was moved or copied out owns its text.
  EXPECT_STREQ(moved, "line 6");
  EXPECT_STREQ(copied, "line 7");
  // A positive capacity in the moved text shows it holds a buffer of its own rather than a place
  // in the released blocks.
  EXPECT_GT(moved.capacity, 0);

  // Loading again replaces the lines and their blocks.
  ASSERT_EQ(list.LoadFromFileBuf(path.c_str(), message, 0), 20000);
  // Two loads in a row replace the lines and blocks of the previous load, and the last line reads
  // back intact.
  ASSERT_EQ(list.LoadFromFileBuf(path.c_str(), message, 0), 20000);
  EXPECT_STREQ(list.GetAtTxt(19999), "line 19999");
}

}  // namespace
