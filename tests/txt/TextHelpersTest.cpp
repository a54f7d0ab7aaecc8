// Case-insensitive comparison and search, and delimited fields.
#include "txt/TextHelpers.h"

#include <gtest/gtest.h>

#include <string>

#include "txt/CTxt.h"

namespace {

// The rows fix three modes, and null on either side gives 3. Mode 1 compares whole strings: 0 if
// equal ignoring ASCII case, 1 if they differ at a shared position, 2 if one is a prefix of the
// other ("ab"/"abc" and "abc"/"ab" both give 2). Mode 2 gives 0 only when the first is a prefix of
// the second ("ab"/"abc" 0, "abc"/"ab" 2). Mode 0 compares only the shorter length ("abc"/"ab"
// gives 0). "[" against "{" gives 1 because non-letters never fold.
TEST(StrCompareNoCase, ModesTable) {
  struct Case {
    const char* a;
    const char* b;
    int mode;
    int expected;
  } cases[] = {
      {"abc", "ABC", 1, 0},   {"ab", "abc", 1, 2}, {"ab", "abc", 2, 0},  {"abc", "ab", 2, 2},
      {"abc", "abd", 0, 1},   {"", "", 1, 0},      {nullptr, "a", 0, 3}, {"a", nullptr, 1, 3},
      {"abc", "ab", 0, 0},    {"ab", "abc", 0, 0}, {"abc", "ab", 1, 2},  {"", "a", 1, 2},
      {"", "a", 2, 0},        {"a", "", 2, 2},     {"a_", "A_", 1, 0},   {"[", "{", 1, 1},
      {"\xe4", "\xc4", 1, 1},  // only ASCII letters fold
  };
  for (const Case& c : cases) {
    // Null strings are traced as "null", because a std::string cannot be built from a null
    // pointer.
    SCOPED_TRACE(std::string(c.a ? c.a : "null") + " / " + (c.b ? c.b : "null") + " mode " +
                 std::to_string(c.mode));
    EXPECT_EQ(StrCompareNoCase(c.a, c.b, c.mode), c.expected);
  }
}

// The result is the byte index of the first match ignoring case, or -1. An empty pattern matches
// at 0, even in empty text. A pattern longer than the text gives -1. "aaab"/"AB" gives 2: the
// partial matches at 0 and 1 must not hide the later one.
TEST(StrFindNoCase, Table) {
  struct Case {
    const char* text;
    const char* pattern;
    int expected;
  } cases[] = {
      {"x = optimize(", "Optimize(", 4},
      {"ab", "abc", -1},
      {"abc", "", 0},
      {"", "", 0},
      {"", "a", -1},
      {"aaab", "AB", 2},
      {"abc", "C", 2},
      {"abc", "x", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
    EXPECT_EQ(StrFindNoCase(c.text, c.pattern), c.expected);
  }
}

// The search is case sensitive and gives the first hit ('b' in "abcb" is 1, not 3). The
// terminating NUL is never reported as found.
TEST(CharIndex, FindsCaseSensitiveAndNeverNul) {
  EXPECT_EQ(CharIndex('b', "abcb"), 1);
  EXPECT_EQ(CharIndex('B', "abc"), -1);
  EXPECT_EQ(CharIndex('\0', "abc"), -1);
  EXPECT_EQ(CharIndex('a', ""), -1);
}

// The return is the count of fields. A trailing delimiter adds none ("a|b|" 2), a leading one does
// ("|a" 2), and an empty middle field counts ("a||c" 3). Text of blanks only gives 0, and blanks
// after a last delimiter make no field ("a|b | " 2). With a blank as delimiter, runs of blanks
// separate once and leading blanks are skipped ("  x  y" 2).
TEST(CountDelim, Table) {
  struct Case {
    const char* text;
    char delimiter;
    int expected;
  } cases[] = {
      {"a|b|c", '|', 3}, {"a|b|", '|', 2},  {"|a", '|', 2},     {"a", '|', 1},
      {"", '|', 0},      {"   ", '|', 0},   {"  x  y", ' ', 2}, {"a=b", '=', 2},
      {"a b  ", ' ', 2}, {"a|b  ", '|', 2}, {"a||c", '|', 3},   {"   ", ' ', 0},
      {"x", ' ', 1},     {" |a", '|', 2},   {"a  b", ' ', 2},   {"a|b | ", '|', 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' with '" + c.delimiter + "'");
    EXPECT_EQ(CountDelim(c.text, c.delimiter), c.expected);
  }
}

// first and last are field numbers, with negatives counting from the end. outSize is the buffer
// size passed. result and out are the expected return and buffer text.
struct FieldCase {
  const char* text;
  char delimiter;
  int first;
  int last;
  int outSize;
  int result;
  const char* out;
};

TEST(strfld, Table) {
  // The return is the copied length, or -1 when first ends up after last, and out is emptied for
  // -1 and 0. A last of 0 means the first field alone. A first of 99 gives the final field and -99
  // the first, yet 4 and -4 give 0. Size 3 copies "a|" and then drops the delimiter, leaving "a".
  const FieldCase cases[] = {
      {"a|b|c", '|', 2, 3, 100, 3, "b|c"},
      {"a|b|c", '|', 2, 0, 100, 1, "b"},
      {"a|b|c", '|', -1, -1, 100, 1, "c"},
      {"a|b|c", '|', -2, -1, 100, 3, "b|c"},
      {"a|b|c", '|', 99, 0, 100, 1, "c"},
      {"a|b|c", '|', 4, 4, 100, 0, ""},
      {"a|b|c", '|', 3, 2, 100, -1, ""},
      {"a|b|c", '|', 1, 3, 3, 1, "a"},  // copy stops at 'a|', delimiter dropped
      {"a|b|c", '|', 1, 99, 100, 5, "a|b|c"},
      {"a|b|c", '|', 0, 0, 100, 0, ""},
      {"a|b|c", '|', 0, 1, 100, 1, "a"},
      {"a|b|c", '|', -99, 0, 100, 1, "a"},
      {"a|b|c", '|', -4, -4, 100, 0, ""},
      {"Len=Optimize(a=1)", '=', 2, 99, 100, 13, "Optimize(a=1)"},
      {"a||c", '|', 2, 2, 100, 0, ""},
      {"x  y", ' ', 1, 1, 100, 2, "x "},
      {"x  y", ' ', 2, 2, 100, 1, "y"},
      {"  x y", ' ', 1, 1, 100, 1, "x"},
      {"\"a|b\"|c", '|', 2, 2, 100, 2, "b\""},  // quotes have no meaning
      {"a|b|", '|', 2, 2, 100, 1, "b"},
      {"", '|', 1, 1, 100, 0, ""},
      {"abc", '|', 1, 1, 2, 1, "a"},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "' " + std::to_string(c.first) + ".." +
                 std::to_string(c.last) + " size " + std::to_string(c.outSize));
    // The buffer starts non-empty, so each row shows strfld writes out even when it returns 0 or
    // -1.
    char out[100] = "garbage";
    EXPECT_EQ(strfld(c.text, c.delimiter, c.first, c.last, out, c.outSize), c.result);
    EXPECT_STREQ(out, c.out);
  }
}

TEST(strfld, ManyDelimitersStayWithinItsTable) {
  // More delimiters than the start table records: the reachable fields work,
  // the others count as beyond the text, and nothing overruns.
  std::string text;
  // The digits cycle through i % 10, so field 5 holds "4". Field 11000 lies past the recorded
  // starts and counts as beyond the text, while -1 only has to succeed.
  for (int i = 0; i < 12000; ++i) text += std::to_string(i % 10) + "|";
  char out[64];
  EXPECT_EQ(strfld(text.c_str(), '|', 5, 0, out, sizeof out), 1);
  EXPECT_STREQ(out, "4");
  EXPECT_EQ(strfld(text.c_str(), '|', kStrfldMaxDelimiters, 0, out, sizeof out), 1);
  EXPECT_EQ(strfld(text.c_str(), '|', 11000, 0, out, sizeof out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_GE(strfld(text.c_str(), '|', -1, 0, out, sizeof out), 0);
}

// Leading blanks and a sign are accepted and trailing non-digits ignored ("-42x" gives -42). No
// digits or a missing field give 0, and overflow clamps to INT_MAX.
TEST(GetFieldInt, Table) {
  struct Case {
    const char* text;
    char delimiter;
    int n;
    int expected;
  } cases[] = {
      {"12-07-2010", '-', 2, 7},  {"x", '-', 2, 0},
      {"a| -42x|b", '|', 2, -42}, {"a|+5|b", '|', 2, 5},
      {"a|abc|b", '|', 2, 0},     {"1|2|3", '|', -1, 3},
      {"||", '|', 1, 0},          {"9999999999", '|', 1, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetFieldInt(c.text, c.delimiter, c.n), c.expected);
  }
}

TEST(GetFieldInt, FieldIsCutAt99Characters) {
  // 99 zeros fill the 99 kept characters and cut "12" off, giving 0. With 97 zeros the whole field
  // fits and gives 12.
  std::string text = "x|" + std::string(99, '0') + "12";
  EXPECT_EQ(GetFieldInt(text.c_str(), '|', 2), 0);  // only zeros fit
  text = "x|" + std::string(97, '0') + "12";
  EXPECT_EQ(GetFieldInt(text.c_str(), '|', 2), 12);
}

// It returns strfld's result and replaces out's text; -1 leaves it empty. A 12000-byte field is
// cut to kFieldTxtBuffer - 1 bytes.
TEST(GetFieldTxt, SetsTextAndGivesStrfldResult) {
  CTxt out("old");
  EXPECT_EQ(GetFieldTxt("k|v1|v2", '|', 2, 99, out), 5);
  EXPECT_STREQ(out.GetData(), "v1|v2");
  EXPECT_EQ(GetFieldTxt("k|v", '|', 3, 2, out), -1);
  EXPECT_STREQ(static_cast<const char*>(out), "");
  std::string longField = "k|" + std::string(12000, 'v');
  EXPECT_EQ(GetFieldTxt(longField.c_str(), '|', 2, 2, out), kFieldTxtBuffer - 1);
  EXPECT_EQ(out.GetLength(), kFieldTxtBuffer - 1);
}

// Format returns the length written. Output beyond kMaxFormatted is cut, and an empty result still
// leaves non-null data.
TEST(CTxtFormat, PrintfStyleAndLimit) {
  CTxt t;
  EXPECT_EQ(t.Format("%s=%d", "x", 42), 4);
  EXPECT_STREQ(t.GetData(), "x=42");
  EXPECT_EQ(t.capacity, 6);
  std::string big(CTxt::kMaxFormatted + 500, 'z');
  EXPECT_EQ(t.Format("%s", big.c_str()), CTxt::kMaxFormatted);
  EXPECT_EQ(t.GetLength(), CTxt::kMaxFormatted);
  EXPECT_EQ(std::string(t.GetData()), std::string(CTxt::kMaxFormatted, 'z'));
  EXPECT_EQ(t.Format("%s", ""), 0);
  EXPECT_NE(t.GetData(), nullptr);
}

}  // namespace
