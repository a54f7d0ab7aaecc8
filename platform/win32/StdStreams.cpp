#include "platform/StdStreams.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/PipeText.h"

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

// text as UTF-16; false when it is not UTF-8. A NUL byte is a character
// like any other (the separator of `list -0`).
bool WideFromUtf8Bytes(std::string_view text, std::wstring& wide) {
  wide.clear();
  if (text.empty()) return true;
  const int length = static_cast<int>(text.size());
  const int units =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
  if (units <= 0) return false;
  wide.assign(static_cast<std::size_t>(units), L'\0');
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), length, &wide[0], units) ==
         units;
}

// The console behind stream, or null when it goes to a pipe, a file or a
// device that is no console.
HANDLE ConsoleOf(std::FILE* stream) {
  const int fd = _fileno(stream);
  if (fd < 0) return nullptr;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  DWORD mode = 0;
  if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_CHAR ||
      !GetConsoleMode(handle, &mode))
    return nullptr;
  return handle;
}

bool WriteConsoleText(HANDLE console, const std::wstring& wide) {
  std::size_t done = 0;
  while (done < wide.size()) {
    // Consoles take a limited amount at a time.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
    DWORD written = 0;
    if (!WriteConsoleW(console, wide.data() + done, chunk, &written, nullptr) || written == 0)
      return false;
    done += written;
  }
  return true;
}

bool WriteBytes(std::FILE* stream, std::string_view bytes) {
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

// Text for a pipe or file: in the code page its reader decodes it with.
bool WritePipeText(std::FILE* stream, std::string_view text) {
  return WriteBytes(stream, PipeTextBytes(text, ConsoleOutputCodePage()));
}

}  // namespace

int ConsoleOutputCodePage() { return static_cast<int>(GetConsoleOutputCP()); }

bool WriteText(std::FILE* stream, std::string_view text) {
  if (text.empty()) return true;
  std::wstring wide;
  if (!WideFromUtf8Bytes(text, wide)) return WriteBytes(stream, text);
  if (const HANDLE console = ConsoleOf(stream)) {
    // What the stream holds goes first, so that the order stays.
    std::fflush(stream);
    if (WriteConsoleText(console, wide)) return true;
  }
  return WritePipeText(stream, text);
}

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
