// The unified diff: its exact form on small cases, and for many generated
// pairs of texts, that applying it to the old text gives the new one.
#include "prep/UnifiedDiff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "txt/CTxt.h"

using namespace quillet::prep;

namespace {

// ---- The diff as first built: every line listed, every step of the search kept ----
//
// The reference for the output's form: the diff made in memory that does
// not grow with the texts must give exactly what this one gives.
namespace reference {

using Lines = std::vector<std::string_view>;

// The lines of text, each with its LF when it has one.
Lines SplitLines(std::string_view text) {
  // Each line is a view into text and keeps its LF, a last line without one is a line of its own,
  // and an empty text gives no lines. For example, "a\nb" gives "a\n" and "b". The views are valid
  // only while text lives.
  Lines lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

/// One line of the edit script: kept (' '), removed ('-') or added ('+').
struct Edit {
  char kind;
  int oldIndex;  ///< the old line for ' ' and '-'; for '+' the old lines before it
  int newIndex;  ///< the new line for ' ' and '+'; for '-' the new lines before it
};

// Holds references to both line lists, so they must outlive it; each line is hashed once up front,
// so most unequal lines are told apart without a string compare.
class EditScript {
 public:
  EditScript(const Lines& a, const Lines& b) : a_(a), b_(b) {
    std::hash<std::string_view> hash;
    for (auto line : a) hashA_.push_back(hash(line));
    for (auto line : b) hashB_.push_back(hash(line));
  }

  // Common leading and trailing lines are trimmed before the search, and the suffix is limited to
  // what the prefix left. For x,y,z against x,q,z, the prefix and the suffix are 1 each, and only
  // y against q is searched. The edits come out in order: prefix, middle, suffix.
  std::vector<Edit> Build() {
    const int n = static_cast<int>(a_.size()), m = static_cast<int>(b_.size());
    int prefix = 0;
    while (prefix < n && prefix < m && Same(prefix, prefix)) ++prefix;
    int suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && Same(n - 1 - suffix, m - 1 - suffix))
      ++suffix;
    for (int i = 0; i < prefix; ++i) edits_.push_back({' ', i, i});
    // When the search exceeds its limit, the middle becomes all removals followed by all
    // additions.
    if (!ShortestMiddle(prefix, n - suffix, prefix, m - suffix))
      WholeMiddle(prefix, n - suffix, prefix, m - suffix);
    for (int i = 0; i < suffix; ++i) edits_.push_back({' ', n - suffix + i, m - suffix + i});
    return edits_;
  }

 private:
  // The hashes reject most unequal pairs cheaply; the string compare rules out collisions.
  bool Same(int i, int j) const { return hashA_[i] == hashB_[j] && a_[i] == b_[j]; }

  // A removal's newIndex is b0, the new lines before it, and an addition's oldIndex is a1, so the
  // hunk headers can number either side.
  void WholeMiddle(int a0, int a1, int b0, int b1) {
    for (int i = a0; i < a1; ++i) edits_.push_back({'-', i, b0});
    for (int j = b0; j < b1; ++j) edits_.push_back({'+', a1, j});
  }

  // Myers' greedy search for the shortest edit script of a[a0,a1) to
  // b[b0,b1); false when it needs more than quillet::prep::kDiffMaxEdits edits.
  bool ShortestMiddle(int a0, int a1, int b0, int b1) {
    const int n = a1 - a0, m = b1 - b0;
    // d counts edits, so no script needs more than n + m of them, and the search stops at
    // kDiffMaxEdits.
    const int limit = std::min(n + m, quillet::prep::kDiffMaxEdits);
    std::vector<std::vector<int>> trace;  // trace[d][k + d]: furthest x on diagonal k
    std::vector<int> previous{0};
    for (int d = 0; d <= limit; ++d) {
      // Row d has diagonals k = -d, -d + 2, …, d, stored at index k + d.
      std::vector<int> v(static_cast<std::size_t>(2 * d + 1));
      for (int k = -d; k <= d; k += 2) {
        int x;
        if (d == 0)
          x = 0;
        else if (k == -d ||
                 (k != d && Furthest(previous, d - 1, k - 1) < Furthest(previous, d - 1, k + 1)))
          x = Furthest(previous, d - 1, k + 1);
        else
          x = Furthest(previous, d - 1, k - 1) + 1;
        int y = x - k;
        while (x < n && y < m && Same(a0 + x, b0 + y)) ++x, ++y;
        v[static_cast<std::size_t>(k + d)] = x;
        if (x >= n && y >= m) {
          trace.push_back(std::move(v));
          Backtrack(trace, a0, b0, n, m);
          return true;
        }
      }
      // The row is copied into the trace before being moved to previous, because Backtrack needs
      // every row.
      trace.push_back(v);
      previous = std::move(v);
    }
    return false;
  }

  // A row of depth d is offset by d, so diagonal k sits at index k + d.
  static int Furthest(const std::vector<int>& v, int d, int k) {
    return v[static_cast<std::size_t>(k + d)];
  }

  // Walks the trace back from the end and appends the edits in order.
  void Backtrack(const std::vector<std::vector<int>>& trace, int a0, int b0, int n, int m) {
    std::vector<Edit> reversed;
    int x = n, y = m;
    for (int d = static_cast<int>(trace.size()) - 1; d >= 0; --d) {
      const int k = x - y;
      int previousX = 0, previousY = 0;
      bool down = false;
      if (d > 0) {
        const std::vector<int>& v = trace[static_cast<std::size_t>(d - 1)];
        // This repeats the forward search's choice of step, so walking back retraces exactly the
        // path that was found.
        down = k == -d || (k != d && Furthest(v, d - 1, k - 1) < Furthest(v, d - 1, k + 1));
        const int previousK = down ? k + 1 : k - 1;
        previousX = Furthest(v, d - 1, previousK);
        previousY = previousX - previousK;
      }
      // After a down step the diagonal run begins at the earlier x; after a right step it begins
      // one further.
      const int snakeStartX = d > 0 ? (down ? previousX : previousX + 1) : 0;
      while (x > snakeStartX) {
        --x, --y;
        reversed.push_back({' ', a0 + x, b0 + y});
      }
      if (d == 0) break;
      // A down step added the new line y - 1; a right step removed the old line x - 1.
      if (down)
        reversed.push_back({'+', a0 + x, b0 + y - 1});
      else
        reversed.push_back({'-', a0 + x - 1, b0 + y});
      x = previousX;
      y = previousY;
    }
    // The edits were gathered from the end backwards, so they are appended in reverse.
    edits_.insert(edits_.end(), reversed.rbegin(), reversed.rend());
  }

  const Lines& a_;
  const Lines& b_;
  std::vector<std::size_t> hashA_, hashB_;
  std::vector<Edit> edits_;
};

bool IsChange(const Edit& edit) { return edit.kind != ' '; }

// "start,count", or "start" alone for a count of 1; an empty range is
// numbered by the line before it.
std::string Range(int first, int count) {
  if (count == 1) return std::to_string(first + 1);
  return std::to_string(count == 0 ? first : first + 1) + "," + std::to_string(count);
}

void AppendLine(std::string& out, char kind, std::string_view line) {
  out += kind;
  out.append(line.data(), line.size());
  // A line without LF gets one added, so that the marker stands on a line of its own.
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

void AppendHunk(std::string& out, const std::vector<Edit>& edits, std::size_t from, std::size_t to,
                const Lines& a, const Lines& b) {
  // Kept lines count on both sides, removals only on the old side and additions only on the new
  // side.
  int oldCount = 0, newCount = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (edits[i].kind != '+') ++oldCount;
    if (edits[i].kind != '-') ++newCount;
  }
  // The first edit's indices number the hunk, even for an addition or removal. For the cases'
  // empty old text, the '+' edit has oldIndex 0 and count 0, giving "-0,0", and newIndex 0 with
  // count 1, giving "+1".
  const Edit& first = edits[from];
  out +=
      "@@ -" + Range(first.oldIndex, oldCount) + " +" + Range(first.newIndex, newCount) + " @@\n";
  for (std::size_t i = from; i < to; ++i) {
    const Edit& e = edits[i];
    AppendLine(out, e.kind,
               e.kind == '+' ? b[static_cast<std::size_t>(e.newIndex)]
                             : a[static_cast<std::size_t>(e.oldIndex)]);
  }
}

// ---- Line ends ----------------------------------------------------------------

std::string WithLfEnds(std::string_view text) {
  // A CR is dropped only when an LF follows it, so a lone CR stays: "a\r\nb\r" becomes "a\nb\r".
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

std::string WithCrLfEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Whether the line ending at the LF at `at` ends in CR LF.
bool EndsInCrLf(std::string_view text, std::size_t at) { return at > 0 && text[at - 1] == '\r'; }

// Every LF is looked at; both kinds give the mixed kind, and a text without any LF counts as LF.
// The constants themselves are returned, so DescribeChanges can compare the pointers.
const char* LineEndKind(std::string_view text) {
  bool lf = false, crLf = false;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
    (EndsInCrLf(text, at) ? crLf : lf) = true;
  if (lf && crLf) return quillet::prep::kLineEndMixed;
  return crLf ? quillet::prep::kLineEndCrLf : quillet::prep::kLineEndLf;
}

// For texts equal but for their line ends: the lines whose ends differ.
int ChangedLineEnds(std::string_view oldText, std::string_view newText, int& lines) {
  int changed = 0;
  lines = 0;
  std::size_t a = oldText.find('\n'), b = newText.find('\n');
  for (; a != std::string_view::npos && b != std::string_view::npos;
       a = oldText.find('\n', a + 1), b = newText.find('\n', b + 1)) {
    ++lines;
    if (EndsInCrLf(oldText, a) != EndsInCrLf(newText, b)) ++changed;
  }
  return changed;
}

// Declared early because DescribeChanges uses it before its definition.
int UnifiedDiff(std::string_view oldText, std::string_view newText, const char* oldName,
                const char* newName, std::string& out);

int DescribeChanges(std::string_view oldText, std::string_view newText, const char* oldName,
                    const char* newName, std::string& out) {
  out.clear();
  if (oldText == newText) {
    out = std::string(quillet::prep::kNothingChangesText) + "\r\n";
    return 0;
  }
  // The diff runs on the texts with LF ends, so a change of line ends alone does not mark every
  // line as changed.
  const std::string oldLf = WithLfEnds(oldText), newLf = WithLfEnds(newText);
  const char* oldKind = LineEndKind(oldText);
  const char* newKind = LineEndKind(newText);
  CTxt line;
  if (oldLf == newLf) {
    int lines = 0;
    const int changed = ChangedLineEnds(oldText, newText, lines);
    line.Format(quillet::prep::kLineEndsOnlyFormat, changed, lines, oldKind, newKind);
    out = static_cast<const char*>(line);
    out += "\r\n";
    return 0;
  }
  std::string diff;
  const int hunks = UnifiedDiff(oldLf, newLf, oldName, newName, diff);
  // The kinds are compared as pointers to the same constants.
  if (oldKind != newKind) {
    line.Format(quillet::prep::kLineEndsTooFormat, oldKind, newKind);
    out = static_cast<const char*>(line);
    out += "\r\n";
  }
  // Made from LF texts, the whole diff gets CR LF ends here.
  out += WithCrLfEnds(diff);
  return hunks;
}

int UnifiedDiff(std::string_view oldText, std::string_view newText, const char* oldName,
                const char* newName, std::string& out) {
  out.clear();
  const Lines a = SplitLines(oldText), b = SplitLines(newText);
  const std::vector<Edit> edits = EditScript(a, b).Build();
  const std::size_t context = quillet::prep::kDiffContextLines;
  int hunks = 0;
  std::size_t next = 0;
  while (true) {
    std::size_t change = next;
    while (change < edits.size() && !IsChange(edits[change])) ++change;
    if (change == edits.size()) break;
    if (hunks == 0)
      out += std::string("--- ") + (oldName ? oldName : "") + "\n+++ " + (newName ? newName : "") +
             "\n";
    // change - next is the number of kept lines since the last hunk ended, so the leading context
    // never reaches back into that hunk.
    const std::size_t from = change - std::min(context, change - next);
    // A hunk goes on while the unchanged lines between two changes are at
    // most twice the context.
    std::size_t lastChange = change;
    // A gap of i - lastChange ≤ 2 * context + 1 means at most twice the context in kept lines
    // between changes. With the three lines of context the cases show, six kept lines join two
    // changes into one hunk, and seven split them into two.
    for (std::size_t i = change + 1; i < edits.size() && i - lastChange <= 2 * context + 1; ++i)
      if (IsChange(edits[i])) lastChange = i;
    // Up to the context's worth of lines after the last change, without passing the end of the
    // edits.
    const std::size_t to = std::min(edits.size(), lastChange + context + 1);
    AppendHunk(out, edits, from, to, a, b);
    ++hunks;
    next = to;
  }
  return hunks;
}

}  // namespace reference

struct FormCase {
  const char* what;
  std::string oldText, newText;
  std::string diff;  // without the two header lines
  int hunks;
};

TEST(UnifiedDiffTest, ExactForm) {
  // In the case with lines added at the end, the change starts at index 4, three context lines
  // back reach index 1, so the hunk is "-2,3 +2,5".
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
    // out starts non-empty, so the test sees it cleared.
    std::string out = "stale";
    // Unqualified, this calls the library's UnifiedDiff, since the reference one sits in a nested
    // namespace.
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

// Reads decimal digits at at and moves at past them; with no digit it returns 0.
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
  // With an empty diff the loop never runs, and the old text comes back whole.
  std::size_t i = 2;     // after the header
  while (i < lines.size()) {
    const std::string& header = lines[i++];
    EXPECT_EQ(header.rfind("@@ -", 0), 0u) << header;
    std::size_t at = 4;
    // No comma means a count of 1, as Range writes it.
    int start = Number(header, at), count = 1;
    if (header[at] == ',') count = Number(header, ++at);
    // An empty range is numbered by the line before it, so "-0,0" starts at index 0 and "-2,3" at
    // index 1.
    const std::size_t first = count == 0 ? static_cast<std::size_t>(start) : start - 1;
    EXPECT_GE(first, next);
    while (next < first && next < old.size()) result += old[next++];
    // The new side of the header is not read; the body alone gives the new lines.
    while (i < lines.size() && lines[i].rfind("@@", 0) != 0) {
      std::string line = lines[i++].substr(1);
      const char kind = lines[i - 1][0];
      if (i < lines.size() && lines[i] == "\\ No newline at end of file\n") {
        // The marker means the line had no LF, so the LF that the diff added is removed.
        line.pop_back();
        ++i;
      }
      if (kind == '+') {
        result += line;
        continue;
      }
      // Each kept or removed line must be the old line at next.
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

// Words repeat, and include an empty line and one ending in CR, so many lines are equal and CR LF
// ends turn up. There are 0 to maxLines lines, and one text in ten loses its final LF.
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
  // A fixed seed, so a failing round fails again on every run.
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
  // The middle lines differ only by CR, 3 * kDiffMaxEdits of them, which needs twice that many
  // edits, beyond the search's limit; "same" and "tail" are trimmed as prefix and suffix.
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
  // b only appends, so the trimmed prefix leaves the search almost nothing. The hunk begins with
  // the last three old lines, numbered from 199998 counted from 1.
  for (int i = 0; i < 200000; ++i) a += "x = " + std::to_string(i) + ";\r\n";
  const std::string b = a + "// section\r\n// end\r\n";
  std::string diff;
  EXPECT_EQ(UnifiedDiff(a, b, "a", "b", diff), 1);
  EXPECT_EQ(diff,
            "--- a\n+++ b\n@@ -199998,3 +199998,5 @@\n x = 199997;\r\n x = 199998;\r\n"
            " x = 199999;\r\n+// section\r\n+// end\r\n");
}

// ---- The same diff as the one that kept every step ------------------------------

// b made from a by `edits` changes at random places: a line removed, added
// or replaced, its line end changed.
std::string Edited(std::mt19937& random, const std::string& a, int edits, int words) {
  std::vector<std::string> lines = SplitKeepingLf(a);
  std::uniform_int_distribution<int> what(0, 3), word(0, words - 1);
  for (int e = 0; e < edits; ++e) {
    // There are lines.size() + 1 positions, so an insertion can go at the end; a removal or
    // replacement there does nothing.
    const std::size_t at = lines.empty() ? 0 : random() % (lines.size() + 1);
    const std::string line = "w" + std::to_string(word(random)) + (what(random) ? "\n" : "\r\n");
    // what is drawn twice, once for the line end (CR LF one time in four) and once for the change,
    // so insertions, taking both 2 and 3, are twice as likely as the other two.
    switch (what(random)) {
      case 0:
        if (at < lines.size()) lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
        break;
      case 1:
        if (at < lines.size()) lines[at] = line;
        break;
      default:
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), line);
    }
  }
  std::string b;
  for (const std::string& line : lines) b += line;
  return b;
}

std::string Words(std::mt19937& random, int lines, int words) {
  // One line in five ends in CR LF.
  std::uniform_int_distribution<int> word(0, words - 1), end(0, 4);
  std::string text;
  for (int i = 0; i < lines; ++i)
    text += "w" + std::to_string(word(random)) + (end(random) ? "\n" : "\r\n");
  return text;
}

// The library's diff and its description must both equal the reference's, byte for byte, along
// with their hunk counts.
void ExpectSameAsReference(const std::string& a, const std::string& b) {
  std::string expected, diff, described, expectedDescribed;
  const int expectedHunks = reference::UnifiedDiff(a, b, "a.afl", "b.afl", expected);
  ASSERT_EQ(UnifiedDiff(a, b, "a.afl", "b.afl", diff), expectedHunks);
  ASSERT_TRUE(diff == expected) << "old:\n"
                                << a << "\nnew:\n"
                                << b << "\ndiff:\n"
                                << diff << "\nexpected:\n"
                                << expected;
  const int describedHunks = reference::DescribeChanges(a, b, "m.afl", "m.afl", expectedDescribed);
  ASSERT_EQ(DescribeChanges(a, b, "m.afl", "m.afl", described), describedHunks);
  ASSERT_TRUE(described == expectedDescribed) << "old:\n" << a << "\nnew:\n" << b;
}

TEST(UnifiedDiffTest, SameAsTheDiffThatKeptEveryStep) {
  std::mt19937 random(20261217);
  for (int round = 0; round < 2000; ++round) {
    SCOPED_TRACE(round);
    ExpectSameAsReference(RandomText(random, 40), RandomText(random, 40));
  }
  // Scripts long enough to span many kept steps of the search, up to its
  // limit and beyond it; few distinct lines, so many are equally short.
  std::uniform_int_distribution<int> lines(0, 3000), words(2, 40);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    const int distinct = words(random);
    const std::string a = Words(random, lines(random), distinct);
    // Up to 2399 edits, beyond the limit of 2000 edits that the 6000-line test below implies.
    const int edits = static_cast<int>(random() % 2400);
    const std::string b = Edited(random, a, edits, distinct);
    ExpectSameAsReference(a, b);
  }
  // A script beyond the limit, with many lines in common between the changes.
  const std::string many = Words(random, 2500, 8);
  ExpectSameAsReference(many, Edited(random, many, 2500, 8));
  // Exactly at the limit of the search, and one past it.
  std::string a, at, past;
  // kDiffMaxEdits is 2000 (3 * kDiffMaxEdits gives the 6000 lines below), so a and at have 1000
  // lines each, all different: 1000 removals and 1000 additions reach the limit exactly, and
  // past's extra line needs one more.
  for (int i = 0; i < kDiffMaxEdits / 2; ++i) {
    a += "a" + std::to_string(i) + "\n";
    at += "b" + std::to_string(i) + "\n";
  }
  past = at + "b\n";
  ExpectSameAsReference(a, at);
  ExpectSameAsReference(a, past);
}

// A sink that refuses ends the diff: -1, and nothing more is handed to it.
TEST(UnifiedDiffTest, ASinkThatRefusesEndsTheDiff) {
  std::string a, b;
  // Each line differs by a CR, so the diff lists every line twice and runs far beyond the 200000
  // bytes at which the sink refuses.
  for (int i = 0; i < 100000; ++i) {
    a += "line " + std::to_string(i) + "\n";
    b += "line " + std::to_string(i) + "\r\n";
  }
  std::string whole;
  UnifiedDiff(a, b, "a", "b", whole);
  std::string taken;
  int refused = 0;
  // This overload hands the diff to the sink in pieces; a false return makes it stop with -1.
  const int result = UnifiedDiff(a, b, "a", "b", [&](std::string_view piece) {
    if (taken.size() > 200000) {
      ++refused;
      return false;
    }
    taken.append(piece.data(), piece.size());
    return true;
  });
  EXPECT_EQ(result, -1);
  EXPECT_EQ(refused, 1);
  // What the sink took must be the start of the whole diff.
  EXPECT_EQ(whole.compare(0, taken.size(), taken), 0);
  EXPECT_LT(taken.size(), whole.size());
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
  // 6000 is 3 * kDiffMaxEdits: the description compares line ends without any search, so the limit
  // plays no part.
  EXPECT_EQ(out, "Only the line endings change: 6000 of 6000 lines, from LF to CR LF.\r\n");
}

}  // namespace
