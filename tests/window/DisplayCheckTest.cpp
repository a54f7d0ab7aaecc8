// Whether a window can be opened, from the environment the toolkit reads.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>

#include "app/DisplayCheck.h"

using namespace quillet::app;

namespace {

// environment is what the fake variable lookup returns, and existing lists the paths the fake
// existence check reports.
struct DisplayCase {
  const char* name;
  std::map<std::string, std::string> environment;
  std::set<std::string> existing;  ///< paths that exist
  bool canOpen;
};

// Lets gtest print the case name when a parameterised row fails.
std::ostream& operator<<(std::ostream& out, const DisplayCase& c) { return out << c.name; }

class DisplayCheckTest : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayCheckTest, FindsAPlatformThatCanOpenAWindow) {
  const DisplayCase& c = GetParam();
  // The variable lookup (nullptr when unset) and the path check are passed in, so no real
  // environment or file system is read.
  const bool canOpen = CanOpenWindow(
      [&c](const char* name) -> const char* {
        const auto found = c.environment.find(name);
        return found != c.environment.end() ? found->second.c_str() : nullptr;
      },
      [&c](const std::string& path) { return c.existing.count(path) > 0; });
  EXPECT_EQ(canOpen, c.canOpen);
}

// The X socket that DISPLAY ":0", ":0.S" or "unix:0" needs.
const std::string kX0 = "/tmp/.X11-unix/X0";

// Per the rows, a DISPLAY of ":N", ":N.S" or "unix:N" needs socket XN. A named host needs nothing,
// a path needs its part before the last colon to exist, and empty or colon-less values fail.
// Wayland needs XDG_RUNTIME_DIR/WAYLAND_DISPLAY to exist. In QT_QPA_PLATFORM, offscreen and
// minimal give no window, options after ':' are ignored, and ';' entries are tried in order until
// one works. A named platform is the only one tried.
INSTANTIATE_TEST_SUITE_P(
    Table, DisplayCheckTest,
    ::testing::Values(
        DisplayCase{"nothing", {}, {kX0}, false},
        DisplayCase{"an empty DISPLAY", {{"DISPLAY", ""}}, {kX0}, false},
        DisplayCase{"local X display", {{"DISPLAY", ":0"}}, {kX0}, true},
        DisplayCase{"local X display without socket", {{"DISPLAY", ":0"}}, {}, false},
        DisplayCase{"screen of display 1", {{"DISPLAY", ":1.0"}}, {"/tmp/.X11-unix/X1"}, true},
        DisplayCase{"unix host", {{"DISPLAY", "unix:0"}}, {kX0}, true},
        DisplayCase{"display over the network", {{"DISPLAY", "localhost:10.0"}}, {}, true},
        DisplayCase{"display path",
                    {{"DISPLAY", "/tmp/launchd/org.xquartz:0"}},
                    {"/tmp/launchd/org.xquartz"},
                    true},
        DisplayCase{"no colon", {{"DISPLAY", "junk"}}, {}, false},
        DisplayCase{"wayland",
                    {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/user/5"}},
                    {"/run/user/5/wayland-0"},
                    true},
        DisplayCase{"wayland without runtime folder",
                    {{"WAYLAND_DISPLAY", "wayland-0"}},
                    {"/wayland-0"},
                    false},
        DisplayCase{"wayland socket gone",
                    {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_RUNTIME_DIR", "/run/user/5"}},
                    {},
                    false},
        DisplayCase{"offscreen: nobody sees it", {{"QT_QPA_PLATFORM", "offscreen"}}, {kX0}, false},
        DisplayCase{"minimal", {{"QT_QPA_PLATFORM", "minimal"}, {"DISPLAY", ":0"}}, {kX0}, false},
        DisplayCase{"offscreen, then X",
                    {{"QT_QPA_PLATFORM", "offscreen;xcb"}, {"DISPLAY", ":0"}},
                    {kX0},
                    true},
        DisplayCase{"vnc with options", {{"QT_QPA_PLATFORM", "vnc:size=800x600"}}, {}, true},
        DisplayCase{"xcb named, no display", {{"QT_QPA_PLATFORM", "xcb"}}, {kX0}, false},
        DisplayCase{"xcb with options",
                    {{"QT_QPA_PLATFORM", "xcb:nograb"}, {"DISPLAY", ":0"}},
                    {kX0},
                    true},
        DisplayCase{"wayland named, only X",
                    {{"QT_QPA_PLATFORM", "wayland"}, {"DISPLAY", ":0"}},
                    {kX0},
                    false},
        DisplayCase{"first of a list fails, second works",
                    {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}},
                    {kX0},
                    true}));

}  // namespace
