// Prints the library's version; the program's first job until the window
// and the command line exist.
#include <cstdio>

#include "txt/Version.h"

int main() {
  std::printf("Quillet %s\n", QuilletVersion());
  return 0;
}
