// The unified diff: its exact form on small cases, and for many generated
// pairs of texts, that applying it to the old text gives the new one.
#include "prep/UnifiedDiff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace quillet::prep;

namespace {

struct FormCase {
  const char* what;
  std::string oldText, newText;
  std::string diff;  // without the two header lines
  int hunks;
};

TEST(UnifiedDiffTest, ExactForm) {
  const FormCase cases[] = {
      {"equal texts", "a\nb\n", "a\nb\n", "", 0},
      {"both empty", "", "", "", 0},
      {"lines added at the end", "a\nb\nc\nd\n", "a\nb\nc\nd\ne\nf\n",
       "@@ -2,3 +2,5 @@\n b\n c\n d\n+e\n+f\n", 1},
      {"into an empty text", "", "x\n", "@@ -0,0 +1 @@\n+x\n", 1},
      {"all removed", "x\ny\n", "", "@@ -1,2 +0,0 @@\n-x\n-y\n", 1},
      {"one line changed", "1\n2\n3\n4\n5\n6\n7\n8\n9\n", "1\n2\n3\n4\nV\n6\n7\n8\n9\n",
       "@@ -2,7 +2,7 @@\n 2\n 3\n 4\n-5\n+V\n 6\n 7\n 8\n", 1},
      {"CR stays part of the line", "a\r\nb\r\n", "a\r\nb\n", "@@ -1,2 +1,2 @@\n a\r\n-b\r\n+b\n",
       1},
      {"last line without line end", "a\nb", "a\nb\n",
       "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n", 1},
      {"changes six lines apart share a hunk", "a\n1\n2\n3\n4\n5\n6\nb\n",
       "A\n1\n2\n3\n4\n5\n6\nB\n", "@@ -1,8 +1,8 @@\n-a\n+A\n 1\n 2\n 3\n 4\n 5\n 6\n-b\n+B\n", 1},
      {"changes seven lines apart do not", "a\n1\n2\n3\n4\n5\n6\n7\nb\n",
       "A\n1\n2\n3\n4\n5\n6\n7\nB\n",
       "@@ -1,4 +1,4 @@\n-a\n+A\n 1\n 2\n 3\n@@ -6,4 +6,4 @@\n 5\n 6\n 7\n-b\n+B\n", 2},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = "stale";
    EXPECT_EQ(UnifiedDiff(c.oldText, c.newText, "old.afl", "new.afl", out), c.hunks);
    EXPECT_EQ(out, c.hunks == 0 ? "" : "--- old.afl\n+++ new.afl\n" + c.diff);
  }
}

// ---- Applying a diff ----------------------------------------------------

std::vector<std::string> SplitKeepingLf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

int Number(const std::string& text, std::size_t& at) {
  int n = 0;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
    n = n * 10 + (text[at++] - '0');
  return n;
}

// Applies diff to oldText, checking every context and removed line against
// it; fails the test on any mismatch. Result: the new text.
std::string Apply(const std::string& oldText, const std::string& diff) {
  const std::vector<std::string> old = SplitKeepingLf(oldText);
  std::vector<std::string> lines = SplitKeepingLf(diff);
  std::string result;
  std::size_t next = 0;  // old lines copied so far
  std::size_t i = 2;     // after the header
  while (i < lines.size()) {
    const std::string& header = lines[i++];
    EXPECT_EQ(header.rfind("@@ -", 0), 0u) << header;
    std::size_t at = 4;
    int start = Number(header, at), count = 1;
    if (header[at] == ',') count = Number(header, ++at);
    const std::size_t first = count == 0 ? static_cast<std::size_t>(start) : start - 1;
    EXPECT_GE(first, next);
    while (next < first && next < old.size()) result += old[next++];
    while (i < lines.size() && lines[i].rfind("@@", 0) != 0) {
      std::string line = lines[i++].substr(1);
      const char kind = lines[i - 1][0];
      if (i < lines.size() && lines[i] == "\\ No newline at end of file\n") {
        line.pop_back();
        ++i;
      }
      if (kind == '+') {
        result += line;
        continue;
      }
      EXPECT_LT(next, old.size());
      if (next < old.size()) {
        EXPECT_EQ(old[next], line);
      }
      ++next;
      if (kind == ' ') result += line;
    }
  }
  while (next < old.size()) result += old[next++];
  return result;
}

std::string RandomText(std::mt19937& random, int maxLines) {
  std::uniform_int_distribution<int> lines(0, maxLines), pick(0, 5), end(0, 9);
  const char* words[] = {"a", "b", "c", "a\r", "", "d"};
  std::string text;
  const int n = lines(random);
  for (int i = 0; i < n; ++i) text += std::string(words[pick(random)]) + "\n";
  if (!text.empty() && end(random) == 0) text.pop_back();  // no line end at the end
  return text;
}

TEST(UnifiedDiffTest, ApplyingTheDiffGivesTheNewText) {
  std::mt19937 random(20240611);
  for (int round = 0; round < 3000; ++round) {
    const std::string a = RandomText(random, 40), b = RandomText(random, 40);
    std::string diff;
    UnifiedDiff(a, b, "a", "b", diff);
    SCOPED_TRACE("old:\n" + a + "\nnew:\n" + b + "\ndiff:\n" + diff);
    ASSERT_EQ(Apply(a, diff), b);
  }
}

TEST(UnifiedDiffTest, TextsDifferingEverywhereStillGiveACorrectDiff) {
  std::string a, b;
  for (int i = 0; i < 3 * kDiffMaxEdits; ++i) {
    a += "line " + std::to_string(i) + "\n";
    b += "line " + std::to_string(i) + "\r\n";
  }
  a = "same\n" + a + "tail\n";
  b = "same\n" + b + "tail\n";
  std::string diff;
  EXPECT_EQ(UnifiedDiff(a, b, "a", "b", diff), 1);
  EXPECT_EQ(Apply(a, diff), b);
}

TEST(UnifiedDiffTest, ASectionAppendedToALargeTextIsOneSmallHunk) {
  std::string a;
  for (int i = 0; i < 200000; ++i) a += "x = " + std::to_string(i) + ";\r\n";
  const std::string b = a + "// section\r\n// end\r\n";
  std::string diff;
  EXPECT_EQ(UnifiedDiff(a, b, "a", "b", diff), 1);
  EXPECT_EQ(diff,
            "--- a\n+++ b\n@@ -199998,3 +199998,5 @@\n x = 199997;\r\n x = 199998;\r\n"
            " x = 199999;\r\n+// section\r\n+// end\r\n");
}

// ---- The changes, worded for a person --------------------------------------------

TEST(DescribeChangesTest, OneLineForNothingOrOnlyLineEndsElseTheDiffWithoutThem) {
  const struct {
    const char* what;
    std::string oldText, newText;
    std::string described;
    int hunks;
  } cases[] = {
      {"nothing changes", "a\r\nb\r\n", "a\r\nb\r\n",
       "Nothing changes: the module already holds exactly this text.\r\n", 0},
      {"a module saved with LF", "a\nb\nc\n", "a\r\nb\r\nc\r\n",
       "Only the line endings change: 3 of 3 lines, from LF to CR LF.\r\n", 0},
      {"some lines saved with LF", "a\r\nb\nc\n", "a\r\nb\r\nc\r\n",
       "Only the line endings change: 2 of 3 lines, from LF and CR LF to CR LF.\r\n", 0},
      {"the other way", "a\r\nb\r\n", "a\nb\n",
       "Only the line endings change: 2 of 2 lines, from CR LF to LF.\r\n", 0},
      {"a section added, line ends alike", "a\r\nb\r\n", "a\r\nb\r\nS\r\n",
       "--- m.afl\r\n+++ m.afl\r\n@@ -1,2 +1,3 @@\r\n a\r\n b\r\n+S\r\n", 1},
      {"a section added to a module saved with LF", "a\nb\n", "a\r\nb\r\nS\r\n",
       "The line endings change too, from LF to CR LF; the changes below leave them out.\r\n"
       "--- m.afl\r\n+++ m.afl\r\n@@ -1,2 +1,3 @@\r\n a\r\n b\r\n+S\r\n",
       1},
      {"a last line without line end", "a\r\nb", "a\r\nb\r\n",
       "--- m.afl\r\n+++ m.afl\r\n@@ -1,2 +1,2 @@\r\n a\r\n-b\r\n\\ No newline at end of "
       "file\r\n+b\r\n",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string out = "stale";
    EXPECT_EQ(DescribeChanges(c.oldText, c.newText, "m.afl", "m.afl", out), c.hunks);
    EXPECT_EQ(out, c.described);
  }
}

TEST(DescribeChangesTest, ALargeModuleSavedWithLfIsOneLine) {
  // Beyond the diff's search limit every line would be listed twice.
  std::string lf, crLf;
  for (int i = 0; i < 3 * kDiffMaxEdits; ++i) {
    lf += "x = " + std::to_string(i) + ";\n";
    crLf += "x = " + std::to_string(i) + ";\r\n";
  }
  std::string out;
  EXPECT_EQ(DescribeChanges(lf, crLf, "m.afl", "m.afl", out), 0);
  EXPECT_EQ(out, "Only the line endings change: 6000 of 6000 lines, from LF to CR LF.\r\n");
}

}  // namespace
