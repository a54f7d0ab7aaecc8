#include "app/ModuleBoxNames.h"

#include <algorithm>
#include <cstddef>

#include "txt/AsciiCase.h"

namespace quillet::app {

namespace {

using Folders = std::vector<std::string>;

std::string Folded(std::string text) {
  for (char& c : text) c = AsciiToLower(c);
  return text;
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
                                        const std::vector<std::string>& names,
                                        const std::string& baseFolder) {
  const std::size_t count = names.size() < paths.size() ? names.size() : paths.size();
  std::vector<std::string> texts(names);
  // The modules in the order of their folded names (then of their index):
  // the modules that share a name follow one another. A sort, not a map of
  // groups: thousands of modules, most with names of their own.
  std::vector<std::string> folded(count);
  std::vector<std::size_t> order(count);
  for (std::size_t i = 0; i < count; ++i) {
    folded[i] = Folded(names[i]);
    order[i] = i;
  }
  std::sort(order.begin(), order.end(), [&folded](std::size_t a, std::size_t b) {
    const int byName = folded[a].compare(folded[b]);
    return byName != 0 ? byName < 0 : a < b;
  });
  // Folders matter only to names that modules share.
  std::vector<Folders> folders(count);
  std::vector<std::size_t> group;
  for (std::size_t first = 0; first < count;) {
    std::size_t end = first + 1;
    while (end < count && folded[order[end]] == folded[order[first]]) ++end;
    if (end - first >= 2) {
      group.assign(order.begin() + static_cast<std::ptrdiff_t>(first),
                   order.begin() + static_cast<std::ptrdiff_t>(end));
      for (std::size_t i : group) folders[i] = ModuleFolders(paths[i], baseFolder);
      for (std::size_t i : group) texts[i] = SharedNameText(i, group, folders, paths, names);
    }
    first = end;
  }
  return texts;
}

}  // namespace quillet::app
