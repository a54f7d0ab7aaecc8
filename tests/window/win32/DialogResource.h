// Reads a dialog template resource (DLGTEMPLATEEX) of the running program
// back into its parts, so tests can compare it with the portable template.
#ifndef QUILLET_TESTS_WINDOW_WIN32_DIALOGRESOURCE_H
#define QUILLET_TESTS_WINDOW_WIN32_DIALOGRESOURCE_H

#include <windows.h>

#include <string>
#include <vector>

namespace quillet::test {

struct DialogResourceItem {
  int id = 0;
  std::string windowClass;  ///< the class name; the predefined ones by their names
  std::string text;
  DWORD style = 0;
  DWORD exStyle = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogResource {
  bool found = false;  ///< false: no such resource, or not a DLGTEMPLATEEX
  DWORD style = 0;
  DWORD exStyle = 0;
  int cx = 0, cy = 0;
  std::string caption;
  int fontPoints = 0;
  std::string fontName;
  std::vector<DialogResourceItem> items;  ///< in template (tab) order
};

/// The dialog template resource id of this program.
DialogResource ReadDialogResource(int id);

}  // namespace quillet::test

#endif
