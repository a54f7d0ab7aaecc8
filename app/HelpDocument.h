// The document the Help button opens: the help on the maker's web server
// when the setting INTERNET/HelpHost names the server, otherwise the user
// guide installed with the program (found from the program's own place).
#ifndef QUILLET_APP_HELPDOCUMENT_H
#define QUILLET_APP_HELPDOCUMENT_H

#include <string>

namespace quillet::app {

/// INTERNET: the host of the help document; '' (the default) means the
/// installed user guide.
inline constexpr char kKeyHelpHost[] = "HelpHost";
/// The help document's address, with the host.
inline constexpr char kHelpAddressFormat[] = "http://%s/bt/Quillet.pdfv";
/// The user guide, relative to the program's folder.
#ifdef QUILLET_USER_GUIDE_FROM_BIN
inline constexpr char kUserGuideFromProgram[] = QUILLET_USER_GUIDE_FROM_BIN;
#else
inline constexpr char kUserGuideFromProgram[] = "../share/doc/Quillet/quillet-guide.html";
#endif

/// Messages (for an error box) when there is no document to open.
inline constexpr char kBadHelpHostFormat[] =
    "The help host '%s' (setting INTERNET/HelpHost) is not a host name";
inline constexpr char kUserGuideMissingFormat[] = "Cannot find the user guide:\r\n%s";

/// Whether host is a host name, an IPv4 address or a bracketed IPv6
/// address, with an optional port: letters, digits, '.', '-', '_', ':',
/// '[' and ']' only, so that it can change nothing but the server asked.
bool IsHelpHost(const std::string& host);

/// The user guide's path for the program at exePath, with '/' separators
/// and no "." or ".." parts.
std::string UserGuidePath(const std::string& exePath);

/// document becomes the help document: the address on HelpHost, or the user
/// guide of the running program. Result: 0; -1 with message set (an invalid
/// host, or no user guide where it belongs).
int FindHelpDocument(std::string& document, std::string& message);

}  // namespace quillet::app

#endif
