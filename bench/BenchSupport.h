// What the benchmarks share: timing, starting other programs quietly, and a
// scratch folder.
#ifndef QUILLET_BENCH_BENCHSUPPORT_H
#define QUILLET_BENCH_BENCHSUPPORT_H

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quillet::bench {

/// Wall time of job, in milliseconds.
double Time(const std::function<void()>& job);

/// The best of `runs` calls of measure (each giving milliseconds), after one
/// warm-up call.
double BestOf(int runs, const std::function<double()>& measure);

/// Runs program (looked up in PATH when it has no '/') with args, standard
/// output to outPath ("": this program's own), the environment of this process plus `env`
/// ("NAME=value" entries). false when it cannot run or does not end with exit code 0.
bool RunQuiet(const std::string& program, const std::vector<std::string>& args,
              const std::string& outPath = "/dev/null", const std::vector<std::string>& env = {});

/// The program called name in the folder of this program.
std::string ProgramBeside(const std::string& name);

/// A new empty folder below the system's temporary folder.
std::filesystem::path MakeTempFolder();

}  // namespace quillet::bench

#endif
