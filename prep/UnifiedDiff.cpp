#include "prep/UnifiedDiff.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "prep/DiffText.h"
#include "prep/EditScript.h"
#include "txt/CTxt.h"

namespace quillet::prep {

namespace {

/// Bytes of diff gathered before they go to the sink.
constexpr std::size_t kOutputBlock = 64 * 1024;

// The diff's text on its way to the sink, in blocks; with crLf every LF
// goes as CR LF.
class DiffOutput {
 public:
  DiffOutput(const DiffSink& sink, bool crLf) : sink_(sink), crLf_(crLf) {
    buffer_.reserve(kOutputBlock + 256);
  }

  void Add(std::string_view piece) {
    if (failed_) return;
    if (!crLf_) {
      buffer_.append(piece.data(), piece.size());
    } else {
      for (char c : piece) {
        if (c == '\n') buffer_ += '\r';
        buffer_ += c;
      }
    }
    if (buffer_.size() >= kOutputBlock) Flush();
  }
  void Add(char c) { Add(std::string_view(&c, 1)); }

  // Hands over what is gathered. false once the sink has refused a piece.
  bool Flush() {
    if (!failed_ && !buffer_.empty()) failed_ = !sink_(buffer_);
    buffer_.clear();
    return !failed_;
  }
  bool Failed() const { return failed_; }

 private:
  const DiffSink& sink_;
  bool crLf_;
  bool failed_ = false;
  std::string buffer_;
};

// A run of the edit script with the lines before it: for '-' the new lines
// before it, for '+' the old lines before it (where the line stands in the
// other text), and its first edit's place in the whole script.
struct PlacedRun {
  char kind;
  int count;
  int oldStart;
  int newStart;
  long long first;
};

class EditScriptLines {
 public:
  explicit EditScriptLines(const std::vector<EditRun>& runs) {
    int oldLine = 0, newLine = 0;
    long long edit = 0;
    for (const EditRun& run : runs) {
      runs_.push_back({run.kind, run.count, oldLine, newLine, edit});
      if (run.kind != '+') oldLine += run.count;
      if (run.kind != '-') newLine += run.count;
      edit += run.count;
    }
    size_ = edit;
  }

  long long Size() const { return size_; }
  const std::vector<PlacedRun>& Runs() const { return runs_; }
  // The run that holds edit i (below Size()).
  std::size_t RunOf(long long i) const {
    const auto after = std::upper_bound(
        runs_.begin(), runs_.end(), i, [](long long e, const PlacedRun& r) { return e < r.first; });
    return static_cast<std::size_t>(after - runs_.begin()) - 1;
  }

 private:
  std::vector<PlacedRun> runs_;
  long long size_ = 0;
};

bool IsChange(const PlacedRun& run) { return run.kind != ' '; }

// "start,count", or "start" alone for a count of 1; an empty range is
// numbered by the line before it.
std::string Range(int first, int count) {
  if (count == 1) return std::to_string(first + 1);
  return std::to_string(count == 0 ? first : first + 1) + "," + std::to_string(count);
}

class HunkWriter {
 public:
  HunkWriter(const DiffText& a, const DiffText& b, const EditScriptLines& script, DiffOutput& out)
      : script_(script), out_(out), oldLines_(a), newLines_(b) {}

  // Writes the edits [from, to): their header, then each line.
  void Write(long long from, long long to) {
    const std::vector<PlacedRun>& runs = script_.Runs();
    int oldCount = 0, newCount = 0;
    for (std::size_t r = script_.RunOf(from); r < runs.size() && runs[r].first < to; ++r) {
      const int n = Overlap(runs[r], from, to);
      if (runs[r].kind != '+') oldCount += n;
      if (runs[r].kind != '-') newCount += n;
    }
    const PlacedRun& start = runs[script_.RunOf(from)];
    const int offset = static_cast<int>(from - start.first);
    const int oldIndex = start.oldStart + (start.kind != '+' ? offset : 0);
    const int newIndex = start.newStart + (start.kind != '-' ? offset : 0);
    out_.Add("@@ -" + Range(oldIndex, oldCount) + " +" + Range(newIndex, newCount) + " @@\n");
    for (std::size_t r = script_.RunOf(from); r < runs.size() && runs[r].first < to; ++r) {
      const PlacedRun& run = runs[r];
      const int skip = static_cast<int>(std::max(from, run.first) - run.first);
      const int n = Overlap(run, from, to);
      const bool added = run.kind == '+';
      LineCursor& cursor = added ? newLines_ : oldLines_;
      const int firstLine = (added ? run.newStart : run.oldStart) + skip;
      for (int i = 0; i < n && !out_.Failed(); ++i) {
        cursor.MoveTo(firstLine + i);
        AddLine(run.kind, cursor.Line());
      }
    }
  }

 private:
  static int Overlap(const PlacedRun& run, long long from, long long to) {
    return static_cast<int>(std::min(to, run.first + run.count) - std::max(from, run.first));
  }

  void AddLine(char kind, const DiffLine& line) {
    out_.Add(kind);
    out_.Add(line.chars);
    out_.Add(line.hasLf ? "\n" : "\n\\ No newline at end of file\n");
  }

  const EditScriptLines& script_;
  DiffOutput& out_;
  LineCursor oldLines_;
  LineCursor newLines_;
};

// The edit script of a to b: the common lines at the start and at the end,
// and between them the shortest script within kDiffMaxEdits, or else all
// of those lines removed and then all added.
std::vector<EditRun> EditScriptOf(const DiffText& a, const DiffText& b) {
  std::size_t atA = 0, atB = 0;
  int prefix = 0;
  while (atA < a.Size() && atB < b.Size()) {
    std::size_t nextA = 0, nextB = 0;
    if (a.LineAt(atA, nextA) != b.LineAt(atB, nextB)) break;
    atA = nextA, atB = nextB, ++prefix;
  }
  std::size_t endA = a.Size(), endB = b.Size();
  int suffix = 0;
  while (endA > atA && endB > atB) {
    const std::size_t startA = a.StartOfLineBefore(endA), startB = b.StartOfLineBefore(endB);
    std::size_t ignored = 0;
    if (a.LineAt(startA, ignored) != b.LineAt(startB, ignored)) break;
    endA = startA, endB = startB, ++suffix;
  }
  const LineRange oldMiddle{atA, endA, a.CountLines(atA, endA)};
  const LineRange newMiddle{atB, endB, b.CountLines(atB, endB)};
  std::vector<EditRun> runs;
  AppendRun(runs, ' ', prefix);
  if (!AppendShortestEdits(a, oldMiddle, b, newMiddle, kDiffMaxEdits, runs)) {
    AppendRun(runs, '-', oldMiddle.lines);
    AppendRun(runs, '+', newMiddle.lines);
  }
  AppendRun(runs, ' ', suffix);
  return runs;
}

// The diff of two texts read as lines, into out. Result: the number of
// hunks; -1 when out's sink refused a piece.
int WriteDiff(const DiffText& a, const DiffText& b, const char* oldName, const char* newName,
              DiffOutput& out) {
  const EditScriptLines script(EditScriptOf(a, b));
  const std::vector<PlacedRun>& runs = script.Runs();
  HunkWriter writer(a, b, script, out);
  const long long context = kDiffContextLines;
  int hunks = 0;
  long long next = 0;
  std::size_t r = 0;
  while (!out.Failed()) {
    // The first change at or after next.
    while (r < runs.size() && (!IsChange(runs[r]) || runs[r].first + runs[r].count <= next)) ++r;
    if (r == runs.size()) break;
    const long long change = std::max(next, runs[r].first);
    if (hunks == 0)
      out.Add(std::string("--- ") + (oldName ? oldName : "") + "\n+++ " + (newName ? newName : "") +
              "\n");
    const long long from = change - std::min(context, change - next);
    // A hunk goes on while the unchanged lines between two changes are at
    // most twice the context.
    long long lastChange = change;
    for (; r < runs.size(); ++r) {
      if (IsChange(runs[r])) {
        lastChange = runs[r].first + runs[r].count - 1;
        continue;
      }
      if (r + 1 == runs.size() || runs[r].count > 2 * context) break;
    }
    const long long to = std::min(script.Size(), lastChange + context + 1);
    writer.Write(from, to);
    ++hunks;
    next = to;
  }
  return out.Flush() ? hunks : -1;
}

// ---- Line ends ----------------------------------------------------------------

// Whether the line ending at the LF at `at` ends in CR LF.
bool EndsInCrLf(std::string_view text, std::size_t at) { return at > 0 && text[at - 1] == '\r'; }

const char* LineEndKind(std::string_view text) {
  bool lf = false, crLf = false;
  for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1))
    (EndsInCrLf(text, at) ? crLf : lf) = true;
  if (lf && crLf) return kLineEndMixed;
  return crLf ? kLineEndCrLf : kLineEndLf;
}

// Whether two texts read with CR LF as LF hold the same lines.
bool SameLines(const DiffText& a, const DiffText& b) {
  std::size_t atA = 0, atB = 0;
  while (atA < a.Size() && atB < b.Size()) {
    std::size_t nextA = 0, nextB = 0;
    if (a.LineAt(atA, nextA) != b.LineAt(atB, nextB)) return false;
    atA = nextA, atB = nextB;
  }
  return atA == a.Size() && atB == b.Size();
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
  const DiffText a(oldText, LineEnds::kCrLfAsLf), b(newText, LineEnds::kCrLfAsLf);
  const char* oldKind = LineEndKind(oldText);
  const char* newKind = LineEndKind(newText);
  CTxt line;
  if (SameLines(a, b)) {
    int lines = 0;
    const int changed = ChangedLineEnds(oldText, newText, lines);
    line.Format(kLineEndsOnlyFormat, changed, lines, oldKind, newKind);
    out = static_cast<const char*>(line);
    out += "\r\n";
    return 0;
  }
  if (oldKind != newKind) {
    line.Format(kLineEndsTooFormat, oldKind, newKind);
    out = static_cast<const char*>(line);
    out += "\r\n";
  }
  const DiffSink sink = [&out](std::string_view piece) {
    out.append(piece.data(), piece.size());
    return true;
  };
  DiffOutput diff(sink, true);
  return WriteDiff(a, b, oldName, newName, diff);
}

int UnifiedDiff(std::string_view oldText, std::string_view newText, const char* oldName,
                const char* newName, const DiffSink& sink) {
  DiffOutput out(sink, false);
  return WriteDiff(DiffText(oldText, LineEnds::kAsTheyAre), DiffText(newText, LineEnds::kAsTheyAre),
                   oldName, newName, out);
}

int UnifiedDiff(std::string_view oldText, std::string_view newText, const char* oldName,
                const char* newName, std::string& out) {
  out.clear();
  return UnifiedDiff(oldText, newText, oldName, newName, [&out](std::string_view piece) {
    out.append(piece.data(), piece.size());
    return true;
  });
}

}  // namespace quillet::prep
