// The catalogue of modules below the base folder, the base folder itself,
// and the rule that picks the current module from the catalogue.
#include <cstring>
#include <string>

#include "platform/Folders.h"
#include "prep/ModuleFileName.h"
#include "prep/ModuleListing.h"
#include "prep/ModulePreparer.h"
#include "prep/ModuleSettings.h"
#include "support/Settings.h"
#include "support/SystemPaths.h"
#include "txt/CTxtArray.h"
#include "txt/TextHelpers.h"

namespace quillet::prep {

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

// baseFolder from the setting or the default, normalised.
void ModulePreparer::ReadBaseFolder() {
  const CTxt deflt = DefaultBaseFolder();
  ReadSetting(kSectionQuillet, kKeyAbFormBase, deflt, baseFolder);
  baseFolder.MakeFn();
}

void ModulePreparer::ResolveFolders() {
  ReadBaseFolder();
  WriteSetting(kSectionQuillet, kKeyAbFormBase, baseFolder);
  ReadSetting(kSectionQuillet, kKeyLastFile, "", modulePath);
}

// Every AFL file below the base folder, in the listing's order, that holds
// the marker in a line; the marker scan reads each only as far as needed.
int ModulePreparer::ListModules() {
  ModuleListing listing;
  listing.FindFiles(baseFolder);
  listing.ScanShare();
  return listing.Collect(catalogue, unreadable_);
}

bool ModulePreparer::IsBaseFolder(const char* folder) const {
  const char* base = baseFolder.GetData() != nullptr ? baseFolder.GetData() : "";
  return std::strcmp(folder != nullptr ? folder : "", base) == 0;
}

int ModulePreparer::AdoptListing(const char* listedFolder, const ModuleListing& listing) {
  if (!IsBaseFolder(listedFolder)) return -1;
  return listing.Collect(catalogue, unreadable_);
}

const char* ModulePreparer::GetModulePath(int index) const {
  if (index < 0 || index >= catalogue.GetSize()) return nullptr;
  return catalogue.GetAtTxt(index);
}

void ModulePreparer::GetModuleName(int index, CTxt& name) const {
  name.Empty();
  const CTxt* path = catalogue.GetAt(index);
  if (path != nullptr) name = ModuleName(path->GetData()).c_str();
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

}  // namespace quillet::prep
