// The catalogue of modules below the base folder, the base folder itself,
// and the rule that picks the current module from the catalogue.
#include <string>

#include "platform/Folders.h"
#include "prep/ModulePreparer.h"
#include "support/Settings.h"
#include "support/SystemPaths.h"
#include "txt/CTxtArray.h"
#include "txt/TextHelpers.h"

namespace {

// The base folder used while QUILLET/ABFORMBASE is missing: below the
// program-files folder, or below the fallback folder when the system names
// none (its message must not become a folder name).
CTxt DefaultBaseFolder() {
  CTxt programFiles;
  if (GetSystemPath(kCsidlProgramFiles, programFiles) < 0)
    programFiles = quillet::plat::FallbackProgramFolder().c_str();
  CTxt base;
  base.Format(kDefaultBaseFolderFormat, static_cast<const char*>(programFiles));
  base.MakeFn();
  return base;
}

}  // namespace

void ModulePreparer::ResolveFolders() {
  CTxt deflt = DefaultBaseFolder();
  ReadSetting(kSectionQuillet, kKeyAbFormBase, deflt, baseFolder);
  baseFolder.MakeFn();
  WriteSetting(kSectionQuillet, kKeyAbFormBase, baseFolder);
  ReadSetting(kSectionQuillet, kKeyLastFile, "", modulePath);
}

// true when a line of the file holds the module marker text, as the line
// reader delivers the lines.
bool ModulePreparer::HasModuleMarker(const char* path) {
  CTxtArray fileLines;
  CTxt message;
  int n = fileLines.LoadFromFileBuf(path, message, 0);
  for (int i = 0; i < n; ++i) {
    const char* line = fileLines.GetAtTxt(i);
    if (line != nullptr && StrFindNoCase(line, kModuleMarkerText) >= 0) return true;
  }
  return false;
}

int ModulePreparer::ListModules() {
  catalogue.RemoveAll();
  CTxtArray files;
  int n = files.LoadFromDir(baseFolder, 1, 0, kModulePattern, 0, 0);
  for (int i = 0; i < n; ++i) {
    const char* path = files.GetAtTxt(i);
    if (path != nullptr && HasModuleMarker(path)) catalogue.Add(path);
  }
  return catalogue.GetSize();
}

const char* ModulePreparer::GetModulePath(int index) const {
  if (index < 0 || index >= catalogue.GetSize()) return nullptr;
  return catalogue.GetAtTxt(index);
}

void ModulePreparer::GetModuleName(int index, CTxt& name) const {
  name.Empty();
  const char* path = GetModulePath(index);
  if (path != nullptr) CTxt(path).GetFileTxt(2, name);
}

int ModulePreparer::ApplyCurrentModuleRule(int index) {
  const char* path = GetModulePath(index);
  if (path == nullptr) return 0;
  bool current;
  if (modulePath.IsEmpty()) {
    CTxt name;
    GetModuleName(index, name);
    current = StrCompareNoCase(name, kDefaultModuleName, 1) == 0;
  } else {
    current = modulePath.IsSameFileTxt(path, 7) == 1;
  }
  if (!current) return 0;
  modulePath = path;
  WriteSetting(kSectionQuillet, kKeyLastFile, modulePath);
  return 1;
}
