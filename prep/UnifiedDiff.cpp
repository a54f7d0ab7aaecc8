#include "prep/UnifiedDiff.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "txt/CTxt.h"

namespace quillet::prep {

namespace {

using Lines = std::vector<std::string_view>;

// The lines of text, each with its LF when it has one.
Lines SplitLines(std::string_view text) {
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

class EditScript {
 public:
  EditScript(const Lines& a, const Lines& b) : a_(a), b_(b) {
    std::hash<std::string_view> hash;
    for (auto line : a) hashA_.push_back(hash(line));
    for (auto line : b) hashB_.push_back(hash(line));
  }

  std::vector<Edit> Build() {
    const int n = static_cast<int>(a_.size()), m = static_cast<int>(b_.size());
    int prefix = 0;
    while (prefix < n && prefix < m && Same(prefix, prefix)) ++prefix;
    int suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix && Same(n - 1 - suffix, m - 1 - suffix))
      ++suffix;
    for (int i = 0; i < prefix; ++i) edits_.push_back({' ', i, i});
    if (!ShortestMiddle(prefix, n - suffix, prefix, m - suffix))
      WholeMiddle(prefix, n - suffix, prefix, m - suffix);
    for (int i = 0; i < suffix; ++i) edits_.push_back({' ', n - suffix + i, m - suffix + i});
    return edits_;
  }

 private:
  bool Same(int i, int j) const { return hashA_[i] == hashB_[j] && a_[i] == b_[j]; }

  void WholeMiddle(int a0, int a1, int b0, int b1) {
    for (int i = a0; i < a1; ++i) edits_.push_back({'-', i, b0});
    for (int j = b0; j < b1; ++j) edits_.push_back({'+', a1, j});
  }

  // Myers' greedy search for the shortest edit script of a[a0,a1) to
  // b[b0,b1); false when it needs more than kDiffMaxEdits edits.
  bool ShortestMiddle(int a0, int a1, int b0, int b1) {
    const int n = a1 - a0, m = b1 - b0;
    const int limit = std::min(n + m, kDiffMaxEdits);
    std::vector<std::vector<int>> trace;  // trace[d][k + d]: furthest x on diagonal k
    std::vector<int> previous{0};
    for (int d = 0; d <= limit; ++d) {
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
      trace.push_back(v);
      previous = std::move(v);
    }
    return false;
  }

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
        down = k == -d || (k != d && Furthest(v, d - 1, k - 1) < Furthest(v, d - 1, k + 1));
        const int previousK = down ? k + 1 : k - 1;
        previousX = Furthest(v, d - 1, previousK);
        previousY = previousX - previousK;
      }
      const int snakeStartX = d > 0 ? (down ? previousX : previousX + 1) : 0;
      while (x > snakeStartX) {
        --x, --y;
        reversed.push_back({' ', a0 + x, b0 + y});
      }
      if (d == 0) break;
      if (down)
        reversed.push_back({'+', a0 + x, b0 + y - 1});
      else
        reversed.push_back({'-', a0 + x - 1, b0 + y});
      x = previousX;
      y = previousY;
    }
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
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

void AppendHunk(std::string& out, const std::vector<Edit>& edits, std::size_t from, std::size_t to,
                const Lines& a, const Lines& b) {
  int oldCount = 0, newCount = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (edits[i].kind != '+') ++oldCount;
    if (edits[i].kind != '-') ++newCount;
  }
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

const char* LineEndKind(std::string_view text) {
  bool lf = false, crLf = false;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
    (EndsInCrLf(text, at) ? crLf : lf) = true;
  if (lf && crLf) return kLineEndMixed;
  return crLf ? kLineEndCrLf : kLineEndLf;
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

}  // namespace

int DescribeChanges(std::string_view oldText, std::string_view newText, const char* oldName,
                    const char* newName, std::string& out) {
  out.clear();
  if (oldText == newText) {
    out = std::string(kNothingChangesText) + "\r\n";
    return 0;
  }
  const std::string oldLf = WithLfEnds(oldText), newLf = WithLfEnds(newText);
  const char* oldKind = LineEndKind(oldText);
  const char* newKind = LineEndKind(newText);
  CTxt line;
  if (oldLf == newLf) {
    int lines = 0;
    const int changed = ChangedLineEnds(oldText, newText, lines);
    line.Format(kLineEndsOnlyFormat, changed, lines, oldKind, newKind);
    out = static_cast<const char*>(line);
    out += "\r\n";
    return 0;
  }
  std::string diff;
  const int hunks = UnifiedDiff(oldLf, newLf, oldName, newName, diff);
  if (oldKind != newKind) {
    line.Format(kLineEndsTooFormat, oldKind, newKind);
    out = static_cast<const char*>(line);
    out += "\r\n";
  }
  out += WithCrLfEnds(diff);
  return hunks;
}

int UnifiedDiff(std::string_view oldText, std::string_view newText, const char* oldName,
                const char* newName, std::string& out) {
  out.clear();
  const Lines a = SplitLines(oldText), b = SplitLines(newText);
  const std::vector<Edit> edits = EditScript(a, b).Build();
  const std::size_t context = kDiffContextLines;
  int hunks = 0;
  std::size_t next = 0;
  while (true) {
    std::size_t change = next;
    while (change < edits.size() && !IsChange(edits[change])) ++change;
    if (change == edits.size()) break;
    if (hunks == 0)
      out += std::string("--- ") + (oldName ? oldName : "") + "\n+++ " + (newName ? newName : "") +
             "\n";
    const std::size_t from = change - std::min(context, change - next);
    // A hunk goes on while the unchanged lines between two changes are at
    // most twice the context.
    std::size_t lastChange = change;
    for (std::size_t i = change + 1; i < edits.size() && i - lastChange <= 2 * context + 1; ++i)
      if (IsChange(edits[i])) lastChange = i;
    const std::size_t to = std::min(edits.size(), lastChange + context + 1);
    AppendHunk(out, edits, from, to, a, b);
    ++hunks;
    next = to;
  }
  return hunks;
}

}  // namespace quillet::prep
