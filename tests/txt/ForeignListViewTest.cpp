// Reading another program's list view: the item request's bytes in the
// layouts of 32-bit and 64-bit processes, and CTxtArray::LoadFromLC. On
// Windows the reader runs against ListViewOwner, a helper program beside
// this one that owns a filled and an empty list view; elsewhere it only
// says that it needs Windows.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>
#endif

#include "platform/ListViewItem.h"
#include "txt/CTxt.h"
#include "txt/CTxtArray.h"

#ifdef _WIN32
#include "platform/Process.h"
#include "tests/txt/ListViewOwnerRows.h"
#endif

namespace plat = quillet::plat;

namespace {

std::string Text(const CTxt& t) {
  // A null buffer shows as "<null>", so it cannot be mistaken for empty text.
  return t.GetData() ? std::string(t.GetData(), t.GetLength()) : "<null>";
}

// ---- The item request's layouts -------------------------------------------------

// An item whose members all differ, with a text address that fits 32 bits.
plat::ListViewItem SampleItem(std::uint64_t text) {
  plat::ListViewItem item;
  // Every member has a distinct value, so one written at the wrong offset shows as wrong bytes.
  // image -1 becomes four 0xFF bytes, and textMax 512 becomes 00 02 in little-endian order.
  item.mask = 0x1;
  item.item = 3;
  item.subItem = 2;
  item.state = 0x2;
  item.stateMask = 0xF;
  item.text = text;
  item.textMax = 512;
  item.image = -1;
  item.param = 7;
  item.indent = 5;
  return item;
}

struct LayoutCase {
  const char* name;
  plat::PointerWidth width;
  std::uint64_t text;
  std::vector<unsigned char> bytes;
};

TEST(ListViewItemLayoutTest, WritesEachMemberWhereTheProcessOfThatWidthReadsIt) {
  // 32-bit packs 40 bytes: text at 20, textMax at 24, image at 28, param at 32, indent at 36.
  // 64-bit packs 56: four padding bytes put text at 24, param at 40, indent at 48, then padding up
  // to 56.
  const std::vector<LayoutCase> cases = {
      {"32-bit",
       plat::PointerWidth::k32,
       0x00120000,
       {0x01, 0,    0, 0, 0x03, 0,    0,    0,    0x02, 0, 0, 0, 0x02, 0, 0, 0,  //
        0x0F, 0,    0, 0, 0x00, 0x00, 0x12, 0x00,                                // text pointer
        0x00, 0x02, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0, 0, 0,  // size, image, param
        0x05, 0,    0, 0}},
      {"64-bit",
       plat::PointerWidth::k64,
       0x0000012345670000ULL,
       {0x01, 0,    0,    0,    0x03, 0,    0,    0,    0x02, 0, 0, 0, 0x02, 0, 0, 0,  //
        0x0F, 0,    0,    0,    0,    0,    0,    0,                                   // padding
        0x00, 0x00, 0x67, 0x45, 0x23, 0x01, 0x00, 0x00,  // text pointer
        0x00, 0x02, 0,    0,    0xFF, 0xFF, 0xFF, 0xFF,  // size, image
        0x07, 0,    0,    0,    0,    0,    0,    0,     // param
        0x05, 0,    0,    0,    0,    0,    0,    0}},   // indent, padding
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Pre-filling with 0xAA means padding bytes must be written as zeros; untouched ones would
    // fail the comparison.
    std::vector<unsigned char> out(plat::kMaxListViewItemBytes, 0xAA);
    // The returned count must equal both the expected layout's length and ListViewItemBytes for
    // that width.
    ASSERT_EQ(plat::PackListViewItem(SampleItem(c.text), c.width, out.data()), c.bytes.size());
    EXPECT_EQ(plat::ListViewItemBytes(c.width), c.bytes.size());
    out.resize(c.bytes.size());
    EXPECT_EQ(out, c.bytes);
  }
}

TEST(ListViewItemLayoutTest, RefusesValuesA32BitProcessCannotHold) {
  struct Case {
    const char* name;
    std::uint64_t text;
    std::int64_t param;
  };
  // 0x100000000 is one past the largest 32-bit address. 0x80000000 is INT_MAX + 1, and -0x80000001
  // is INT_MIN - 1.
  const Case cases[] = {
      {"text above 4 GB", 0x100000000ULL, 0},
      {"param above int", 0x1000, 0x80000000LL},
      {"param below int", 0x1000, -0x80000001LL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plat::ListViewItem item = SampleItem(c.text);
    item.param = c.param;
    std::vector<unsigned char> out(plat::kMaxListViewItemBytes, 0xAA);
    EXPECT_EQ(plat::PackListViewItem(item, plat::PointerWidth::k32, out.data()), 0u);
    // A refused item writes nothing: the buffer is still all 0xAA.
    EXPECT_EQ(out, std::vector<unsigned char>(plat::kMaxListViewItemBytes, 0xAA));
    // The same item is accepted for a 64-bit process, so only the 32-bit limits refuse it.
    EXPECT_EQ(plat::PackListViewItem(item, plat::PointerWidth::k64, out.data()),
              plat::kListViewItemBytes64);
  }
  EXPECT_TRUE(plat::AddressFits(0xFFFFFFFFULL, plat::PointerWidth::k32));
  EXPECT_FALSE(plat::AddressFits(0x100000000ULL, plat::PointerWidth::k32));
}

#ifdef _WIN32
// The layout of this program's own width is the system's LVITEMA.
TEST(ListViewItemLayoutTest, OwnWidthMatchesTheSystemsStructure) {
  const plat::PointerWidth own =
      sizeof(void*) == 8 ? plat::PointerWidth::k64 : plat::PointerWidth::k32;
  // A real local address is used, so the pointer must survive packing into the system structure's
  // pszText.
  char text[4];
  plat::ListViewItem item =
      SampleItem(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(text)));
  unsigned char bytes[plat::kMaxListViewItemBytes];
  const std::size_t size = plat::PackListViewItem(item, own, bytes);
  // The packed bytes cover LVITEMA up to and including iIndent, plus on 64-bit the four trailing
  // padding bytes of the 56-byte layout.
  ASSERT_EQ(size, offsetof(LVITEMA, iIndent) + sizeof(int) + (sizeof(void*) == 8 ? 4 : 0));
  // Zeroed first, so members past the copied prefix read as 0.
  LVITEMA system = {};
  std::memcpy(&system, bytes, size);
  EXPECT_EQ(system.mask, 0x1u);
  EXPECT_EQ(system.iItem, 3);
  EXPECT_EQ(system.iSubItem, 2);
  EXPECT_EQ(system.state, 0x2u);
  EXPECT_EQ(system.stateMask, 0xFu);
  EXPECT_EQ(system.pszText, text);
  EXPECT_EQ(system.cchTextMax, 512);
  EXPECT_EQ(system.iImage, -1);
  EXPECT_EQ(system.lParam, 7);
  EXPECT_EQ(system.iIndent, 5);
}
#endif

// ---- LoadFromLC without Windows ----------------------------------------------------

#ifndef _WIN32
TEST(LoadFromLCTest, SaysItNeedsWindowsAndEmptiesTheList) {
  CTxtArray list;
  list.Add("old");
  CTxt selection("3");
  int anyWindow = 0;
  // Off Windows any pointer gets kLcNotListView, the selection text is replaced by the message,
  // and the list's old line is dropped.
  EXPECT_EQ(list.LoadFromLC(&anyWindow, selection, 2), CTxtArray::kLcNotListView);
  EXPECT_EQ(Text(selection), "Reading another program's list view is available only on Windows");
  EXPECT_EQ(list.GetSize(), 0);
}
#endif

// ---- LoadFromLC against another program's list views -------------------------------

#ifdef _WIN32

using quillet::test::OwnerStartStates;

std::vector<std::string> Lines(const CTxtArray& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.GetSize(); ++i)
    lines.push_back(list.GetAtTxt(i) ? list.GetAtTxt(i) : "<null>");
  return lines;
}

bool CanMakeWindows() {
  // A 1x1 popup is created and destroyed at once; failure means this session cannot make windows,
  // and the suite skips.
  HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  if (probe == nullptr) return false;
  DestroyWindow(probe);
  return true;
}

HWND HandleFrom(const char* hex) {
  // strtoull with base 16 accepts an optional 0x prefix and gives 0, a null handle, for text with
  // no hex digits.
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::strtoull(hex, nullptr, 16)));
}

// Reads the handle a "HWND %p not SysListView32" message names, in
// hexadecimal; false when the message has another form.
bool HandleInMessage(const std::string& message, HWND& handle) {
  const std::string head = "HWND ", tail = " not SysListView32";
  // Needs the prefix, the suffix and at least one character between them.
  if (message.compare(0, head.size(), head) != 0 || message.size() <= head.size() + tail.size() ||
      message.compare(message.size() - tail.size(), tail.size(), tail) != 0)
    return false;
  const std::string hex = message.substr(head.size(), message.size() - head.size() - tail.size());
  // Only hex digits and x are accepted, so either form of %p output parses, with or without 0x.
  if (hex.find_first_not_of("0123456789abcdefABCDEFx") != std::string::npos) return false;
  handle = HandleFrom(hex.c_str());
  return true;
}

// One ListViewOwner for the whole suite; each test puts the rows' states
// back first.
class LoadFromLCTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The reason is stored rather than asserted, so that each test skips in SetUp with it instead
    // of the whole suite failing.
    if (!CanMakeWindows()) {
      skipReason_ = "no window system";
      return;
    }
    skipReason_ = StartOwner();
  }

  static void TearDownTestSuite() {
    if (owner_.hProcess == nullptr) return;
    // The helper is asked to close, given ten seconds, then ended with exit code 2.
    if (main_ != nullptr) PostMessageA(main_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(owner_.hProcess, 10000) != WAIT_OBJECT_0)
      TerminateProcess(owner_.hProcess, 2);
    CloseHandle(owner_.hProcess);
    CloseHandle(owner_.hThread);
    // Cleared so a repeated run of the suite starts from nothing.
    owner_ = {};
  }

  void SetUp() override {
    if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
    // SendMessageA waits until the helper has reset the rows, so the states are back to their
    // start before the test reads them.
    SendMessageA(main_, quillet::test::kOwnerResetStates, 0, 0);
  }

  static std::vector<unsigned> States() {
    std::vector<unsigned> states;
    const int rows = static_cast<int>(SendMessageA(filled_, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < rows; ++row)
      states.push_back(static_cast<unsigned>(SendMessageA(filled_, LVM_GETITEMSTATE, row, 0xF)));
    return states;
  }

  static HWND main_, filled_, empty_;

 private:
  // Starts the helper and reads its handles; the reason it could not, or ''.
  static std::string StartOwner() {
    std::string path = plat::ExecutablePath();
    // The helper is expected beside this program. find_last_of accepts either separator, and npos
    // + 1 wraps to 0 when there is none.
    path = path.substr(0, path.find_last_of("/\\") + 1) + "ListViewOwner.exe";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return "no pipe";
    // Only the pipe's write end is passed to the helper; the read end stays with this process.
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    // The helper's standard output goes into the pipe, while its errors go to this process's error
    // output.
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = writeEnd;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    std::string commandLine = "\"" + path + "\"";
    const BOOL started = CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &start, &owner_);
    // Once this process holds no write end, ReadFile ends when the helper closes its output or
    // exits, instead of waiting on a writer that is this process itself.
    CloseHandle(writeEnd);
    std::string line;
    char ch = 0;
    DWORD got = 0;
    // Reads byte by byte, stopping at the first newline, at 200 characters, or when the read
    // fails.
    while (started && line.size() < 200 && ReadFile(readEnd, &ch, 1, &got, nullptr) && got == 1 &&
           ch != '\n')
      line += ch;
    CloseHandle(readEnd);
    if (!started) {
      // Cleared so TearDownTestSuite finds no process to close.
      owner_ = {};
      return "cannot start " + path;
    }
    char mainHex[32] = "", filledHex[32] = "", emptyHex[32] = "";
    // The first line must name three handles: the main window, the filled list and the empty list.
    // If it does not, owner_ stays set and TearDownTestSuite still waits for the helper and ends
    // it.
    if (std::sscanf(line.c_str(), "%31s %31s %31s", mainHex, filledHex, emptyHex) != 3)
      return "ListViewOwner made no windows";
    main_ = HandleFrom(mainHex);
    filled_ = HandleFrom(filledHex);
    empty_ = HandleFrom(emptyHex);
    return std::string();
  }

  static PROCESS_INFORMATION owner_;
  static std::string skipReason_;
};

HWND LoadFromLCTest::main_ = nullptr;
HWND LoadFromLCTest::filled_ = nullptr;
HWND LoadFromLCTest::empty_ = nullptr;
PROCESS_INFORMATION LoadFromLCTest::owner_ = {};
std::string LoadFromLCTest::skipReason_;

TEST_F(LoadFromLCTest, ReadsTheColumnsAskedForWithCellsCutAt511Characters) {
  // Cells come back cut to 511 characters.
  const std::string x511(511, 'x'), y511(511, 'y');
  struct Case {
    int columns;
    std::vector<std::string> lines;
  };
  // Columns are joined with '|'. A single column gives just the cell, while several give each cell
  // followed by '|', e.g. "alpha|1|first|". A '|' inside a cell, as in "eps|ilon", is kept
  // unescaped. Zero or negative columns give an empty line per row.
  const std::vector<Case> cases = {
      {0, {"", "", "", "", ""}},
      {-1, {"", "", "", "", ""}},
      {1, {"alpha", "beta", "gamma", y511, "eps|ilon"}},
      {3,
       {"alpha|1|first|", "beta||second|", "gamma|3|" + x511 + "|", y511 + "|4|fourth|",
        "eps|ilon|5||"}},
      // A column the list does not have reads as empty, not as the cell before.
      {4,
       {"alpha|1|first||", "beta||second||", "gamma|3|" + x511 + "||", y511 + "|4|fourth||",
        "eps|ilon|5|||"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("columns " + std::to_string(c.columns));
    CTxtArray list;
    list.Add("old");
    CTxt selection("0");
    // The result is the row count, the old line is replaced, and the selection text is left as it
    // was.
    EXPECT_EQ(list.LoadFromLC(filled_, selection, c.columns), 5);
    EXPECT_EQ(Lines(list), c.lines);
    EXPECT_EQ(Text(selection), "0");
  }
}

TEST_F(LoadFromLCTest, ListWithoutItemsGivesAThousandLines) {
  CTxtArray list;
  CTxt selection;
  // A list reporting no items still yields kLcUncountedRows lines, all empty.
  ASSERT_EQ(list.LoadFromLC(empty_, selection, 1), CTxtArray::kLcUncountedRows);
  EXPECT_EQ(Lines(list), std::vector<std::string>(CTxtArray::kLcUncountedRows, ""));
}

TEST_F(LoadFromLCTest, SelectionMakesItsRowTheOnlyMarkedOneOrLeavesEveryRow) {
  const std::vector<unsigned> start = OwnerStartStates();
  struct Case {
    const char* selection;
    std::vector<unsigned> states;
  };
  // Selections count rows from 1: "3" marks the third row (0x2, LVIS_SELECTED) and clears every
  // other row. " 5th" reads as 5. "9", past the five rows, clears all of them. Zero, negative,
  // non-numeric and empty selections leave the start states.
  const std::vector<Case> cases = {
      {"3", {0, 0, 0x2, 0, 0}},
      {"1", {0x2, 0, 0, 0, 0}},
      {" 5th", {0, 0, 0, 0, 0x2}},
      {"9", {0, 0, 0, 0, 0}},
      {"0", start},
      {"-2", start},
      {"abc", start},
      {"", start},
  };
  ASSERT_EQ(States(), start);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("selection '") + c.selection + "'");
    // Each case starts from the helper's states, since the previous case changed them.
    SendMessageA(main_, quillet::test::kOwnerResetStates, 0, 0);
    CTxtArray list;
    CTxt selection(c.selection);
    EXPECT_EQ(list.LoadFromLC(filled_, selection, 1), 5);
    EXPECT_EQ(States(), c.states);
    EXPECT_EQ(Text(selection), c.selection);
  }
}

TEST_F(LoadFromLCTest, WindowThatIsNoListViewNamesItsHandleInHexadecimal) {
  // A window destroyed at once leaves a handle that names no window.
  HWND gone = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(gone, nullptr);
  DestroyWindow(gone);
  struct Case {
    const char* name;
    HWND window;
  };
  // A handle of no window has no class to read, so it fails the same check.
  const Case cases[] = {{"another class", main_}, {"no window", gone}, {"null", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTxtArray list;
    list.Add("old");
    CTxt selection("3");
    EXPECT_EQ(list.LoadFromLC(c.window, selection, 3), CTxtArray::kLcNotListView);
    // Starts at 1, a value no case expects, so a message that cannot be parsed cannot pass by
    // leaving it unchanged.
    HWND named = reinterpret_cast<HWND>(1);
    EXPECT_TRUE(HandleInMessage(Text(selection), named)) << Text(selection);
    EXPECT_EQ(named, c.window);
    EXPECT_EQ(list.GetSize(), 0);
  }
  // A refused window must not have touched the filled list's rows.
  EXPECT_EQ(States(), OwnerStartStates());
}

#endif  // _WIN32

}  // namespace
