// The peak memory of the diff against the module's size, with `diff -u` of
// the same two texts beside it, in two cases:
//   LF to CR LF  a module saved with LF line ends, which preparing turns CR
//                LF: every line changes (the diff's worst case);
//   edits        a module of CR LF lines and a new text that changes one
//                line in 20,000 and adds a section at the end: ordinary
//                edits, which the shortest-diff search follows.
//
//   quillet_bench_diff [megabytes=60] [line bytes=40]
//
// Each measure runs in a process of its own, whose peak memory in use
// (getrusage's ru_maxrss, as /usr/bin/time -v shows it) is printed in MB
// and as a multiple of the module's size:
//   texts      reads the old and the new text whole, nothing more;
//   diff       reads them and writes UnifiedDiff to the null device;
//   details    reads them and makes DescribeChanges (the window's details);
//   diff -u    GNU diff of the two files, to the null device;
//   --diff     `quillet prepare --diff MODULE` (LF to CR LF only: the new
//              text is the module's own prepared text there).
// What the diff itself takes is its row less the texts row. The files live
// in a fresh temporary folder, removed at the end.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "bench/BenchSupport.h"
#include "bench/FormulaTreeGenerator.h"
#include "prep/ModulePreparer.h"
#include "prep/UnifiedDiff.h"
#include "txt/CTxt.h"

namespace fs = std::filesystem;
using namespace quillet::bench;

namespace {

/// One line in this many is changed in the edits case.
constexpr int kEditEvery = 20000;

struct Usage {
  double peakMb = 0;
  double seconds = 0;
  bool ok = false;
};

// Runs job in a child process (exit code 0 when it returns true).
Usage InChild(const std::function<bool()>& job) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) _exit(job() ? 0 : 1);
  int status = 0;
  rusage usage{};
  Usage result;
  if (child > 0 && wait4(child, &status, 0, &usage) == child) {
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.peakMb = static_cast<double>(usage.ru_maxrss) / 1024;
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return result;
}

// Runs a program with its output on the null device, in a child process
// (diff's exit code 1, texts that differ, counts as done).
Usage Program(const std::vector<std::string>& args) {
  return InChild([&] {
    std::vector<char*> argv;
    std::vector<std::string> text(args);
    for (std::string& arg : text) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execvp(argv[0], argv.data());
    return false;
  });
}

Usage Diff(const std::string& oldPath, const std::string& newPath) {
  Usage usage = Program({"diff", "-u", oldPath, newPath});
  usage.ok = true;  // 1: the texts differ; the peak is what counts here
  return usage;
}

std::string_view View(const CTxt& text) {
  return std::string_view(text.data != nullptr ? text.data : "",
                          static_cast<std::size_t>(text.length));
}

// Reads both files, then does what `use` does with their texts.
Usage WithTexts(const std::string& oldPath, const std::string& newPath,
                const std::function<bool(std::string_view, std::string_view)>& use) {
  return InChild([&] {
    CTxt oldText, newText;
    if (oldText.LoadFromFile(oldPath.c_str()) < 0 || newText.LoadFromFile(newPath.c_str()) < 0)
      return false;
    return use(View(oldText), View(newText));
  });
}

// A module of about `bytes` bytes of everyday AFL lines of about
// lineBytes each, an input first, each line ended by eol.
std::string Module(std::size_t bytes, int lineBytes, const char* eol) {
  std::string text = std::string("Len = Optimize( \"Len\", 14, 2, 30, 1 );") + eol;
  std::mt19937 random(20261217u);
  char line[512];
  for (int i = 1; text.size() < bytes; ++i) {
    std::snprintf(line, sizeof line, kEverydayAfl[random() % kEverydayAflLines], i);
    std::string body(line);
    body.resize(static_cast<std::size_t>(lineBytes > 2 ? lineBytes - 2 : 1), ' ');
    text += body + eol;
  }
  return text;
}

// text with one line in kEditEvery changed and a few lines added at its end.
std::string Edited(const std::string& text) {
  std::string edited;
  edited.reserve(text.size() + 4096);
  int line = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    end = end == std::string::npos ? text.size() : end + 1;
    if (++line % kEditEvery == 0)
      edited += "Plot( C, \"edited\", colorRed );\r\n";
    else
      edited.append(text, at, end - at);
    at = end;
  }
  for (int i = 0; i < 53; ++i) edited += "    BT_section_line = " + std::to_string(i) + ";\r\n";
  return edited;
}

bool Save(const std::string& path, const std::string& text) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

bool DiffToNull(std::string_view oldText, std::string_view newText) {
  std::FILE* null = std::fopen("/dev/null", "wb");
  const int hunks =
      quillet::prep::UnifiedDiff(oldText, newText, "old", "new", [null](std::string_view piece) {
        return std::fwrite(piece.data(), 1, piece.size(), null) == piece.size();
      });
  std::fclose(null);
  return hunks >= 0;
}

bool Describe(std::string_view oldText, std::string_view newText) {
  std::string described;
  quillet::prep::DescribeChanges(oldText, newText, "old", "new", described);
  return !described.empty();
}

void Row(const char* what, const Usage& usage, double moduleMb) {
  std::printf("  %-9s %8.1f MB  %5.2f x module  %7.2f s%s\n", what, usage.peakMb,
              usage.peakMb / moduleMb, usage.seconds, usage.ok ? "" : "  (failed)");
}

void Measure(const char* title, const std::string& oldPath, const std::string& newPath,
             const std::string& module) {
  const double moduleMb = static_cast<double>(fs::file_size(oldPath)) / (1 << 20);
  std::printf("%s: module %.1f MB, new text %.1f MB\n", title, moduleMb,
              static_cast<double>(fs::file_size(newPath)) / (1 << 20));
  Row("texts", WithTexts(oldPath, newPath, [](auto, auto) { return true; }), moduleMb);
  Row("diff", WithTexts(oldPath, newPath, DiffToNull), moduleMb);
  Row("details", WithTexts(oldPath, newPath, Describe), moduleMb);
  Row("diff -u", Diff(oldPath, newPath), moduleMb);
  if (!module.empty())
    Row("--diff", Program({ProgramBeside("quillet"), "prepare", "--diff", module}), moduleMb);
}

}  // namespace

int main(int argc, char** argv) {
  const int megabytes = argc > 1 ? std::atoi(argv[1]) : 60;
  const int lineBytes = argc > 2 ? std::atoi(argv[2]) : 40;
  if (megabytes < 1 || lineBytes < 2) {
    std::fprintf(stderr, "usage: %s [megabytes=60] [line bytes=40]\n", argv[0]);
    return 2;
  }
  const fs::path folder = MakeTempFolder();
  const std::string module = (folder / "Module.afl").string();
  const std::string prepared = (folder / "Prepared.afl").string();
  const std::string crLf = (folder / "CrLf.afl").string();
  const std::string edited = (folder / "Edited.afl").string();
  const std::size_t bytes = static_cast<std::size_t>(megabytes) << 20;

  bool written = Save(module, Module(bytes, lineBytes, "\n"));
  {
    quillet::prep::ModulePreparer preparer;
    preparer.ScanModule(module.c_str(), quillet::prep::ScanLog::kNone);
    CTxt message;
    written = written && preparer.BuildPreparedText(message, nullptr) > 0 &&
              Save(prepared, std::string(View(preparer.preparedText)));
  }
  {
    const std::string crLfText = Module(bytes, lineBytes, "\r\n");
    written = written && Save(crLf, crLfText) && Save(edited, Edited(crLfText));
  }  // gone before the measures, whose processes start as copies of this one
  if (!written) {
    std::fprintf(stderr, "cannot write the texts in %s\n", folder.c_str());
    fs::remove_all(folder);
    return 1;
  }
  Measure("LF to CR LF", module, prepared, module);
  Measure("edits", crLf, edited, "");
  fs::remove_all(folder);
  return 0;
}
