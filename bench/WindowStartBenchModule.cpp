// The window benchmark's window library (WindowStartBenchModule.h).
#include "bench/WindowStartBenchModule.h"

#include <QApplication>
#include <QComboBox>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <type_traits>

#include "app/qt/QtDialogBuilder.h"
#include "app/qt/QtMainWindow.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

// Exported with C linkage and default visibility so that the benchmark can look it up by the name
// in kBenchWindowEntryName.
extern "C" __attribute__((visibility("default"))) int QuilletBenchOpenWindowOnce(
    int* argc, char** argv, quillet::prep::EarlyListing* listing) {
  const auto start = Clock::now();
  // QApplication keeps a reference to argc, so the caller's argc must outlive the application;
  // this is why it comes as a pointer.
  QApplication application(*argc, argv);
  QApplication::setWindowIcon(quillet::app::AppIcon());
  const double applicationMs = MillisecondsSince(start);
  quillet::app::QtMainWindow window;
  window.Dialog().UseEarlyListing(listing);
  window.Open();
  const double openedMs = MillisecondsSince(start);
  // Waits up to 1000 rounds of at most 10 ms each for the window to be exposed; if that never
  // happens, timing goes on regardless.
  for (int round = 0;
       round < 1000 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++round)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  // A synchronous paint before the time is taken, so "shown" includes drawing the window.
  window.repaint();
  const auto shown = Clock::now();
  // The parent subtracts its own start time, on the same steady clock, from this value.
  std::printf("%s%lld\n", quillet::bench::kShownAtLine,
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::nanoseconds>(shown.time_since_epoch())
                      .count()));
  const double shownMs = MillisecondsSince(start);
  std::printf(
      "  then: application %.1f ms, opening with %d modules listed %.1f ms, shown at %.1f ms\n",
      applicationMs, window.ModuleBox()->count(), openedMs - applicationMs, shownMs);
  return window.ModuleBox()->count() > 0 ? 0 : 1;
}

static_assert(std::is_same_v<decltype(&QuilletBenchOpenWindowOnce),
                             quillet::bench::BenchWindowEntry>,
              "the entry must have the type the benchmark calls it with");
