#include "app/ModuleBoxNames.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "txt/AsciiCase.h"

namespace quillet::app {

namespace {

using Folders = std::vector<std::string>;

// a before b in the order of the folded texts (negative), the same (0), or after.
int CompareFolded(const std::string& a, const std::string& b) {
  const std::size_t common = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < common; ++i) {
    const auto ca = static_cast<unsigned char>(AsciiToLower(a[i]));
    const auto cb = static_cast<unsigned char>(AsciiToLower(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

Folders SplitFolders(const std::string& path) {
  Folders folders;
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) folders.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return folders;
}

// The folders of a module's path from baseFolder's last folder down to the
// module's own; every folder of the path when it lies outside baseFolder.
Folders ModuleFolders(const std::string& path, const std::string& baseFolder) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
  Folders all = SplitFolders(folder);
  const Folders base = SplitFolders(baseFolder);
  if (base.empty() || base.size() > all.size()) return all;
  for (std::size_t i = 0; i < base.size(); ++i)
    if (all[i] != base[i]) return all;
  return Folders(all.begin() + static_cast<std::ptrdiff_t>(base.size() - 1), all.end());
}

// The last count folders joined by '/' (all of them when there are fewer).
std::string LastFolders(const Folders& folders, std::size_t count) {
  const std::size_t first = folders.size() > count ? folders.size() - count : 0;
  std::string text;
  for (std::size_t i = first; i < folders.size(); ++i) {
    if (!text.empty()) text += '/';
    text += folders[i];
  }
  return text;
}

std::string FileName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The text of module `self` among the modules `group` that share its name.
std::string SharedNameText(std::size_t self, const std::vector<std::size_t>& group,
                           const std::vector<Folders>& folders,
                           const std::vector<std::string>& paths,
                           const std::vector<std::string>& names) {
  const Folders& own = folders[self];
  for (std::size_t count = 1; count <= own.size(); ++count) {
    const std::string mine = LastFolders(own, count);
    bool apart = true;
    for (std::size_t other : group)
      if (other != self && LastFolders(folders[other], count) == mine) apart = false;
    if (apart) return names[self] + kFolderOpen + mine + kFolderClose;
  }
  return FileName(paths[self]) + kFolderOpen + LastFolders(own, own.size()) + kFolderClose;
}

}  // namespace

std::vector<std::string> ModuleBoxNames(const std::vector<std::string>& paths,
                                        std::vector<std::string> names,
                                        const std::string& baseFolder) {
  const std::size_t count = names.size() < paths.size() ? names.size() : paths.size();
  // The modules in the order of their folded names (then of their index):
  // the modules that share a name follow one another. A sort, not a map of
  // groups: thousands of modules, most with names of their own.
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&names](std::size_t a, std::size_t b) {
    const int byName = CompareFolded(names[a], names[b]);
    return byName != 0 ? byName < 0 : a < b;
  });
  // Folders matter only to names that modules share.
  std::vector<Folders> folders(count);
  std::vector<std::size_t> group;
  for (std::size_t first = 0; first < count;) {
    std::size_t end = first + 1;
    while (end < count && CompareFolded(names[order[end]], names[order[first]]) == 0) ++end;
    if (end - first >= 2) {
      group.assign(order.begin() + static_cast<std::ptrdiff_t>(first),
                   order.begin() + static_cast<std::ptrdiff_t>(end));
      for (std::size_t i : group) folders[i] = ModuleFolders(paths[i], baseFolder);
      // The texts take the group's names' places once all of them are made.
      std::vector<std::string> texts;
      texts.reserve(group.size());
      for (std::size_t i : group) texts.push_back(SharedNameText(i, group, folders, paths, names));
      for (std::size_t k = 0; k < group.size(); ++k) names[group[k]] = std::move(texts[k]);
    }
    first = end;
  }
  return names;
}

}  // namespace quillet::app
