// The user guide that Help opens, read as a browser shows it: each part
// marked for one system (class "windows" or "linux") shows only in that
// system's view, the rest in both. Each view must speak of its own system
// only: the Windows view of %APPDATA%\Quillet, quillet.ini, the two programs
// and the setup program; the Linux view of ~/.config/quillet.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/HelpDocument.h"
#include "platform/Process.h"
#include "tests/common/TestDir.h"

namespace quillet::app {
namespace {

// The text of the guide's body as each system's view shows it, and what
// the guide gives its views to pick from.
struct GuideViews {
  std::string windows;
  std::string linux;
  bool wellFormed = true;
};

bool HasClass(const std::string& tag, const char* name) {
  const std::size_t at = tag.find("class=\"");
  if (at == std::string::npos) return false;
  const std::size_t end = tag.find('"', at + 7);
  const std::string classes = " " + tag.substr(at + 7, end - at - 7) + " ";
  return classes.find(std::string(" ") + name + " ") != std::string::npos;
}

// Walks the body's tags: a text belongs to the views that every open
// element marked for a system lets it into.
GuideViews ReadViews(const std::string& html) {
  static const std::set<std::string> kVoid = {"br", "meta", "img", "hr", "link", "input"};
  struct Open {
    std::string name;
    bool windowsOnly;
    bool linuxOnly;
  };
  GuideViews views;
  std::vector<Open> open;
  const std::size_t bodyStart = html.find("<body>");
  const std::size_t bodyEnd = html.find("</body>");
  if (bodyStart == std::string::npos || bodyEnd == std::string::npos) {
    views.wellFormed = false;
    return views;
  }
  bool inWindows = true;
  bool inLinux = true;
  for (std::size_t at = bodyStart + 6; at < bodyEnd;) {
    if (html[at] != '<') {
      const std::size_t next = html.find('<', at);
      const std::string text = html.substr(at, next - at);
      if (inWindows) views.windows += text;
      if (inLinux) views.linux += text;
      at = next;
      continue;
    }
    const std::size_t close = html.find('>', at);
    const std::string tag = html.substr(at + 1, close - at - 1);
    at = close + 1;
    if (tag.rfind("!--", 0) == 0) continue;
    const bool closing = tag[0] == '/';
    std::string name = tag.substr(closing ? 1 : 0);
    name = name.substr(0, name.find_first_of(" \n/"));
    if (kVoid.count(name) != 0) continue;
    if (closing) {
      if (open.empty() || open.back().name != name) views.wellFormed = false;
      if (!open.empty()) open.pop_back();
    } else {
      open.push_back({name, HasClass(tag, "windows"), HasClass(tag, "linux")});
    }
    inWindows = inLinux = true;
    for (const Open& element : open) {
      if (element.linuxOnly) inWindows = false;
      if (element.windowsOnly) inLinux = false;
    }
  }
  if (!open.empty()) views.wellFormed = false;
  return views;
}

std::string Collapsed(const std::string& text) {
  std::string out;
  for (char c : text) {
    const char d = c == '\n' || c == '\r' || c == '\t' ? ' ' : c;
    if (d == ' ' && !out.empty() && out.back() == ' ') continue;
    out += d;
  }
  return out;
}

TEST(UserGuide, EachSystemsViewSpeaksOfThatSystem) {
  const std::string guide =
      quillet::test::ReadBytes(UserGuidePath(quillet::plat::ExecutablePath()));
  ASSERT_FALSE(guide.empty()) << "no user guide beside the program";
  const GuideViews views = ReadViews(guide);
  ASSERT_TRUE(views.wellFormed);
  const std::string windows = Collapsed(views.windows);
  const std::string linux = Collapsed(views.linux);

  for (const char* part : {"%APPDATA%\\Quillet", "quillet.exe", "quillet.com", "setup program",
                           "To uninstall", "portable copy", "C:\\Program Files\\Quillet"}) {
    EXPECT_NE(windows.find(part), std::string::npos) << "Windows view lacks " << part;
    EXPECT_EQ(linux.find(part), std::string::npos) << "Linux view has " << part;
  }
  for (const char* part : {"~/.config/quillet", "/proc", "desktop's menu", "logs/"}) {
    EXPECT_NE(linux.find(part), std::string::npos) << "Linux view lacks " << part;
    EXPECT_EQ(windows.find(part), std::string::npos) << "Windows view has " << part;
  }
  // The views are made by the stylesheet, for the class the page's script
  // gives the page (the system, or #windows / #linux in the address).
  EXPECT_NE(guide.find(".os-windows .linux, .os-linux .windows { display: none; }"),
            std::string::npos);
  // Both views tell the ways to the about box and the settings file's name.
  for (const std::string* view : {&windows, &linux}) {
    EXPECT_NE(view->find("Right-click the window"), std::string::npos);
    EXPECT_NE(view->find("quillet.ini"), std::string::npos);
  }
}

}  // namespace
}  // namespace quillet::app
