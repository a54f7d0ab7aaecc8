// CTxt file-name operations: path parts, separator forms, derived names,
// the executable's own name and numbered file names.
#include <climits>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "txt/CTxt.h"
#include "txt/PathParts.h"
#include "txt/TextHelpers.h"

using quillet::PathParts;
using quillet::SelectPathParts;
using quillet::SplitPath;

namespace {

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

// The object's plain text (up to its first NUL), "" without buffer.
std::string PlainText(const CTxt& text) {
  return text.GetData() != nullptr ? std::string(text.GetData()) : std::string();
}

}  // namespace

int CTxt::GetFileTxt(int mode, CTxt& out) const {
  // Split before touching out: out may be this object.
  PathParts parts = SplitPath(data);
  quillet::CutPathParts(parts);
  const std::string part = SelectPathParts(parts, mode);
  out.Empty();
  if (!part.empty()) out.SetTxt(part.c_str());
  return out.GetLength();
}

int CTxt::IsSameFileTxt(const char* other, int mode) {
  if (mode == 7) MakeFn();
  if (other == nullptr) return 0;
  CTxt otherPath(other);
  if (mode == 7) otherPath.MakeFn();
  // Whole parts are compared: two long paths that differ only beyond the
  // splitter's part limits are different files.
  const std::string mine = SelectPathParts(SplitPath(data), mode);
  const std::string theirs = SelectPathParts(SplitPath(otherPath.GetData()), mode);
  return StrCompareNoCase(mine.c_str(), theirs.c_str(), 1) == 0 ? 1 : 0;
}

void CTxt::MakeFn() {
  if (IsEmpty()) return;
  for (int i = 0; i < length; ++i) {
    if (data[i] != '\\') continue;
    if (i + 1 < length && data[i + 1] == '\\') {
      ++i;  // a pair stays as it is (a network path's leading pair)
      continue;
    }
    data[i] = '/';
  }
  while (length > 0 && data[length - 1] == '/') data[--length] = '\0';
}

void CTxt::MakeFnDOS() {
  if (IsEmpty()) return;
  for (int i = 0; i < length; ++i) {
    if (data[i] == '\\' && i + 1 < length && data[i + 1] == '\\') {
      ++i;
      continue;
    }
    if (data[i] == '/') data[i] = '\\';
  }
  while (length > 0 && data[length - 1] == '/') data[--length] = '\0';
  while (length > 0 && data[length - 1] == '\\') data[--length] = '\0';
}

int CTxt::MakeFileName(const char* name, const char* extension) {
  // The rebuilt path takes the parts whole, so a long path keeps its folder.
  const PathParts parts = SplitPath(data);
  const std::string folder = parts.drive + parts.folder;
  const std::string ext = extension != nullptr ? extension : SelectPathParts(parts, 3);
  std::string path = folder;
  if (folder.empty() || folder.back() != '/') path += '/';
  path += OrEmpty(name);
  if (!ext.empty()) path += '.' + ext;
  SetTxt(path.c_str());
  MakeFn();
  return 0;
}

int CTxt::MakeFileExt(const char* extension) {
  const std::string wanted = OrEmpty(extension);
  const PathParts parts = SplitPath(data);
  if (StrCompareNoCase(SelectPathParts(parts, 3).c_str(), wanted.c_str(), 1) == 0) return 1;
  std::string path = parts.drive + parts.folder + parts.name;
  if (!wanted.empty()) path += '.' + wanted;
  SetTxt(path.c_str());
  return 0;
}

int CTxt::InsertToFn(const char* text, int withDash) {
  const PathParts parts = SplitPath(data);
  std::string path = parts.drive + parts.folder + OrEmpty(text);
  if (withDash != 0) path += '-';
  path += parts.name + parts.extension;
  SetTxt(path.c_str());
  return length;
}

int CTxt::AddToFn(const char* text, int withDash) {
  const PathParts parts = SplitPath(data);
  std::string path = parts.drive + parts.folder + parts.name;
  if (withDash != 0) path += '-';
  path += OrEmpty(text);
  path += parts.extension;
  SetTxt(path.c_str());
  return length;
}

int CTxt::AppendFileLocation(const char* path, int line, const char* format) {
  CTxt location;
  location.Format(format != nullptr ? format : "\r\n(File=%s, Line=%d)", OrEmpty(path), line);
  return AddTxt(location);
}

void CTxt::GetExeName(CTxt& out, int mode) {
  CTxt path(quillet::plat::ExecutablePath().c_str());
  path.MakeFn();
  std::string normal = PlainText(path);
  quillet::RemoveReleaseFolder(normal);
  CTxt(normal.c_str()).GetFileTxt(mode, out);
}

int CTxt::GetNextFile(const char* templ) {
  // Copies first: templ may be this object's own text.
  const std::string pattern = OrEmpty(templ);
  const std::size_t at = pattern.find("%%");
  if (at == std::string::npos) {
    Format("Missing Sequence Placeholder (%%) in: %s", pattern.c_str());
    return -1;
  }
  std::size_t end = pattern.find_first_not_of('%', at);
  if (end == std::string::npos) end = pattern.size();
  const std::string prefix = pattern.substr(0, at);
  const std::string suffix = pattern.substr(end);
  const int width = static_cast<int>(end - at);
  for (int n = 1;; ++n) {
    Format("%s%0*d%s", prefix.c_str(), width, n, suffix.c_str());
    if (!quillet::plat::PathExists(data)) return n;
    if (n == INT_MAX) return -1;
  }
}
