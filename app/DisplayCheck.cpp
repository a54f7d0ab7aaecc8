/*
 * Decides whether a toolkit platform could open a window, using environment lookups and path
 * checks that the caller supplies. The parameterless overload binds them to getenv and the file
 * system. The entries of QT_QPA_PLATFORM are tried in order, and the first usable one ends the
 * search. When that variable is unset or empty, X11 and then Wayland are tried instead.
 */
#include "app/DisplayCheck.h"

#include <algorithm>
#include <cstdlib>

#include "platform/FileSystem.h"

namespace quillet::app {

namespace {

inline constexpr char kX11SocketFolder[] = "/tmp/.X11-unix/X";

std::string Variable(const EnvironmentLookup& environment, const char* name) {
  const char* value = environment(name);
  // An unset variable reads as empty, so unset and empty are treated alike.
  return value != nullptr ? value : "";
}

bool CanReachX11(const EnvironmentLookup& environment, const PathExists& exists) {
  const std::string display = Variable(environment, "DISPLAY");
  if (display.empty()) return false;
  // A display path such as "/a/b:0" is checked without its last ':' part; without a colon, rfind
  // gives npos and the whole path is checked.
  if (display[0] == '/') return exists(display.substr(0, display.rfind(':')));
  const std::size_t colon = display.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string host = display.substr(0, colon);
  if (!host.empty() && host != "unix") return true;  // over the network: the toolkit will see
  // ":1.0" has its colon at 0 and its '.' at 2, giving "1"; without a '.', npos makes the length
  // run to the end.
  const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
  return !number.empty() && exists(kX11SocketFolder + number);
}

bool CanReachWayland(const EnvironmentLookup& environment, const PathExists& exists) {
  const std::string name = Variable(environment, "WAYLAND_DISPLAY");
  if (name.empty()) return false;
  if (name[0] == '/') return exists(name);
  const std::string runtime = Variable(environment, "XDG_RUNTIME_DIR");
  return !runtime.empty() && exists(runtime + "/" + name);
}

// Whether one named platform (options after ':' left out) can open a window.
bool CanUsePlatform(const std::string& platform, const EnvironmentLookup& environment,
                    const PathExists& exists) {
  const std::string name = platform.substr(0, platform.find(':'));
  if (name == "xcb") return CanReachX11(environment, exists);
  if (name.compare(0, 7, "wayland") == 0) return CanReachWayland(environment, exists);
  // An empty name, as from ";" or ":opts", counts as unusable.
  return !name.empty() && name != "offscreen" && name != "minimal";
}

}  // namespace

bool CanOpenWindow(const EnvironmentLookup& environment, const PathExists& exists) {
  const std::string platforms = Variable(environment, "QT_QPA_PLATFORM");
  if (platforms.empty())
    return CanReachX11(environment, exists) || CanReachWayland(environment, exists);
  std::size_t start = 0;
  while (start <= platforms.size()) {
    // A trailing ';' yields one last empty entry, which is rejected; start then passes the size
    // and the loop ends.
    const std::size_t end = std::min(platforms.find(';', start), platforms.size());
    if (CanUsePlatform(platforms.substr(start, end - start), environment, exists)) return true;
    start = end + 1;
  }
  return false;
}

bool CanOpenWindow() {
  return CanOpenWindow(
      [](const char* name) { return std::getenv(name); },
      [](const std::string& path) { return quillet::plat::PathExists(path.c_str()); });
}

}  // namespace quillet::app
