#include "prep/EditScript.h"

#include <algorithm>
#include <map>

namespace quillet::prep {

namespace {

/// The furthest point a path of some number of edits reaches on one
/// diagonal k = x - y: x lines of a and y lines of b behind it, and where
/// the next line of each begins.
struct Reach {
  int x;
  std::size_t atA;
  std::size_t atB;
};

/// No diagonal reached the end.
constexpr int kNotYet = 1 << 30;

class GreedySearch {
 public:
  GreedySearch(const DiffText& a, LineRange aRange, const DiffText& b, LineRange bRange)
      : a_(a), b_(b), aRange_(aRange), bRange_(bRange), n_(aRange.lines), m_(bRange.lines) {}

  // Step 0: the common lines at the start.
  void First(std::vector<Reach>& step) const {
    step.assign(1, Slide({0, aRange_.from, bRange_.from}, 0));
  }

  // Step d from step d - 1 (previous, diagonals -(d-1)..d-1 at index k + d - 1).
  // Result: the lowest diagonal whose path reaches the end (the step ends
  // there), or kNotYet.
  int Next(int d, const std::vector<Reach>& previous, std::vector<Reach>& step) const {
    step.resize(static_cast<std::size_t>(2 * d + 1));
    for (int k = -d; k <= d; k += 2) {
      Reach reach;
      if (Down(d, k, previous)) {
        const Reach& from = At(previous, d - 1, k + 1);
        reach = {from.x, from.atA, b_.After(from.atB, bRange_.to)};
      } else {
        const Reach& from = At(previous, d - 1, k - 1);
        reach = {from.x + 1, a_.After(from.atA, aRange_.to), from.atB};
      }
      reach = Slide(reach, k);
      step[static_cast<std::size_t>(k + d)] = reach;
      if (reach.x >= n_ && reach.x - k >= m_) return k;
    }
    return kNotYet;
  }

  // Whether the path to diagonal k at step d comes down from k + 1 (a line
  // added) rather than across from k - 1 (a line removed).
  template <typename Step>
  static bool Down(int d, int k, const Step& previous) {
    return k == -d || (k != d && XOf(At(previous, d - 1, k - 1)) < XOf(At(previous, d - 1, k + 1)));
  }

  template <typename Step>
  static const typename Step::value_type& At(const Step& step, int d, int k) {
    return step[static_cast<std::size_t>(k + d)];
  }
  static int XOf(const Reach& reach) { return reach.x; }
  static int XOf(int x) { return x; }

  int OldLines() const { return n_; }
  int NewLines() const { return m_; }

 private:
  // Follows the diagonal while the lines are equal.
  Reach Slide(Reach reach, int k) const {
    int y = reach.x - k;
    while (reach.x < n_ && y < m_) {
      std::size_t nextA = 0, nextB = 0;
      if (a_.LineAt(reach.atA, nextA) != b_.LineAt(reach.atB, nextB)) break;
      reach = {reach.x + 1, nextA, nextB};
      ++y;
    }
    return reach;
  }

  const DiffText& a_;
  const DiffText& b_;
  LineRange aRange_, bRange_;
  int n_, m_;
};

// The x of every diagonal of the steps [first, first + count), made again
// from the kept step `first`.
std::vector<std::vector<int>> RedoSteps(const GreedySearch& search, int first, int count,
                                        const std::vector<Reach>& kept) {
  std::vector<std::vector<int>> xs;
  std::vector<Reach> previous = kept, step;
  for (int d = first; d < first + count; ++d) {
    if (d > first) {
      search.Next(d, previous, step);
      previous.swap(step);
    }
    std::vector<int> x(previous.size());
    std::transform(previous.begin(), previous.end(), x.begin(),
                   [](const Reach& reach) { return reach.x; });
    xs.push_back(std::move(x));
  }
  return xs;
}

}  // namespace

void AppendRun(std::vector<EditRun>& runs, char kind, int count) {
  if (count <= 0) return;
  if (!runs.empty() && runs.back().kind == kind)
    runs.back().count += count;
  else
    runs.push_back({kind, count});
}

bool AppendShortestEdits(const DiffText& a, LineRange aRange, const DiffText& b, LineRange bRange,
                         int maxEdits, std::vector<EditRun>& runs) {
  const GreedySearch search(a, aRange, b, bRange);
  const int n = search.OldLines(), m = search.NewLines();
  const int limit = std::min(n + m, maxEdits);
  std::map<int, std::vector<Reach>> kept;  // every kCheckpointSpacing-th step
  std::vector<Reach> previous, step;
  int last = -1, diagonal = kNotYet;
  for (int d = 0; d <= limit && diagonal == kNotYet; ++d) {
    if (d == 0) {
      search.First(step);
      if (step[0].x >= n && step[0].x >= m) diagonal = 0;
    } else {
      diagonal = search.Next(d, previous, step);
    }
    if (d % kCheckpointSpacing == 0) kept[d] = step;
    previous.swap(step);
    last = d;
  }
  if (diagonal == kNotYet) return false;

  // Traced back from the end: a slide, then the edit that led to it, per step.
  std::vector<EditRun> backwards;
  int x = n, y = m;
  std::vector<std::vector<int>> stretch;
  int stretchFirst = -1;
  for (int d = last; d > 0; --d) {
    const int before = d - 1;
    if (stretchFirst < 0 || before < stretchFirst) {
      stretchFirst = before / kCheckpointSpacing * kCheckpointSpacing;
      stretch = RedoSteps(search, stretchFirst, std::min(kCheckpointSpacing, last - stretchFirst),
                          kept[stretchFirst]);
    }
    const std::vector<int>& v = stretch[static_cast<std::size_t>(before - stretchFirst)];
    const int k = x - y;
    const bool down = GreedySearch::Down(d, k, v);
    const int previousK = down ? k + 1 : k - 1;
    const int previousX = GreedySearch::At(v, before, previousK);
    const int slideStart = down ? previousX : previousX + 1;
    AppendRun(backwards, ' ', x - slideStart);
    AppendRun(backwards, down ? '+' : '-', 1);
    x = previousX;
    y = previousX - previousK;
  }
  AppendRun(backwards, ' ', x);
  for (auto run = backwards.rbegin(); run != backwards.rend(); ++run)
    AppendRun(runs, run->kind, run->count);
  return true;
}

}  // namespace quillet::prep
