#include "app/win32/Win32UiPresenters.h"

#include <objbase.h>
#include <shlobj.h>

#include <cwchar>

#include "app/win32/Win32DetailsBox.h"
#include "platform/win32/WideNames.h"
#include "platform/win32/WindowText.h"

namespace quillet::app {

namespace ui = quillet::ui;
using quillet::plat::ShownWide;

namespace {

HWND OwnerOf(void* callOwner, HWND fallbackOwner) {
  return callOwner != nullptr ? static_cast<HWND>(callOwner) : fallbackOwner;
}

// COM for the shell's dialog on this thread, released again only when this
// call was the one that started it.
class ComScope {
 public:
  ComScope()
      : started_(
            SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))) {
  }
  ~ComScope() {
    if (started_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool started_;
};

}  // namespace

std::string FitMessageBoxText(const std::string& text) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return text;
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  if (font == nullptr) return text;
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  // Dialog units of the font: a quarter of its average character width,
  // measured as the dialog manager measures it.
  static const wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE letters = {};
  GetTextExtentPoint32W(dc, kLetters, 52, &letters);
  const int averageWidth = (letters.cx / 26 + 1) / 2;
  const std::string fitted =
      FitTextToWidth(dc, text, MulDiv(kMessageBoxTextWidth, averageWidth, 4));
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  DeleteObject(font);
  return fitted;
}

int RunWin32MessageBox(const ui::MessageBoxCall& call, HWND fallbackOwner) {
  HWND owner = OwnerOf(call.owner, fallbackOwner);
  if (!call.details.empty()) return RunDetailsBox(call, owner);
  const int answer = MessageBoxW(owner, ShownWide(FitMessageBoxText(call.text)).c_str(),
                                 ShownWide(call.caption).c_str(), call.flags);
  // 0: the box could not be shown; the user chose nothing.
  return answer != 0 ? answer : ui::kIdCancel;
}

int CALLBACK FolderPickerCallback(HWND dialog, UINT message, LPARAM param, LPARAM startFolder) {
  switch (message) {
    case BFFM_INITIALIZED:
      if (startFolder != 0) SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, startFolder);
      break;
    case BFFM_SELCHANGED: {
      wchar_t path[MAX_PATH] = L"";
      if (param != 0 && SHGetPathFromIDListW(reinterpret_cast<PCIDLIST_ABSOLUTE>(param), path))
        SendMessageW(dialog, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(path));
      break;
    }
    default:
      break;
  }
  return 0;
}

ui::FolderPickerAnswer RunWin32FolderPicker(const ui::FolderPickerCall& call, HWND fallbackOwner) {
  ui::FolderPickerAnswer answer;
  IMalloc* allocator = nullptr;
  if (FAILED(SHGetMalloc(&allocator)) || allocator == nullptr) {
    answer.outcome = ui::FolderPickerOutcome::kNoMemory;
    return answer;
  }
  ComScope com;
  wchar_t displayName[MAX_PATH] = L"";
  const std::wstring title = ShownWide(call.title);
  const std::wstring startFolder = ShownWide(call.startFolder);
  BROWSEINFOW browse = {};
  browse.hwndOwner = OwnerOf(call.owner, fallbackOwner);
  browse.pidlRoot = nullptr;  // the tree starts at the desktop
  browse.pszDisplayName = displayName;
  browse.lpszTitle = title.c_str();
  browse.ulFlags = static_cast<UINT>(call.flags);
  if (!startFolder.empty()) {
    // The callback reads the start folder from the record: no process-wide copy.
    browse.lpfn = FolderPickerCallback;
    browse.lParam = reinterpret_cast<LPARAM>(startFolder.c_str());
  }
  PIDLIST_ABSOLUTE item = SHBrowseForFolderW(&browse);
  if (item == nullptr) {
    allocator->Release();
    return answer;  // cancelled
  }
  wchar_t path[MAX_PATH] = L"";
  std::string chosen;
  // A folder whose name no UTF-8 text gives back (a lone unit of a pair) is
  // one the program could not open by its name: as good as none.
  if (SHGetPathFromIDListW(item, path) &&
      quillet::plat::Utf8FromWide(path, std::wcslen(path), chosen)) {
    answer.outcome = ui::FolderPickerOutcome::kChosen;
    answer.path = chosen;
  } else {
    answer.outcome = ui::FolderPickerOutcome::kNoFileSystemPath;
  }
  allocator->Free(item);
  allocator->Release();
  return answer;
}

ui::UiPresenters MakeWin32UiPresenters(HWND owner) {
  auto boxes = [owner](const ui::MessageBoxCall& call) { return RunWin32MessageBox(call, owner); };
  auto folders = [owner](const ui::FolderPickerCall& call) {
    return RunWin32FolderPicker(call, owner);
  };
  return ui::UiPresenters(boxes, folders);
}

}  // namespace quillet::app
