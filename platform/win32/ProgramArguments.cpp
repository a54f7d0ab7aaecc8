/*
 * Rebuilds the arguments as UTF-8 from the wide command line, not from argc and argv; a failed
 * conversion ends the list and puts its index in bad, which stays -1 otherwise.
 */
#include "platform/ProgramArguments.h"

#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include "platform/win32/WideNames.h"

namespace quillet::plat {

bool ProgramArguments(int, char**, std::vector<std::string>& args, int& bad) {
  args.clear();
  bad = -1;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return true;
  for (int i = 0; i < count; ++i) {
    std::string arg;
    if (!Utf8FromWide(wide[i], std::wcslen(wide[i]), arg)) {
      bad = i;
      break;
    }
    args.push_back(arg);
  }
  LocalFree(wide);
  return bad < 0;
}

}  // namespace quillet::plat
