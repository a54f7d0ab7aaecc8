/*
 * Turns the program's '/' paths into the form this system shows, either as a whole path or
 * wherever a path occurs inside a message, and converts several paths longest first so that none
 * is half-converted.
 */
#include "prep/DisplayPath.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace quillet::prep {

std::string DisplayPathFor(std::string_view path, char separator) {
  std::string shown(path);
  if (separator != '/') std::replace(shown.begin(), shown.end(), '/', separator);
  return shown;
}

std::string WithDisplayPathFor(std::string text, std::string_view path, char separator) {
  // With '/' the shown form equals the path, and an empty path would match everywhere, so text
  // returns unchanged.
  if (path.empty() || separator == '/') return text;
  const std::string shown = DisplayPathFor(path, separator);
  // The search resumes after the replaced text, which has the path's length, so that text is never
  // searched twice.
  for (std::size_t at = text.find(path); at != std::string::npos;
       at = text.find(path, at + shown.size()))
    text.replace(at, path.size(), shown);
  return text;
}

std::string WithDisplayPaths(std::string text, std::initializer_list<std::string_view> paths) {
  std::vector<std::string_view> longestFirst(paths);
  std::stable_sort(longestFirst.begin(), longestFirst.end(),
                   [](std::string_view a, std::string_view b) { return a.size() > b.size(); });
  for (std::string_view path : longestFirst)
    text = WithDisplayPathFor(std::move(text), path, plat::kDirSeparator);
  return text;
}

}  // namespace quillet::prep
