// ArgEcho: the program the launcher tests start. It writes the arguments it
// received (without its own name), each followed by '\n', to the file named
// by QUILLET_ARGECHO_OUT, and exits with the code in QUILLET_ARGECHO_EXIT
// (default 0). With QUILLET_ARGECHO_HOLD set, it first waits until a file
// of that name exists (at most kHoldSeconds; then it writes nothing and
// exits with kHoldTimedOut), so a test can tell whether its starter waited.
//
// The file is written under another name and renamed when complete, so a
// reader never sees half of it. Only the C library and the system are used:
// the program runs from any folder, without the C++ runtime's libraries.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <time.h>
#endif

namespace {

constexpr int kHoldSeconds = 60;
constexpr int kNoOutputFile = 120;
constexpr int kCannotWrite = 121;
constexpr int kHoldTimedOut = 124;

void SleepBriefly() {
#ifdef _WIN32
  Sleep(50);
#else
  struct timespec pause = {0, 50 * 1000 * 1000};
  nanosleep(&pause, nullptr);
#endif
}

bool Exists(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

bool WaitForRelease(const char* holdFile) {
  for (int i = 0; i < kHoldSeconds * 20; ++i) {
    if (Exists(holdFile)) return true;
    SleepBriefly();
  }
  return false;
}

bool WriteArguments(const char* outFile, int argc, char** argv) {
  char partial[4096];
  if (std::strlen(outFile) + sizeof ".part" > sizeof partial) return false;
  std::strcpy(partial, outFile);
  std::strcat(partial, ".part");
  std::FILE* file = std::fopen(partial, "wb");
  if (file == nullptr) return false;
  bool written = true;
  for (int i = 1; i < argc; ++i)
    written = written && std::fputs(argv[i], file) >= 0 && std::fputc('\n', file) != EOF;
  written = std::fclose(file) == 0 && written;
  std::remove(outFile);
  return written && std::rename(partial, outFile) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* outFile = std::getenv("QUILLET_ARGECHO_OUT");
  if (outFile == nullptr || outFile[0] == '\0') return kNoOutputFile;
  const char* holdFile = std::getenv("QUILLET_ARGECHO_HOLD");
  if (holdFile != nullptr && holdFile[0] != '\0' && !WaitForRelease(holdFile)) return kHoldTimedOut;
  if (!WriteArguments(outFile, argc, argv)) return kCannotWrite;
  const char* exitCode = std::getenv("QUILLET_ARGECHO_EXIT");
  return exitCode != nullptr ? std::atoi(exitCode) : 0;
}
