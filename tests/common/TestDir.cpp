#include "tests/common/TestDir.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace quillet::test {

namespace {

std::string Slashed(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace

TestDir::TestDir() {
  std::random_device random;
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? info->name() : "test";
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  fs::path base = fs::temp_directory_path() / "quillet-tests";
  fs::create_directories(base);
  fs::path dir;
  do {
    dir = base / (name.substr(0, 40) + "-" + std::to_string(random()));
  } while (!fs::create_directory(dir));
  path_ = Slashed(dir.string());
  SetEnv("QUILLET_HOME", path_.c_str());
}

TestDir::~TestDir() {
  std::error_code ignored;
  // Files a test made read-only must not keep the folder alive.
  // A link's permissions are its target's: a link is left as it is.
  const std::vector<fs::path> entries = EntriesBelow(path_);
  for (const fs::path& entry : entries)
    if (!IsLink(entry))
      fs::permissions(entry, fs::perms::owner_all, fs::perm_options::add, ignored);
  // Deepest first; not remove_all, which under Wine never ends on a folder
  // holding a host's link that leads nowhere.
  for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) fs::remove(*entry, ignored);
  fs::remove(FsPath(path_), ignored);
  if (fs::exists(FsPath(path_), ignored)) RemoveByHost(path_);
}

std::string TestDir::File(const std::string& name) const { return path_ + "/" + name; }

std::string TestDir::Write(const std::string& name, const std::string& bytes) const {
  std::string path = File(name);
  std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(FsPath(path), std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

namespace {

// Adds folder's entries to entries, each folder (not a link to one) before
// its own entries; an entry that cannot be read is left as it is.
void AddEntriesBelow(const fs::path& folder, std::vector<fs::path>& entries) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    entries.push_back(it->path());
    std::error_code ignored;
    if (it->is_directory(ignored) && !IsLink(it->path())) AddEntriesBelow(it->path(), entries);
  }
}

}  // namespace

bool IsLink(const fs::path& entry) {
#ifdef _WIN32
  // The runtime tells no link on Windows; under Wine a host's link is a
  // reparse point, as a junction or a link of Windows itself is.
  const DWORD attributes = GetFileAttributesW(entry.wstring().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
#else
  std::error_code ignored;
  return fs::is_symlink(fs::symlink_status(entry, ignored));
#endif
}

std::vector<fs::path> EntriesBelow(const std::string& folder) {
  std::vector<fs::path> entries;
  AddEntriesBelow(FsPath(folder), entries);
  return entries;
}

fs::path FsPath(const std::string& path) {
#ifdef _WIN32
  // A long path goes to the system in its \\?\ form, which has no length
  // limit (the runtime's own calls would stop at 260 characters).
  fs::path wide = fs::u8path(path);
  if (path.size() < 240 || path.rfind("\\\\", 0) == 0 || path.rfind("//", 0) == 0) return wide;
  std::error_code error;
  std::wstring full = fs::absolute(wide, error).wstring();
  for (wchar_t& c : full)
    if (c == L'/') c = L'\\';
  return error ? wide : fs::path(L"\\\\?\\" + full);
#else
  return fs::path(path);
#endif
}

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& text) { return FsPath(text).wstring(); }

// The host's ln for each (target, link) pair, a link's path relative to
// folder, started from Wine in that folder (Wine runs a program of its host
// when asked to start one), one shell for all. Wine gives no handle that
// waits for a host's program, so the host's shell leaves a mark once ln is
// done, which is waited for (at most 20 s).
bool LinkByHostLn(const std::string& folder, const SymbolicLinks& links) {
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr) return false;
  if (links.empty()) return true;
  std::string name = links.front().second;
  for (char& c : name)
    if (c == '/' || c == '\\') c = '_';
  const std::string mark = ".ln-done-" + name;
  std::wstring line = L"sh -c \"";
  for (const auto& [target, link] : links)
    line += L"ln -s '" + Wide(target) + L"' '" + Wide(link) + L"'; ";
  line += L": > '" + Wide(mark) + L"'\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(L"Z:\\bin\\sh", &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                      Wide(folder).c_str(), &startup, &process))
    return false;
  if (process.hThread != nullptr) CloseHandle(process.hThread);
  if (process.hProcess != nullptr) CloseHandle(process.hProcess);
  const fs::path done = FsPath(folder + "/" + mark);
  std::error_code error;
  for (int waited = 0; waited < 2000 && !fs::exists(done, error); ++waited) Sleep(10);
  return fs::remove(done, error);
}

}  // namespace

void RemoveByHost(const std::string& folder) {
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr) return;
  const std::size_t cut = folder.find_last_of("/\\");
  std::wstring line = L"sh -c \"rm -rf '" + Wide(folder.substr(cut + 1)) + L"'\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(L"Z:\\bin\\sh", &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                      Wide(folder.substr(0, cut)).c_str(), &startup, &process))
    return;
  if (process.hThread != nullptr) CloseHandle(process.hThread);
  if (process.hProcess != nullptr) CloseHandle(process.hProcess);
  std::error_code error;
  for (int waited = 0; waited < 2000 && fs::exists(FsPath(folder), error); ++waited) Sleep(10);
}

namespace {

// Whether the folder lists an entry of that name (a link whose target is
// missing has no attributes of its own to ask for).
bool Listed(const std::string& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Wide(path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

}  // namespace

bool MakeSymbolicLink(const std::string& target, const std::string& link) {
  std::wstring wideTarget = Wide(target);
  for (wchar_t& c : wideTarget)
    if (c == L'/') c = L'\\';
  const DWORD isFolder =
      fs::is_directory(FsPath(link).parent_path() / FsPath(target)) ? 0x1 : 0;  // ..._DIRECTORY
  // 0x2: SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE (developer mode).
  if (CreateSymbolicLinkW(Wide(link).c_str(), wideTarget.c_str(), isFolder | 0x2) && Listed(link))
    return true;
  const std::size_t cut = link.find_last_of("/\\");
  // The host's ln says nothing Wine passes on; a link that leads nowhere
  // is listed by no search, so the link is taken as made.
  return LinkByHostLn(link.substr(0, cut), {{target, link.substr(cut + 1)}});
}

bool MakeSymbolicLinks(const std::string& folder, const SymbolicLinks& links) {
  // Under Wine one host's shell for all: each start of one takes seconds.
  if (LinkByHostLn(folder, links)) return true;
  for (const auto& [target, link] : links)
    if (!MakeSymbolicLink(target, folder + "/" + link)) return false;
  return true;
}

#else

void RemoveByHost(const std::string&) {}

bool MakeSymbolicLink(const std::string& target, const std::string& link) {
  std::error_code error;
  fs::create_symlink(target, link, error);
  return !error;
}

bool MakeSymbolicLinks(const std::string& folder, const SymbolicLinks& links) {
  for (const auto& [target, link] : links)
    if (!MakeSymbolicLink(target, folder + "/" + link)) return false;
  return true;
}

#endif

void SetEnv(const char* name, const char* value) {
#ifdef _WIN32
  _putenv_s(name, value ? value : "");
#else
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
#endif
}

}  // namespace quillet::test
