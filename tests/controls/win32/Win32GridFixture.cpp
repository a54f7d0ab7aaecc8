/*
 * Sets up the shared host for the Win32 grid tests. One visible top-level window is made on the
 * first SetUp and destroyed by a gtest environment after the last test, and it owns a fresh grid
 * in each test. Its window procedure reaches the running fixture through a file-level pointer set
 * in SetUp and cleared in TearDown, so WM_NOTIFY passes the grid's own hook before it is recorded,
 * and control-less commands land in commands. Message boxes the grid raises go through the
 * installed UI presenter, are recorded, and are answered from the answers queue. The input helpers
 * send mouse and key messages straight to the list or the focused window and then pump the queue.
 * Render reads back the list's drawing from a bitmap.
 */
#include "tests/controls/win32/Win32GridFixture.h"

#include <commctrl.h>

#include <cstring>

namespace ui = quillet::ui;

namespace {

constexpr char kHostClass[] = "QuilletGridTestHost";

// HostProc is static and reaches the running fixture only through this pointer; it is null between
// tests, so messages then get default handling.
Win32GridTest* g_test = nullptr;

/// One visible host window for every test: the window system takes its time
/// to take a shown window away, so it goes once, after the last test.
HWND g_host = nullptr;

// Runs its TearDown once, after the last test, when the shared host window is destroyed.
class HostEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    if (g_host != nullptr) DestroyWindow(g_host);
    g_host = nullptr;
  }
};

// Registering at static initialization puts the environment in place before any test runs.
const auto* const g_hostEnvironment =
    ::testing::AddGlobalTestEnvironment(new HostEnvironment);  // gtest owns it

void RegisterHostClass(WNDPROC proc) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kHostClass;
  RegisterClassA(&wc);  // fails harmlessly when registered by an earlier test
}

}  // namespace

// Makes and destroys a hidden 1x1 popup; if creation fails, the fixture skips its tests.
bool CanMakeWindows() {
  HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  if (probe == nullptr) return false;
  DestroyWindow(probe);
  return true;
}

void Win32GridTest::SetUp() {
  if (!CanMakeWindows()) GTEST_SKIP() << "no window system here";
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_LISTVIEW_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);
  // Every registration after the first fails, which leaves the class on the same HostProc.
  RegisterHostClass(HostProc);
  g_test = this;
  // The host is made only once and reused by later tests; each test gets its own grid in it.
  if (g_host == nullptr)
    g_host = CreateWindowExA(0, kHostClass, "Grid", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 460,
                             300, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  host = g_host;
  ASSERT_NE(host, nullptr);
  // HostProc ignores messages until grid is assigned here, so notifications sent while the list is
  // being created get default handling.
  grid = Win32GridListCtrl::Create(host, kGridId, RECT{10, 10, 410, 230});
  ASSERT_NE(grid, nullptr);
  grid->SetupGrid();
  // The grid's boxes go through the UI seam: answered here.
  ui::InstallUiPresenters(ui::UiPresenters([this](const ui::MessageBoxCall& box) {
    asked.push_back({box.text, box.caption, box.flags, box.owner});
    if (answers.empty()) return ui::kIdNo;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
  }));
  UpdateWindow(host);
  // Bringing the host forward and focusing the list lets key and focus checks see the list as the
  // focused window.
  SetForegroundWindow(host);
  SetFocus(List());
  Pump();
}

void Win32GridTest::TearDown() {
  // The grid is destroyed and its last messages are pumped while grid is null, so HostProc records
  // nothing from them. The UI services are then reset so the presenter that captured this fixture
  // is removed.
  grid.reset();
  Pump();
  g_test = nullptr;
  ui::ResetUiServices();
}

LRESULT CALLBACK Win32GridTest::HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_test != nullptr && g_test->grid != nullptr) {
    if (message == WM_NOTIFY) return g_test->OnNotify(wParam, lParam);
    // A zero lParam marks a command with no sending control; commands from controls are not
    // recorded here.
    if (message == WM_COMMAND && lParam == 0) {
      g_test->commands.push_back(LOWORD(wParam));
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT Win32GridTest::OnNotify(WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The grid's hook comes first; a notification it handles is neither recorded nor passed on.
  if (grid->HandleNotify(lParam, &result)) return result;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  OwnerNotify n;
  n.wParam = wParam;
  n.from = header->hwndFrom;
  n.idFrom = header->idFrom;
  n.code = static_cast<int>(header->code);
  // Only begin-edit and end-edit are read as NMLVDISPINFOA; the text is copied into the record,
  // and a null pszText is kept as hasText false.
  if (n.code == kGridBeginLabelEdit || n.code == kGridEndLabelEdit) {
    const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(lParam);
    n.item = info->item.iItem;
    n.subItem = info->item.iSubItem;
    n.hasText = info->item.pszText != nullptr;
    if (n.hasText) n.text = info->item.pszText;
    n.textMax = info->item.cchTextMax;
  }
  // Only the grid's own notifications count; the list view's others
  // (item changes, header) are not the grid's.
  if (header->hwndFrom != List() ||
      (n.code != kGridNmClick && n.code != kGridBeginLabelEdit && n.code != kGridEndLabelEdit))
    return 0;
  notifications.push_back(n);
  // Begin-edit opens an editor with the notified text. End stores the text only when there is
  // some, so an Escape end leaves "Alpha" in the cell, and it closes the editor in both cases.
  if (openEditors && n.code == kGridBeginLabelEdit) {
    grid->OpenCellEdit(n.item, n.subItem, n.text.c_str(), kEditorId, multiLineEditors);
  } else if (openEditors && n.code == kGridEndLabelEdit) {
    if (n.hasText) grid->SetItemText(n.item, n.subItem, n.text.c_str());
    grid->CloseCellEdit();
  }
  // Runs after the record is appended, so Last and Codes inside the callback already see this
  // notification.
  if (onNotify) onNotify(n);
  return 0;
}

void Win32GridTest::Fill(int rows) {
  // Columns are added only when the header is missing or has none, so repeated Fill calls do not
  // duplicate them. The rows are always rebuilt; Fill(2) gives "r0c0" to "r1c2".
  if (SendMessageA(List(), LVM_GETHEADER, 0, 0) == 0 ||
      SendMessageA(reinterpret_cast<HWND>(SendMessageA(List(), LVM_GETHEADER, 0, 0)),
                   HDM_GETITEMCOUNT, 0, 0) == 0) {
    grid->InsertColumn(0, "Input Name", LVCFMT_LEFT, 120);
    grid->InsertColumn(1, "Optimization", LVCFMT_LEFT, 160);
    grid->InsertColumn(2, "Note", LVCFMT_LEFT, 100);
  }
  grid->DeleteAllRows();
  for (int r = 0; r < rows; ++r) {
    grid->AddRow();
    for (int c = 0; c < 3; ++c)
      grid->SetItemText(r, c, ("r" + std::to_string(r) + "c" + std::to_string(c)).c_str());
  }
  Pump();
}

POINT Win32GridTest::CellPoint(int row, int column, int dx) const {
  RECT cell = {};
  EXPECT_TRUE(grid->GetCellRect(row, column, cell)) << row << "," << column;
  // With the default dx of -1 the point is the horizontal middle; dx 3 gives cell.left + 3. The y
  // coordinate is always the vertical middle.
  const int x = dx < 0 ? (cell.left + cell.right) / 2 : cell.left + dx;
  return POINT{x, (cell.top + cell.bottom) / 2};
}

void Win32GridTest::ClickAt(POINT point, bool right) {
  const LPARAM at = MAKELPARAM(point.x, point.y);
  if (right) {
    // The list follows a right press in a loop of its own until the button
    // comes up: the release waits in the queue, as a person's would.
    PostMessageA(List(), WM_RBUTTONUP, 0, at);
    SendMessageA(List(), WM_RBUTTONDOWN, MK_RBUTTON, at);
  } else {
    // A left click is two sent messages, handled before ClickAt pumps the queue.
    SendMessageA(List(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(List(), WM_LBUTTONUP, 0, at);
  }
  Pump();
}

void Win32GridTest::Press(int virtualKey) {
  HWND focus = GetFocus();
  ASSERT_NE(focus, nullptr);
  // Both messages are sent directly, so no TranslateMessage runs and no WM_CHAR is made; text is
  // typed with Type.
  SendMessageA(focus, WM_KEYDOWN, static_cast<WPARAM>(virtualKey), 1);
  SendMessageA(focus, WM_KEYUP, static_cast<WPARAM>(virtualKey), 0xC0000001);
  Pump();
}

void Win32GridTest::Type(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    // The focus is read again for each character, because a character such as '\r' can end the
    // edit and move the focus to the list.
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr);
    // Casting through unsigned char keeps bytes above 127 from being sign-extended into the
    // WPARAM.
    SendMessageA(focus, WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*p)), 1);
    Pump();
  }
}

void Win32GridTest::Pump() {
  MSG msg;
  // Returns as soon as the queue is empty and never waits for new messages.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

std::vector<int> Win32GridTest::Codes() const {
  std::vector<int> codes;
  for (const auto& n : notifications) codes.push_back(n.code);
  return codes;
}

const OwnerNotify* Win32GridTest::Last(int code) const {
  // Searches from the newest record. The pointer is into notifications, so clearing the vector or
  // adding to it can invalidate it.
  for (auto it = notifications.rbegin(); it != notifications.rend(); ++it)
    if (it->code == code) return &*it;
  return nullptr;
}

GridPicture Win32GridTest::Render() const {
  GridPicture picture;
  RECT client = {};
  GetClientRect(List(), &client);
  picture.width = client.right;
  picture.height = client.bottom;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  // A negative height makes row 0 the top row, so the pixel index is y * width + x, which matches
  // GridPicture::At.
  info.bmiHeader.biHeight = -picture.height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageA(List(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT | PRF_ERASEBKGND);
  // Drawing into a DIB section may be batched, so it is flushed before the bits are read.
  GdiFlush();
  const auto* pixels = static_cast<const unsigned char*>(bits);
  picture.pixels.resize(static_cast<size_t>(picture.width * picture.height));
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = RGB(pixels[4 * i + 2], pixels[4 * i + 1], pixels[4 * i]);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return picture;
}
