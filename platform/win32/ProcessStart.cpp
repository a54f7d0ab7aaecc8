#include "platform/ProcessStart.h"

#include <windows.h>

#include <string>

#include "platform/win32/WideNames.h"

namespace quillet::plat {

namespace {

// The exit code once the process has ended; false when it cannot be read.
// Waiting for the process object itself (rather than asking again while the
// code reads STILL_ACTIVE) also ends for a program whose exit code is 259.
bool WaitForExit(HANDLE process, int& exitCode, DWORD milliseconds = INFINITE) {
  if (WaitForSingleObject(process, milliseconds) != WAIT_OBJECT_0) return false;
  DWORD code = 0;
  if (!GetExitCodeProcess(process, &code)) return false;
  exitCode = static_cast<int>(code);
  return true;
}

}  // namespace

ProgramStartResult StartProcess(const ProgramStart& request) {
  ProgramStartResult outcome;
  if (request.commandLine.empty() || request.commandLine[0] == ' ' ||
      request.commandLine[0] == '\t') {
    // The program's name is empty: the C runtime reads a line that begins
    // with a blank so, and the other systems' starter refuses it alike.
    outcome.error = ERROR_FILE_NOT_FOUND;
    return outcome;
  }
  // The command line in UTF-8, as every text inside the program.
  std::wstring line;
  if (!WideFromUtf8(request.commandLine.c_str(), line)) {
    outcome.error = static_cast<int>(GetLastError());
    return outcome;
  }
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = request.startupFlags;
  startup.wShowWindow = static_cast<WORD>(request.showState);
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write into the line it is given.
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, request.creationFlags, nullptr,
                      nullptr, &startup, &process)) {
    outcome.error = static_cast<int>(GetLastError());
    return outcome;
  }
  if (request.wait)
    outcome.exitCodeKnown = WaitForExit(process.hProcess, outcome.exitCode);
  else if (request.watchMilliseconds > 0)
    outcome.exitCodeKnown = WaitForExit(process.hProcess, outcome.exitCode,
                                        static_cast<DWORD>(request.watchMilliseconds));
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return outcome;
}

}  // namespace quillet::plat
