#include "platform/StdStreams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace quillet::plat {

namespace {

bool HasHandle(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// Points stream and the process's standard handle at the attached console.
void ReopenOnConsole(std::FILE* stream, DWORD which) {
  if (std::freopen("CONOUT$", "w", stream) == nullptr) return;
  SetStdHandle(which, reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
}

}  // namespace

bool SetStdoutBinary() {
  std::fflush(stdout);
  return _setmode(_fileno(stdout), _O_BINARY) != -1;
}

bool SetStdinBinary() { return _setmode(_fileno(stdin), _O_BINARY) != -1; }

void EnsureStandardStreams() {}

void FailWritesToGonePipes() {}

bool UseParentConsoleForMissingStreams() {
  const bool out = HasHandle(STD_OUTPUT_HANDLE);
  const bool err = HasHandle(STD_ERROR_HANDLE);
  if (out && err) return false;
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return false;
  if (!out) ReopenOnConsole(stdout, STD_OUTPUT_HANDLE);
  if (!err) ReopenOnConsole(stderr, STD_ERROR_HANDLE);
  return true;
}

}  // namespace quillet::plat
