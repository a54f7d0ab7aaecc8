/*
 * Picks the document the Help button opens. When the HelpHost setting is set and passes the
 * character check, that document is a web address built from it. Otherwise it is the user guide
 * beside the executable, and a formatted message is returned when that file is missing.
 */
#include "app/HelpDocument.h"

#include <filesystem>

#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "support/Settings.h"
#include "txt/CTxt.h"

namespace quillet::app {

bool IsHelpHost(const std::string& host) {
  if (host.empty()) return false;
  for (char c : host) {
    const bool letterOrDigit =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // Any other character, such as '/', '?' or '@', rejects the whole host.
    if (!letterOrDigit && c != '.' && c != '-' && c != '_' && c != ':' && c != '[' && c != ']')
      return false;
  }
  return true;
}

std::string UserGuidePath(const std::string& exePath) {
  namespace fs = std::filesystem;
  const fs::path guide = fs::path(exePath).parent_path() / fs::path(kUserGuideFromProgram);
  // With the default relative path, "/opt/q/bin/quillet" gives
  // "/opt/q/share/doc/Quillet/quillet-guide.html".
  return guide.lexically_normal().generic_string();
}

int FindHelpDocument(std::string& document, std::string& message) {
  CTxt host;
  ReadSetting(kSectionInternet, kKeyHelpHost, "", host);
  CTxt text;
  if (host.IsFilled()) {
    if (!IsHelpHost(static_cast<const char*>(host))) {
      text.Format(kBadHelpHostFormat, static_cast<const char*>(host));
      message = static_cast<const char*>(text);
      return -1;
    }
    text.Format(kHelpAddressFormat, static_cast<const char*>(host));
    document = static_cast<const char*>(text);
    return 0;
  }
  // An unset setting reads as '' and falls through to the installed guide.
  const std::string guide = UserGuidePath(quillet::plat::ExecutablePath());
  if (!quillet::plat::PathExists(guide.c_str())) {
    text.Format(kUserGuideMissingFormat, guide.c_str());
    message = static_cast<const char*>(text);
    return -1;
  }
  document = guide;
  return 0;
}

}  // namespace quillet::app
