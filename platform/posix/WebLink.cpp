#include "platform/WebLink.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern char** environ;

namespace quillet::plat {

namespace {

// Most bytes of xdg-mime's answer read: one desktop-entry name.
constexpr std::size_t kMaxAnswer = 4096;

std::string TrimBlanks(const std::string& text) {
  const char* blanks = " \t\r\n";
  std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

// Runs the program of argv (searched on PATH) with its standard output into
// `output` (at most kMaxAnswer bytes) and its error output discarded.
// false when it cannot be started or does not end with code 0.
bool CaptureOutput(const std::vector<const char*>& argv, std::string& output) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int error = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()),
                           environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[1]);
  if (error == 0) {
    char buffer[512];
    ssize_t n;
    while ((n = read(pipeEnds[0], buffer, sizeof buffer)) != 0) {
      if (n < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (output.size() < kMaxAnswer) output.append(buffer, static_cast<std::size_t>(n));
    }
  }
  close(pipeEnds[0]);
  if (error != 0) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The folders searched for desktop entries, the first one first; relative
// ones are passed over, as the XDG rules ask.
std::vector<std::string> DataFolders() {
  std::vector<std::string> folders;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  if (dataHome != nullptr && dataHome[0] != '\0') {
    if (dataHome[0] == '/') folders.push_back(dataHome);
  } else if (home != nullptr && home[0] == '/') {
    folders.push_back(std::string(home) + "/.local/share");
  }
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  std::string list =
      dataDirs != nullptr && dataDirs[0] != '\0' ? dataDirs : "/usr/local/share:/usr/share";
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    std::string folder = list.substr(start, end - start);
    if (!folder.empty() && folder[0] == '/') folders.push_back(folder);
    start = end + 1;
  }
  return folders;
}

// A desktop-entry value with its escapes resolved.
std::string Unescape(const std::string& value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    switch (value[++i]) {
      case 's':
        out += ' ';
        break;
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case '\\':
        out += '\\';
        break;
      default:
        out += '\\';
        out += value[i];
        break;
    }
  }
  return out;
}

// The Exec value of the [Desktop Entry] group of the file at path; false
// when there is none (fileFound false: there is no such file).
bool ReadExec(const std::string& path, std::string& command, bool& fileFound) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  fileFound = file != nullptr;
  if (file == nullptr) return false;
  bool inEntry = false, found = false;
  char line[4096];
  while (!found && std::fgets(line, sizeof line, file) != nullptr) {
    std::string text = TrimBlanks(line);
    if (!text.empty() && text[0] == '[') {
      inEntry = text == "[Desktop Entry]";
      continue;
    }
    std::size_t equals = text.find('=');
    if (!inEntry || equals == std::string::npos || TrimBlanks(text.substr(0, equals)) != "Exec")
      continue;
    command = Unescape(TrimBlanks(text.substr(equals + 1)));
    found = true;
  }
  std::fclose(file);
  return found;
}

}  // namespace

std::string DefaultWebLinkDesktopEntry() {
  std::string answer;
  if (!CaptureOutput({"xdg-mime", "query", "default", "x-scheme-handler/http", nullptr}, answer))
    return std::string();
  return TrimBlanks(answer.substr(0, answer.find('\n')));
}

bool DesktopEntryCommand(const std::string& entryId, std::string& command) {
  command.clear();
  if (entryId.empty() || entryId[0] == '.' || entryId.find('/') != std::string::npos) return false;
  // The first folder that holds the entry decides, as for every XDG lookup.
  for (const std::string& folder : DataFolders()) {
    bool fileFound = false;
    if (ReadExec(folder + "/applications/" + entryId, command, fileFound)) return !command.empty();
    if (fileFound) break;
  }
  command.clear();
  return false;
}

std::string WebLinkCommandOfEntry(const std::string& entryId) {
  std::string command;
  if (DesktopEntryCommand(entryId, command)) return command;
  return kFallbackWebLinkCommand;
}

bool SystemWebLinkCommand(std::string& command) {
  command = WebLinkCommandOfEntry(DefaultWebLinkDesktopEntry());
  return true;
}

}  // namespace quillet::plat
