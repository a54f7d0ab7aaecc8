#include "platform/StdStreams.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace quillet::plat {

bool SetStdoutBinary() {
  std::fflush(stdout);
  return _setmode(_fileno(stdout), _O_BINARY) != -1;
}

bool SetStdinBinary() { return _setmode(_fileno(stdin), _O_BINARY) != -1; }

void EnsureStandardStreams() {}

}  // namespace quillet::plat
