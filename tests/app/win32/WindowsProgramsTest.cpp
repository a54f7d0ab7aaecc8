// The two Windows programs made from one main: quillet.exe, a window
// program without a console of its own (a double click opens no console),
// and quillet.com, the console program that cmd and PowerShell run for
// `quillet`. Both are started as a user starts them, and their files are
// read back: subsystem, icon, version information and manifest.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/ProgramRun.h"
#include "tests/common/TestDir.h"
#include "txt/Version.h"

namespace {

namespace fs = std::filesystem;
using quillet::test::Wide;

std::string Narrow(const wchar_t* text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string narrow(static_cast<std::size_t>(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &narrow[0], n, nullptr, nullptr);
  return narrow;
}

// The text written to a text stream with LF line ends.
std::string Lines(const std::string& text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) plain += text[i];
  return plain;
}

// Whether this process can make windows (Wine without a display cannot).
bool CanShowWindows() {
  HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  if (probe == nullptr) return false;
  DestroyWindow(probe);
  return true;
}

struct WindowSearch {
  DWORD processId;
  HWND found;
};

BOOL CALLBACK FindVisibleWindowOf(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
  search->found = window;
  return FALSE;
}

// The first visible top-level window of the process, waited for up to 30 s;
// null when none came.
HWND WaitForWindowOf(unsigned long processId) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until) {
    WindowSearch search{static_cast<DWORD>(processId), nullptr};
    EnumWindows(FindVisibleWindowOf, reinterpret_cast<LPARAM>(&search));
    if (search.found != nullptr) return search.found;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return nullptr;
}

// A control's text, read across processes (WM_GETTEXT is carried over).
std::string ControlText(HWND control) {
  char text[512] = "";
  SendMessageA(control, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

constexpr int kMainWindowModuleBox = 1000;  // the module box of template 102
constexpr int kExampleModuleCount = 4;      // the modules with inputs in examples/Formulas

// The programs run in w/ with their home in h/, whose settings name a copy
// of the example tree in f/ as the base folder; output is captured in o/.
class WindowsProgramsTest : public quillet::test::TempDirTest {
 protected:
  void SetUp() override {
    for (const char* sub : {"w", "h", "o", "f"}) fs::create_directory(dir.File(sub));
    fs::copy(QUILLET_EXAMPLES_DIR, dir.File("f"), fs::copy_options::recursive);
    dir.Write("h/Quillet.ini", "[QUILLET]\r\nABFORMBASE=" + dir.File("f") +
                                   "\r\nLastFile=" + dir.File("f/RSICross.afl") + "\r\n");
  }

  quillet::test::ProgramResult Run(const std::string& program, const std::vector<std::string>& args,
                                   const quillet::test::WhileRunning& whileRunning = nullptr,
                                   const std::string& outPath = "") {
    auto result =
        quillet::test::RunProgram(program, args, dir.File("w"), dir.File("o"),
                                  {{"QUILLET_HOME", dir.File("h")}}, outPath, "", whileRunning);
    result.out = Lines(result.out);
    result.err = Lines(result.err);
    return result;
  }
};

struct ProgramCase {
  const char* name;
  std::string path;
};

std::vector<ProgramCase> BothPrograms() {
  return {{"quillet.com", quillet::test::QuilletProgram()},
          {"quillet.exe", quillet::test::QuilletWindowProgram()}};
}

TEST_F(WindowsProgramsTest, WithoutArgumentsEitherProgramOpensTheWindow) {
  const bool windows = CanShowWindows();
  for (const ProgramCase& program : BothPrograms()) {
    SCOPED_TRACE(program.name);
    std::string caption;
    int modules = -1;
    const auto result = Run(program.path, {}, [&](unsigned long processId) {
      if (!windows) return;
      HWND window = WaitForWindowOf(processId);
      if (window == nullptr) return;  // the time limit ends the program
      caption = ControlText(window);
      modules = static_cast<int>(
          SendMessageA(GetDlgItem(window, kMainWindowModuleBox), CB_GETCOUNT, 0, 0));
      PostMessageA(window, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(result.out, "");
    if (!windows) {
      // No window system: one line that says so, and the exit code.
      EXPECT_EQ(result.exitCode, 1);
      EXPECT_EQ(result.err.rfind("quillet: no display to open the window on", 0), 0u) << result.err;
      continue;
    }
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(caption, "AmiBroker DRAVMgr Code Preparation");
    EXPECT_EQ(modules, kExampleModuleCount);
    EXPECT_EQ(result.err, "");
  }
}

TEST_F(WindowsProgramsTest, TheWindowProgramRunsACommandAndEndsWithItsCode) {
  const std::string module = dir.File("f/RSICross.afl");
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string out, errStart;
  } cases[] = {
      {{"--version"}, 0, std::string(QuilletVersion()) + "\n", ""},
      {{"scan", module}, 0, "RSILen\tOptimize(\"RSILength\",14,5,30,1);\n", ""},
      {{"lst"}, 2, "", "quillet: unknown command 'lst' (try 'quillet --help')\n"},
      {{"scan", dir.File("f/missing.afl")}, 1, "", "quillet: Cannot open "},
  };
  // A run from a console window: the program would write there instead.
  const bool hasConsole = GetConsoleWindow() != nullptr;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    // The streams it is handed, as a shell's redirection hands them.
    auto result = Run(quillet::test::QuilletWindowProgram(), c.args);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(result.out.substr(0, c.out.size()), c.out);
    EXPECT_EQ(result.err.rfind(c.errStart, 0), 0u) << result.err;

    // No standard output handed over and no console to take over (a test
    // run has none): the window program ends as the console program does
    // with its output closed, with the same code and the same words.
    if (hasConsole) continue;
    result =
        Run(quillet::test::QuilletWindowProgram(), c.args, nullptr, quillet::test::kClosedOutput);
    const auto console =
        Run(quillet::test::QuilletProgram(), c.args, nullptr, quillet::test::kClosedOutput);
    EXPECT_EQ(result.exitCode, console.exitCode);
    EXPECT_EQ(result.err, console.err);
  }
}

// ---- Names outside ASCII in cmd --------------------------------------------------------------

// What a batch file run by cmd gave: its exit code (-1: cmd could not be
// started), standard output and standard error, byte for byte.
struct ConsoleRun {
  int exitCode = -1;
  std::string out, err;
};

class CmdNamesTest : public quillet::test::TempDirTest {
 protected:
  void SetUp() override {
    for (const char* sub : {"w", "h", "o", "u"}) fs::create_directory(dir.File(sub));
    // Three modules, one input each: A in café, B in omegaΩ, C in 日本.
    const char* const names[] = {u8"caf\u00e9", u8"omega\u03A9", u8"\u65E5\u672C"};
    for (int i = 0; i < 3; ++i) {
      const std::string input(1, static_cast<char>('A' + i));
      dir.Write("u/" + std::string(names[i]) + ".afl",
                input + " = Optimize(\"" + input + "\",1,1,9,1);\r\nBuy = 1;\r\n");
    }
  }

  static std::string Backslashed(std::string path) {
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }

  // Runs a batch file of these lines with cmd in a console of its own (as a
  // cmd window is), with the programs' folder in PATH; its standard output
  // and error go to files, as `cmd /c run.bat >out 2>err` sends them.
  ConsoleRun RunBatch(const std::string& lines) {
    const std::string batch = dir.Write("w/run.bat", "@echo off\r\n" + lines);
    const std::string program = Backslashed(quillet::test::QuilletProgram());
    const std::string bin = program.substr(0, program.rfind('\\'));
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE out = CreateFileW(Wide(dir.File("o/out")).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                             &inherit, CREATE_ALWAYS, 0, nullptr);
    HANDLE err = CreateFileW(Wide(dir.File("o/err")).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                             &inherit, CREATE_ALWAYS, 0, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdInput = nullptr;
    startup.hStdOutput = out;
    startup.hStdError = err;
    // The environment of this process, with the program's home and folder.
    std::wstring environment;
    for (const auto& [name, value] :
         {std::pair<std::string, std::string>{"QUILLET_HOME", dir.File("h")},
          {"PATH", bin + ";C:\\windows\\system32;C:\\windows"},
          {"SystemRoot", "C:\\windows"}})
      environment += Wide(name + "=" + value) + L'\0';
    environment += L'\0';
    std::wstring commandLine = L"cmd.exe /c \"" + Wide(Backslashed(batch)) + L"\"";
    PROCESS_INFORMATION process{};
    ConsoleRun run;
    if (CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, TRUE,
                       CREATE_NEW_CONSOLE | CREATE_UNICODE_ENVIRONMENT, &environment[0],
                       Wide(dir.File("w")).c_str(), &startup, &process)) {
      if (WaitForSingleObject(process.hProcess, quillet::test::kProgramTimeLimit * 1000) !=
          WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 142);
      DWORD code = 0;
      GetExitCodeProcess(process.hProcess, &code);
      run.exitCode = static_cast<int>(code);
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
    CloseHandle(out);
    CloseHandle(err);
    run.out = quillet::test::ReadBytes(dir.File("o/out"));
    run.err = quillet::test::ReadBytes(dir.File("o/err"));
    return run;
  }

  std::string Base() const { return Backslashed(dir.File("u")); }
};

// To a console the program writes through its wide output: every name
// shows as it is, also where the console's code page cannot hold it.
TEST_F(CmdNamesTest, AConsoleShowsEveryName) {
  if (GetConsoleWindow() != nullptr || !AllocConsole())
    GTEST_SKIP() << "needs a console of its own";
  SetConsoleOutputCP(850);
  HANDLE screen =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  SetEnvironmentVariableW(L"QUILLET_HOME", Wide(dir.File("h")).c_str());
  std::wstring commandLine =
      L"\"" + Wide(quillet::test::QuilletProgram()) + L"\" list --base \"" + Wide(Base()) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                             Wide(dir.File("w")).c_str(), &startup, &process));
  WaitForSingleObject(process.hProcess, quillet::test::kProgramTimeLimit * 1000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  // The screen, read back in wide characters.
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(screen, &info);
  std::wstring shown(static_cast<std::size_t>(info.dwSize.X) * (info.dwCursorPosition.Y + 1), L' ');
  DWORD read = 0;
  ReadConsoleOutputCharacterW(screen, &shown[0], static_cast<DWORD>(shown.size()), COORD{0, 0},
                              &read);
  CloseHandle(screen);
  FreeConsole();
  SetEnvironmentVariableW(L"QUILLET_HOME", nullptr);
  for (const wchar_t* name : {L"\\caf\u00e9.afl", L"\\omega\u03A9.afl", L"\\\u65E5\u672C.afl"})
    EXPECT_NE(shown.find(name), std::wstring::npos) << quillet::test::ReadBytes(dir.File("o/none"));
}

// The loop a Windows user writes: every name the console's code page holds
// comes back to `quillet scan` as the file it names. (Wine's cmd reads a
// loop's lines in the ANSI code page whatever chcp says, where Windows'
// reads them in the console's: the two agree on 1252, the Western ANSI code
// page, which holds café but neither omegaΩ nor 日本.)
TEST_F(CmdNamesTest, ForLoopOverListScansEveryNameTheCodePageHolds) {
  const ConsoleRun run = RunBatch(
      "chcp 1252 >nul\r\nfor /f \"delims=\" %%f in ('quillet list "
      "--base " +
      Base() + "') do quillet scan \"%%f\"\r\n");
  EXPECT_EQ(run.out, "A\tOptimize(\"A\",1,1,9,1);\r\n") << run.err;
  // The two it cannot hold are not found under another name: cmd hands
  // over the characters it read, which name no file.
  EXPECT_EQ(Lines(run.err).find("quillet: Cannot open "), 0u) << run.err;
}

// ---- The files -----------------------------------------------------------------------------

// The subsystem field of a program's optional header; -1 when unreadable.
int Subsystem(const std::string& path) {
  const std::string bytes = quillet::test::ReadBytes(path);
  if (bytes.size() < sizeof(IMAGE_DOS_HEADER)) return -1;
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
  if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew < 0 ||
      bytes.size() < static_cast<std::size_t>(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS64))
    return -1;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS64*>(bytes.data() + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE) return -1;
  return nt->OptionalHeader.Subsystem;
}

struct VersionInfo {
  std::vector<char> block;
  std::string Text(const char* name) const {
    void* value = nullptr;
    UINT size = 0;
    const std::wstring query = L"\\StringFileInfo\\040904B0\\" + Wide(name);
    if (block.empty() ||
        !VerQueryValueW(const_cast<char*>(block.data()), query.c_str(), &value, &size))
      return "<missing>";
    return Narrow(static_cast<const wchar_t*>(value));
  }
  const VS_FIXEDFILEINFO* Fixed() const {
    void* value = nullptr;
    UINT size = 0;
    if (block.empty() || !VerQueryValueW(const_cast<char*>(block.data()), L"\\", &value, &size))
      return nullptr;
    return static_cast<const VS_FIXEDFILEINFO*>(value);
  }
};

VersionInfo ReadVersionInfo(const std::string& path) {
  VersionInfo info;
  const std::wstring file = Wide(path);
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
  if (size == 0) return info;
  info.block.resize(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, info.block.data())) info.block.clear();
  return info;
}

// A setting of the program's manifest as the system reads it when it starts
// the program; "<missing>" when the manifest does not give it.
std::string ManifestSetting(HANDLE context, const wchar_t* space, const wchar_t* name) {
  wchar_t value[256] = L"";
  SIZE_T written = 0;
  if (!QueryActCtxSettingsW(0, context, space, name, value, 256, &written)) return "<missing>";
  return Narrow(value);
}

// The identity of the assembly that gives the list view its class while
// the program's manifest is in force ("" when none does): the common
// controls of version 6 name their version in it.
std::string ListViewAssembly(HANDLE context) {
  ULONG_PTR cookie = 0;
  if (!ActivateActCtx(context, &cookie)) return "<not activated>";
  ACTCTX_SECTION_KEYED_DATA found = {};
  found.cbSize = sizeof found;
  std::string identity;
  if (FindActCtxSectionStringW(FIND_ACTCTX_SECTION_KEY_RETURN_HACTCTX, nullptr,
                               ACTIVATION_CONTEXT_SECTION_WINDOW_CLASS_REDIRECTION,
                               L"SysListView32", &found)) {
    alignas(8) char buffer[4096] = {};
    DWORD index = found.ulAssemblyRosterIndex;
    if (QueryActCtxW(0, found.hActCtx, &index, AssemblyDetailedInformationInActivationContext,
                     buffer, sizeof buffer, nullptr)) {
      const auto* detail =
          reinterpret_cast<const ACTIVATION_CONTEXT_ASSEMBLY_DETAILED_INFORMATION*>(buffer);
      if (detail->lpAssemblyEncodedAssemblyIdentity != nullptr)
        identity = Narrow(detail->lpAssemblyEncodedAssemblyIdentity);
    }
    ReleaseActCtx(found.hActCtx);
  }
  DeactivateActCtx(0, cookie);
  return identity;
}

TEST(WindowsProgramFiles, SubsystemIconVersionAndManifest) {
  const VersionInfo library = ReadVersionInfo(
      (fs::path(quillet::test::QuilletProgram()).parent_path() / "libquillet.dll").u8string());
  ASSERT_NE(library.Fixed(), nullptr);
  const struct {
    std::string path;
    WORD subsystem;
    const char* fileName;
  } cases[] = {
      {quillet::test::QuilletWindowProgram(), IMAGE_SUBSYSTEM_WINDOWS_GUI, "quillet.exe"},
      {quillet::test::QuilletProgram(), IMAGE_SUBSYSTEM_WINDOWS_CUI, "quillet.com"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fileName);
    EXPECT_EQ(Subsystem(c.path), c.subsystem);

    HMODULE image = LoadLibraryExW(Wide(c.path).c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);
    EXPECT_NE(FindResourceW(image, MAKEINTRESOURCEW(128), MAKEINTRESOURCEW(14)), nullptr)
        << "no icon 128 (RT_GROUP_ICON)";
    FreeLibrary(image);

    // The version the program prints, and the library's numbers.
    const VersionInfo version = ReadVersionInfo(c.path);
    EXPECT_EQ(version.Text("ProductVersion"), QuilletVersion());
    EXPECT_EQ(version.Text("FileVersion"), QuilletVersion());
    EXPECT_EQ(version.Text("ProductName"), "Quillet");
    EXPECT_EQ(version.Text("OriginalFilename"), c.fileName);
    ASSERT_NE(version.Fixed(), nullptr);
    EXPECT_EQ(version.Fixed()->dwFileVersionMS, library.Fixed()->dwFileVersionMS);
    EXPECT_EQ(version.Fixed()->dwFileVersionLS, library.Fixed()->dwFileVersionLS);
    EXPECT_EQ(version.Fixed()->dwFileType, DWORD{VFT_APP});

    // The manifest, read by the system as it would start the program.
    const std::wstring path = Wide(c.path);
    ACTCTXW request = {};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = path.c_str();
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    ASSERT_NE(context, INVALID_HANDLE_VALUE) << "manifest refused: error " << GetLastError();
    const wchar_t* const settings2016 = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
    EXPECT_EQ(ManifestSetting(context, settings2016, L"dpiAwareness"), "PerMonitorV2, PerMonitor");
    EXPECT_EQ(ManifestSetting(context, nullptr, L"dpiAware"), "true/pm");
    EXPECT_EQ(ManifestSetting(context, settings2016, L"longPathAware"), "true");
    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION runLevel = {};
    EXPECT_TRUE(QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &runLevel,
                             sizeof runLevel, nullptr));
    EXPECT_EQ(runLevel.RunLevel, ACTCTX_RUN_LEVEL_AS_INVOKER);
    const std::string controls = ListViewAssembly(context);
    EXPECT_NE(controls.find("Microsoft.Windows.Common-Controls"), std::string::npos) << controls;
    EXPECT_NE(controls.find("6.0."), std::string::npos) << controls;
    ReleaseActCtx(context);
  }
}

}  // namespace
