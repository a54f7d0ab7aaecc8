// CTxt storage, setting, editing and searching.
#include "txt/CTxt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Copies exactly GetLength bytes, so NUL bytes inside the text are kept; "<null>" stands for an
// object without a buffer, which differs from an empty text "".
std::string Text(const CTxt& t) {
  return t.GetData() ? std::string(t.GetData(), t.GetLength()) : "<null>";
}

// Reading the object as const char* is what allocates its buffer: afterwards GetData is non-null,
// yet the text still counts as empty.
TEST(CTxtStorage, NewObjectHasNoBufferUntilReadAsPlainText) {
  CTxt t;
  EXPECT_EQ(t.GetData(), nullptr);
  EXPECT_EQ(t.GetLength(), 0);
  EXPECT_EQ(t.capacity, 0);
  EXPECT_EQ(t.IsEmpty(), 1);
  EXPECT_EQ(t.IsFilled(), 0);
  const char* plain = t;
  EXPECT_STREQ(plain, "");
  EXPECT_NE(t.GetData(), nullptr);
  EXPECT_EQ(t.IsEmpty(), 1);
}

// Every growth allocates new length + 2 bytes: "abc" gives 5, and appending "d" needs 4 + 2 = 6,
// so a new buffer. A shorter text reuses the buffer, and single characters are appended in place
// until length + 2 exceeds the capacity.
TEST(CTxtStorage, GrowthIsExactNewLengthPlusTwo) {
  CTxt t;
  t = "abc";
  EXPECT_EQ(t.capacity, 5);
  char* before = t.GetData();
  t.AddTxt("d");
  EXPECT_EQ(t.capacity, 6);
  EXPECT_NE(t.GetData(), before);  // reallocated
  t = "x";
  EXPECT_EQ(t.capacity, 6);  // a shorter text keeps its buffer
  EXPECT_EQ(Text(t), "x");
  t.Add('y');
  EXPECT_EQ(t.capacity, 6);
  // Add returns the new length: "xy" plus 'z' is 3.
  EXPECT_EQ(t.Add('z'), 3);
  t.Add('w');  // 4 + 2 = 6: still fits
  EXPECT_EQ(t.capacity, 6);
  t.Add('v');  // 5 + 2 > 6
  EXPECT_EQ(t.capacity, 7);
  EXPECT_EQ(Text(t), "xyzwv");
}

// MakeEmpty keeps an existing buffer and its capacity, while Empty frees it; MakeEmpty on an
// object without a buffer allocates 0 + 2 bytes. Shutdown is called twice in a row, and the second
// call must do no harm.
TEST(CTxtStorage, EmptyFormsAndRelease) {
  CTxt t("abc");
  t.MakeEmpty();
  EXPECT_NE(t.GetData(), nullptr);
  EXPECT_EQ(t.capacity, 5);
  EXPECT_EQ(t.IsEmpty(), 1);
  t.AddTxt("x");
  EXPECT_EQ(Text(t), "x");
  t.Empty();
  EXPECT_EQ(t.GetData(), nullptr);
  EXPECT_EQ(t.capacity, 0);
  t.MakeEmpty();
  EXPECT_EQ(t.capacity, 2);
  t.ReleaseBuffer();
  EXPECT_EQ(t.GetData(), nullptr);
  CTxt::Shutdown();
  CTxt::Shutdown();
}

// AddTxt with an empty text returns the length 0 yet allocates a buffer holding the empty string.
TEST(CTxtStorage, AddingEmptyTextToObjectWithoutBufferGivesBuffer) {
  CTxt t;
  EXPECT_EQ(t.AddTxt(""), 0);
  ASSERT_NE(t.GetData(), nullptr);
  EXPECT_STREQ(t.GetData(), "");
}

// A null text counts as no text: the constructor allocates nothing, and SetTxt(nullptr) releases
// the buffer the object had.
TEST(CTxtStorage, NullTextConstructsAndSetsEmpty) {
  CTxt t(nullptr);
  EXPECT_EQ(t.GetData(), nullptr);
  t = "abc";
  t.SetTxt(nullptr);
  EXPECT_EQ(t.GetData(), nullptr);
  EXPECT_EQ(t.GetLength(), 0);
}

// Assigning from an object without a buffer changes nothing, but assigning from one holding ""
// empties the target while it keeps a buffer; self-assignment keeps the text.
TEST(CTxtStorage, AssigningObjectWithoutBufferLeavesTarget) {
  CTxt target("abc");
  CTxt none;
  target = none;
  EXPECT_EQ(Text(target), "abc");
  CTxt holdsEmpty("");
  target = holdsEmpty;
  EXPECT_EQ(target.GetLength(), 0);
  EXPECT_NE(target.GetData(), nullptr);
  target = "self";
  target = target;
  EXPECT_EQ(Text(target), "self");
}

TEST(CTxtStorage, CopyAndMoveConstruction) {
  CTxt none;
  CTxt copyOfNone(none);
  EXPECT_EQ(copyOfNone.GetData(), nullptr);
  // Built with Add so the NUL byte counts in the length of 4; the copy must take all 4 bytes, not
  // stop at the NUL.
  CTxt source("a");
  source.Add('\0');
  source.Add('b');
  source.Add('c');
  CTxt copy(source);
  EXPECT_EQ(copy.GetLength(), 4);
  EXPECT_EQ(std::string(copy.GetData(), 4), std::string("a\0bc", 4));
  EXPECT_NE(copy.GetData(), source.GetData());
  // Moving leaves the source without a buffer.
  CTxt moved(std::move(copy));
  EXPECT_EQ(moved.GetLength(), 4);
  EXPECT_EQ(copy.GetData(), nullptr);
}

// Each argument points into the object's own buffer: SetTxt from an offset inside it, AddTxt of
// itself, and Format with it as both arguments, while the result is written into that same object.
TEST(CTxtStorage, AliasedArgumentsAreSafe) {
  CTxt t("abcdef");
  t.SetTxt(t.GetData() + 2);
  EXPECT_EQ(Text(t), "cdef");
  t.AddTxt(t.GetData());
  EXPECT_EQ(Text(t), "cdefcdef");
  t.Format("%s|%s", t.GetData(), t.GetData());
  EXPECT_EQ(Text(t), "cdefcdef|cdefcdef");
}

// MakeLength only shortens: 10 exceeds the length 2 and -1 is negative, so both leave "ab".
TEST(CTxtStorage, MakeLengthAndSetAt) {
  CTxt t("abcdef");
  t.MakeLength(2);
  EXPECT_EQ(Text(t), "ab");
  EXPECT_EQ(t.GetLength(), 2);
  t.MakeLength(10);
  EXPECT_EQ(Text(t), "ab");
  t.MakeLength(-1);
  EXPECT_EQ(Text(t), "ab");
  t.SetAt(1, '\0');  // shortens the plain text, not the length
  EXPECT_EQ(t.GetLength(), 2);
  EXPECT_STREQ(t.GetData(), "a");
  EXPECT_EQ(t.GetAt(0), 'a');
  EXPECT_EQ(t[0], 'a');
}

// FillChar with count 0 still writes one character. SetTxtFixLen takes at most n characters and
// drops trailing blanks: the first 5 of "abc   def" are "abc  ", giving "abc"; a negative n takes
// the whole text.
TEST(CTxtStorage, FillCharAndFixedLength) {
  CTxt t;
  EXPECT_EQ(t.FillChar('*', 3), 3);
  EXPECT_EQ(Text(t), "***");
  EXPECT_EQ(t.FillChar('-', 0), 1);
  EXPECT_EQ(Text(t), "-");
  t.SetTxtFixLen("abc   def", 5);
  EXPECT_EQ(Text(t), "abc");
  t.SetTxtFixLen("ab", 5);
  EXPECT_EQ(Text(t), "ab");
  t.SetTxtFixLen("abcdef", 3);
  EXPECT_EQ(Text(t), "abc");
  t.SetTxtFixLen("ab  ", -1);
  EXPECT_EQ(Text(t), "ab");
}

// ---- Editing ---------------------------------------------------------------

struct EditCase {
  // Used as the gtest parameter name, so it must be unique and made only of letters, digits and
  // underscores.
  const char* name;
  const char* start;  // null: an object without buffer
  std::function<int(CTxt&)> edit;
  // Compared with the value the edit returns.
  int result;
  const char* after;  // null: no buffer afterwards
};

class CTxtEdit : public ::testing::TestWithParam<EditCase> {};

// The strlen check requires the stored length to match the plain text, so an edit may leave no NUL
// byte inside it.
TEST_P(CTxtEdit, GivesResultAndText) {
  const EditCase& c = GetParam();
  CTxt t(c.start);
  EXPECT_EQ(c.edit(t), c.result);
  if (c.after == nullptr) {
    EXPECT_EQ(t.GetData(), nullptr);
  } else {
    ASSERT_NE(t.GetData(), nullptr);
    EXPECT_EQ(Text(t), c.after);
    EXPECT_EQ(static_cast<int>(std::strlen(t.GetData())), t.GetLength());
  }
}

// Negative results leave the text unchanged. RemoveRange gives -1 for a negative start, -2 for a
// start at or past the end, even without a buffer, and -3 for a zero count; the Find cases give -1
// on an empty text and -2 when nothing is found. ReplaceInText and RemoveFromText ignore case;
// ReplaceInText resumes after each replacement, so "aaaa" gives "aa" and inserted text is not
// searched again. GetField drops trailing blanks when its third argument is 1, and an empty part
// leaves no buffer.
const EditCase kEdits[] = {
    {"InsertFrontForNegative", "ab", [](CTxt& t) { return t.InsertAt(-5, "x"); }, 3, "xab"},
    {"InsertAppendsBeyondEnd", "ab", [](CTxt& t) { return t.InsertAt(99, "x"); }, 3, "abx"},
    {"InsertMiddle", "ab", [](CTxt& t) { return t.InsertAt(1, "xy"); }, 4, "axyb"},
    {"InsertNullChangesNothing", "ab", [](CTxt& t) { return t.InsertAt(1, nullptr); }, 2, "ab"},
    {"InsertEmptyChangesNothing", "ab", [](CTxt& t) { return t.InsertAt(1, ""); }, 2, "ab"},
    {"InsertIntoNoBuffer", nullptr, [](CTxt& t) { return t.InsertAt(3, "x"); }, 1, "x"},
    {"InsertChar", "ac", [](CTxt& t) { return t.InsertAt(1, 'b'); }, 3, "abc"},
    {"RemoveRangeMiddle", "abcdef", [](CTxt& t) { return t.RemoveRange(1, 2); }, 4, "adef"},
    {"RemoveRangeCut", "abcdef", [](CTxt& t) { return t.RemoveRange(4, 10); }, 4, "abcd"},
    {"RemoveRangeAtEnd", "abcdef", [](CTxt& t) { return t.RemoveRange(6, 1); }, -2, "abcdef"},
    {"RemoveRangeNegative", "abcdef", [](CTxt& t) { return t.RemoveRange(-1, 1); }, -1, "abcdef"},
    {"RemoveRangeZeroCount", "abcdef", [](CTxt& t) { return t.RemoveRange(1, 0); }, -3, "abcdef"},
    {"RemoveRangeEmpty", nullptr, [](CTxt& t) { return t.RemoveRange(0, 1); }, -2, nullptr},
    {"ReplaceFolded", "aBcAB", [](CTxt& t) { return t.ReplaceInText("ab", "X"); }, 3, "XcX"},
    {"ReplaceNoOverlap", "aaaa", [](CTxt& t) { return t.ReplaceInText("aa", "a"); }, 2, "aa"},
    {"ReplaceNotRescanned", "ab", [](CTxt& t) { return t.ReplaceInText("a", "aa"); }, 3, "aab"},
    {"ReplaceNullDeletes", "xaXb", [](CTxt& t) { return t.ReplaceInText("x", nullptr); }, 2, "ab"},
    {"ReplaceEmptyDeletes", "xaXb", [](CTxt& t) { return t.ReplaceInText("x", ""); }, 2, "ab"},
    {"ReplaceOnEmpty", "", [](CTxt& t) { return t.ReplaceInText("x", "y"); }, -1, ""},
    {"ReplaceEmptyFind", "abc", [](CTxt& t) { return t.ReplaceInText("", "y"); }, 3, "abc"},
    {"ReplaceTailTooShort", "abc", [](CTxt& t) { return t.ReplaceInText("cd", "y"); }, 3, "abc"},
    {"RemoveFromTextMissing", "abcdef", [](CTxt& t) { return t.RemoveFromText("xyz"); }, 6,
     "abcdef"},
    {"RemoveFromTextLonger", "abc", [](CTxt& t) { return t.RemoveFromText("abcdefg"); }, 3, "abc"},
    {"RemoveFromTextFolded", "Optimize(x)", [](CTxt& t) { return t.RemoveFromText("OPTIMIZE"); }, 3,
     "(x)"},
    {"RemoveFromTextEmpty", nullptr, [](CTxt& t) { return t.RemoveFromText("a"); }, -1, nullptr},
    {"RemoveCharList", "a-b_c-", [](CTxt& t) { return t.RemoveCharList("-_"); }, 3, "abc"},
    {"RemoveCharListCaseSensitive", "aAbB", [](CTxt& t) { return t.RemoveCharList("ab"); }, 2,
     "AB"},
    {"RemoveCharListEmpty", "", [](CTxt& t) { return t.RemoveCharList("a"); }, -1, ""},
    {"ExtractChar", "a1b2c3", [](CTxt& t) { return t.ExtractChar("0123456789"); }, 3, "123"},
    {"ExtractCharEmpty", nullptr, [](CTxt& t) { return t.ExtractChar("a"); }, -1, nullptr},
    {"RemoveChar", "a b c", [](CTxt& t) { return t.RemoveChar(' '); }, 3, "abc"},
    {"RemoveCharEmpty", "", [](CTxt& t) { return t.RemoveChar(' '); }, -1, ""},
    {"ReplaceCharCounts", "a/b/c", [](CTxt& t) { return t.Replace('/', '\\'); }, 2, "a\\b\\c"},
    {"ReplaceCharEmpty", nullptr, [](CTxt& t) { return t.Replace('a', 'b'); }, 0, nullptr},
    {"TrimBothEnds", "--a-b--", [](CTxt& t) { return t.Trim('-'); }, 3, "a-b"},
    {"TrimAllGone", "--", [](CTxt& t) { return t.Trim('-'); }, 0, ""},
    {"TrimEmpty", nullptr, [](CTxt& t) { return t.Trim('-'); }, 0, nullptr},
    {"TrimRightCountsRemoved", "ab  ", [](CTxt& t) { return t.TrimRight(' '); }, 2, "ab"},
    {"TrimRightNothing", " ab", [](CTxt& t) { return t.TrimRight(' '); }, 0, " ab"},
    {"TrimRightEmpty", "", [](CTxt& t) { return t.TrimRight(' '); }, 0, ""},
    {"TrimNumPlain", "(1.5e3)", [](CTxt& t) { return t.TrimNum(0); }, 4, "1.53"},
    {"TrimNumParens", "(1.5e3)", [](CTxt& t) { return t.TrimNum(1); }, 6, "(1.53)"},
    {"TrimNumKeepsUpperE", "x1.5E+3y", [](CTxt& t) { return t.TrimNum(0); }, 6, "1.5E+3"},
    {"TrimNumNoBuffer", nullptr, [](CTxt& t) { return t.TrimNum(0); }, 0, nullptr},
    {"UpperAsciiOnly", "aZ\xe4_1",
     [](CTxt& t) {
       // The result of MakeUpper is not used; the length shows the text kept its 5 bytes, and the
       // byte above 127 stays as it is.
       t.MakeUpper();
       return t.GetLength();
     },
     5, "AZ\xe4_1"},
    {"LowerAsciiOnly", "Az\xc4_1",
     [](CTxt& t) {
       // Only ASCII letters change; the byte above 127 is left alone, as in MakeUpper.
       t.MakeLower();
       return t.GetLength();
     },
     5, "az\xc4_1"},
    {"UpperNoBuffer", nullptr,
     [](CTxt& t) {
       // Without a buffer MakeUpper allocates none, and the length stays 0.
       t.MakeUpper();
       return t.GetLength();
     },
     0, nullptr},
    {"FindChar", "abcb", [](CTxt& t) { return t.FindChar('b'); }, 1, "abcb"},
    {"FindCharMissing", "abc", [](CTxt& t) { return t.FindChar('x'); }, -2, "abc"},
    {"FindCharEmpty", "", [](CTxt& t) { return t.FindChar('x'); }, -1, ""},
    {"FindCharList", "abc,d;e", [](CTxt& t) { return t.FindCharList(";,"); }, 3, "abc,d;e"},
    {"FindCharListMissing", "abc", [](CTxt& t) { return t.FindCharList("xyz"); }, -2, "abc"},
    {"FindCharListEmpty", nullptr, [](CTxt& t) { return t.FindCharList("x"); }, -1, nullptr},
    {"GetFieldBeforeDelimiter", "old", [](CTxt& t) { return t.GetField("key  |value", '|', 1); }, 3,
     "key"},
    {"GetFieldKeepsBlanks", "old", [](CTxt& t) { return t.GetField("key  |value", '|', 0); }, 5,
     "key  "},
    {"GetFieldNoDelimiter", "old", [](CTxt& t) { return t.GetField("whole", '|', 0); }, 5, "whole"},
    {"GetFieldNulDelimiter", "old", [](CTxt& t) { return t.GetField("a|b", '\0', 0); }, 3, "a|b"},
    {"GetFieldEmptyPart", "old", [](CTxt& t) { return t.GetField("|b", '|', 0); }, 0, nullptr},
};

// The generator names each instance after its case, so a failure reports the case name.
INSTANTIATE_TEST_SUITE_P(Table, CTxtEdit, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<EditCase>& info) {
                           return info.param.name;
                         });

// Capacity 8 is the 6 + 2 from construction: the shorter result is written into the same buffer.
TEST(CTxtEdit, ShorterResultKeepsBuffer) {
  CTxt t("abcdef");
  char* buffer = t.GetData();
  t.ReplaceInText("bcd", "");
  EXPECT_EQ(t.GetData(), buffer);
  EXPECT_EQ(t.capacity, 8);
}

// One 'B' at 75000 among 150000 'a's: matching "b" ignores case, and replacing it by "xyz" gives
// 150000 - 1 + 3 = 150002; removing the first 100000 leaves 50002.
TEST(CTxtEdit, LongLinesKeepWorking) {
  std::string line(150000, 'a');
  line[75000] = 'B';
  CTxt t(line.c_str());
  EXPECT_EQ(t.GetLength(), 150000);
  EXPECT_EQ(t.ReplaceInText("b", "xyz"), 150002);
  EXPECT_EQ(t.FindChar('x'), 75000);
  EXPECT_EQ(t.RemoveRange(0, 100000), 50002);
}

}  // namespace
