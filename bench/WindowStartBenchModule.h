// The library the window benchmark loads as the program loads its window's
// library: it opens the window and returns once the window is on the screen.
#ifndef QUILLET_BENCH_WINDOWSTARTBENCHMODULE_H
#define QUILLET_BENCH_WINDOWSTARTBENCHMODULE_H

namespace quillet::prep {
class EarlyListing;
}

namespace quillet::bench {

/// The library's file, beside the benchmark's program.
inline constexpr char kBenchWindowModule[] = "libquillet_bench_window_module.so";
/// Its entry: opens the main window with listing for its module box, waits
/// until the window is exposed, prints when (kShownAtLine) and where the
/// time went, and returns 0 (1 when the box stayed empty).
inline constexpr char kBenchWindowEntryName[] = "QuilletBenchOpenWindowOnce";
/// The line of the entry's report that tells when the window was on the
/// screen: this text, then steady_clock's nanoseconds (the clock all
/// processes share).
inline constexpr char kShownAtLine[] = "shown-at ";
using BenchWindowEntry = int (*)(int* argc, char** argv, quillet::prep::EarlyListing* listing);

}  // namespace quillet::bench

#endif
