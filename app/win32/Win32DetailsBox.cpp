/*
 * Builds and runs a message box with foldable details through the Win32 dialog manager.
 * RunDetailsBox opens an empty in-memory template and passes a BoxState, whose address
 * DetailsBoxProc keeps in the dialog's user data. On WM_INITDIALOG, BuildBox makes every control,
 * sized for the call's text; later clicks either toggle the details through ToggleDetails or end
 * the dialog with a kId* answer. The details' fixed-width font lives in BoxState and is deleted by
 * RunDetailsBox once the dialog has closed.
 */
#include "app/win32/Win32DetailsBox.h"

#include <algorithm>
#include <cstring>

#include "app/BoxTextLines.h"
#include "platform/win32/WindowText.h"

namespace quillet::app {

namespace ui = quillet::ui;
using quillet::plat::ShownWide;

namespace {

// What the dialog procedure needs while the box is open.
struct BoxState {
  // Not owned: points at the caller's call, which outlives the modal dialog inside RunDetailsBox.
  const ui::MessageBoxCall* call;
  int detailsHeight = 0;  // pixels the window grows by when its details show
  bool detailsShown = false;
  // Owned here until RunDetailsBox deletes it; null when no font could be made, in which case the
  // stock fixed font is used instead.
  HFONT fixedFont = nullptr;  // the details' font, made for the box
};

// A fixed-width font as high as the dialog's, with the characters of every
// script the system has (not only the ANSI code page's): the details hold
// the module's own text.
HFONT MakeFixedFont(HWND dialog) {
  LOGFONTW dialogFont = {};
  const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  // With no dialog font to copy the height from, null is returned and the caller falls back to a
  // stock font.
  if (font == nullptr || GetObjectW(font, sizeof dialogFont, &dialogFont) == 0) return nullptr;
  LOGFONTW fixed = {};
  fixed.lfHeight = dialogFont.lfHeight;
  fixed.lfWeight = FW_NORMAL;
  fixed.lfCharSet = DEFAULT_CHARSET;
  fixed.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  lstrcpynW(fixed.lfFaceName, L"Courier New", LF_FACESIZE);
  return CreateFontIndirectW(&fixed);
}

// The system's icons by number (IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION,
// IDI_ASTERISK), for LoadIconW.
LPCWSTR SystemIconOf(unsigned flags) {
  switch (flags & ui::kMbIconMask) {
    case ui::kMbIconError:
      return MAKEINTRESOURCEW(32513);
    case ui::kMbIconQuestion:
      return MAKEINTRESOURCEW(32514);
    case ui::kMbIconWarning:
      return MAKEINTRESOURCEW(32515);
    case ui::kMbIconInformation:
      return MAKEINTRESOURCEW(32516);
    default:
      return nullptr;
  }
}

// Dialog units in pixels of this dialog's font.
RECT DluToPixels(HWND dialog, int x, int y, int cx, int cy) {
  RECT rect = {x, y, x + cx, y + cy};
  // MapDialogRect scales by this dialog's font, so the same units give more pixels under a larger
  // font.
  MapDialogRect(dialog, &rect);
  return rect;
}

HWND AddControl(HWND dialog, const wchar_t* windowClass, const std::string& text, DWORD style,
                int id, const RECT& place) {
  // For a child window the menu argument carries the control's ID, which is how GetDlgItem and
  // WM_COMMAND identify it later.
  HWND control = CreateWindowExW(
      0, windowClass, ShownWide(text).c_str(), WS_CHILD | style, place.left, place.top,
      place.right - place.left, place.bottom - place.top, dialog,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  // Controls made with CreateWindowExW start in the system font; they take the dialog's so that
  // FitText's measurements match what is shown.
  if (control != nullptr)
    SendMessageW(control, WM_SETFONT, SendMessageW(dialog, WM_GETFONT, 0, 0), FALSE);
  return control;
}

// The text as the box shows it: its long lines broken to fit width pixels
// in the dialog's font; and the height that takes there.
int FitText(HWND dialog, std::string& text, int width) {
  HDC dc = GetDC(dialog);
  // The dialog's font is selected so widths and heights are those of the static control that will
  // show the text; the old object goes back before the DC is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
  text = FitTextToWidth(dc, text, width);
  RECT rect = {0, 0, width, 0};
  const std::wstring wide = ShownWide(text);
  // DT_CALCRECT only measures: it sets rect.bottom to the wrapped text's height without drawing.
  DrawTextW(dc, wide.c_str(), static_cast<int>(wide.size()), &rect,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  return rect.bottom - rect.top;
}

// The client size the window gets, then placed centred on its owner (or on
// the screen) with its frame.
void SizeAndCentre(HWND dialog, int clientWidth, int clientHeight) {
  RECT frame = {0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE)));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  RECT area;
  HWND owner = GetWindow(dialog, GW_OWNER);
  if (owner == nullptr || !GetWindowRect(owner, &area))
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  const int left = area.left + ((area.right - area.left) - width) / 2;
  const int top = area.top + ((area.bottom - area.top) - height) / 2;
  // Example: a 500-pixel box over a 300-pixel owner at left 50 gets left 50 + (300 - 500) / 2 =
  // -50, which is clamped to 0.
  SetWindowPos(dialog, nullptr, std::max(0, left), std::max(0, top), width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// Lays out and fills the box: icon, text, the buttons, the folded details.
void BuildBox(HWND dialog, BoxState& state) {
  const ui::MessageBoxCall& call = *state.call;
  SetWindowTextW(dialog, ShownWide(call.caption).c_str());
  const RECT margin = DluToPixels(dialog, kDetailsMargin, kDetailsMargin, 0, 0);
  int textLeft = margin.left;
  int textHeight = 0;
  // With an icon, the text moves right by the icon's side plus a margin, and the text area is at
  // least as high as the icon.
  if (LPCWSTR icon = SystemIconOf(call.flags)) {
    const int side = GetSystemMetrics(SM_CXICON);
    const RECT place = {margin.left, margin.top, margin.left + side, margin.top + side};
    HWND iconControl =
        AddControl(dialog, L"STATIC", "", WS_VISIBLE | SS_ICON, kIdcDetailsIcon, place);
    SendMessageW(iconControl, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, icon)), 0);
    textLeft += side + margin.left;
    textHeight = side;
  }
  const RECT textUnits = DluToPixels(dialog, 0, 0, kDetailsBoxTextWidth, 0);
  const int textWidth = textUnits.right;
  std::string text = call.text;
  textHeight = std::max(textHeight, FitText(dialog, text, textWidth));
  const RECT textPlace = {textLeft, margin.top, textLeft + textWidth, margin.top + textHeight};
  AddControl(dialog, L"STATIC", text, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, kIdcDetailsMessage,
             textPlace);
  const int clientWidth = textPlace.right + margin.left;

  // The buttons, right-aligned; "Show Details" on the left.
  const RECT button = DluToPixels(dialog, 0, 0, kDetailsButtonWidth, kDetailsButtonHeight);
  const RECT toggle = DluToPixels(dialog, 0, 0, kDetailsToggleWidth, kDetailsButtonHeight);
  const RECT gap = DluToPixels(dialog, kDetailsButtonGap, 0, 0, 0);
  const int rowTop = textPlace.bottom + margin.top;
  const std::vector<int> answers = DetailsBoxButtons(call.flags);
  std::size_t defaultIndex = (call.flags & ui::kMbDefMask) >> 8;
  if (defaultIndex >= answers.size()) defaultIndex = 0;
  // Starts the row so that the last button ends one margin from the right edge. Example: client
  // 400, margin 10, two 75-pixel buttons with 6-pixel gaps: 400 - 10 - 2 * 81 + 6 = 234, so they
  // span 234 to 309 and 315 to 390.
  int left = clientWidth - margin.left -
             static_cast<int>(answers.size()) * (button.right + gap.left) + gap.left;
  HWND defaultButton = nullptr;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const RECT place = {left, rowTop, left + button.right, rowTop + button.bottom};
    const DWORD kind = i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    HWND control = AddControl(dialog, L"BUTTON", DetailsBoxButtonText(answers[i]),
                              WS_VISIBLE | WS_TABSTOP | kind, answers[i], place);
    if (i == defaultIndex) defaultButton = control;
    left += button.right + gap.left;
  }
  const RECT togglePlace = {margin.left, rowTop, margin.left + toggle.right,
                            rowTop + toggle.bottom};
  AddControl(dialog, L"BUTTON", kShowDetailsText, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON,
             kIdcDetailsToggle, togglePlace);
  // The client height with the details folded; the details field is placed just below it, outside
  // the client area and not visible, until ToggleDetails grows the window.
  const int foldedHeight = rowTop + button.bottom + margin.top;

  // The details, below the buttons, shown when unfolded.
  const RECT field = DluToPixels(dialog, 0, 0, 0, kDetailsFieldHeight);
  const RECT fieldPlace = {margin.left, foldedHeight, clientWidth - margin.left,
                           foldedHeight + field.bottom};
  HWND details = AddControl(dialog, L"EDIT", WithCrLf(call.details),
                            WS_BORDER | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_MULTILINE |
                                ES_READONLY | ES_AUTOHSCROLL | ES_AUTOVSCROLL,
                            kIdcDetailsText, fieldPlace);
  // Changes line up as they do in a text editor.
  state.fixedFont = MakeFixedFont(dialog);
  const HGDIOBJ fixed =
      state.fixedFont != nullptr ? state.fixedFont : GetStockObject(ANSI_FIXED_FONT);
  SendMessageW(details, WM_SETFONT, reinterpret_cast<WPARAM>(fixed), FALSE);
  // The amount ToggleDetails adds to or takes off the window: the field plus one margin below it.
  state.detailsHeight = field.bottom + margin.top;

  SizeAndCentre(dialog, clientWidth, foldedHeight);
  if (call.flags & ui::kMbTopMost)
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (call.flags & ui::kMbSetForeground) SetForegroundWindow(dialog);
  // DM_SETDEFID makes Enter choose the default button, and SetFocus puts the keyboard there.
  if (defaultButton != nullptr) {
    SendMessageW(dialog, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(defaultButton)), 0);
    SetFocus(defaultButton);
  }
}

void ToggleDetails(HWND dialog, BoxState& state) {
  state.detailsShown = !state.detailsShown;
  ShowWindow(GetDlgItem(dialog, kIdcDetailsText), state.detailsShown ? SW_SHOW : SW_HIDE);
  SetDlgItemTextW(dialog, kIdcDetailsToggle,
                  ShownWide(state.detailsShown ? kHideDetailsText : kShowDetailsText).c_str());
  RECT frame;
  GetWindowRect(dialog, &frame);
  // Folding takes off exactly what unfolding added, so the window returns to its folded height;
  // its position stays.
  const int grow = state.detailsShown ? state.detailsHeight : -state.detailsHeight;
  SetWindowPos(dialog, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + grow,
               SWP_NOMOVE | SWP_NOZORDER);
}

INT_PTR CALLBACK DetailsBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores the BoxState; messages sent before that must not touch it.
  auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      BuildBox(dialog, *reinterpret_cast<BoxState*>(lParam));
      return FALSE;  // the focus is on the default button
    case WM_COMMAND: {
      if (state == nullptr || HIWORD(wParam) != BN_CLICKED) return FALSE;
      const int id = LOWORD(wParam);
      if (id == kIdcDetailsToggle) {
        ToggleDetails(dialog, *state);
        return TRUE;
      }
      // Taken only when no control has the ID IDCANCEL; if a button does, its click falls through
      // to the answers check below like any other button.
      if (id == IDCANCEL && GetDlgItem(dialog, IDCANCEL) == nullptr) {
        // Escape or the close box: the box's own Escape answer, if it has one.
        const int escape = DetailsBoxEscapeAnswer(state->call->flags);
        // An answer of 0 means no Escape button, and the box stays open.
        if (escape != 0) EndDialog(dialog, escape);
        return TRUE;
      }
      const std::vector<int> answers = DetailsBoxButtons(state->call->flags);
      // IDs that are not among the box's answers end nothing, though the message is still reported
      // as handled.
      if (std::find(answers.begin(), answers.end(), id) != answers.end()) EndDialog(dialog, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// An empty dialog template in memory with the dialog font; the controls are
// made when the dialog opens, sized for the call's text.
std::vector<WORD> EmptyDialogTemplate() {
  static const wchar_t kFont[] = L"MS Shell Dlg";
  // The header fills its size in WORDs; after it come the WORD-sized menu, class and title fields
  // and, for DS_SETFONT, the point size and the null-terminated face name.
  std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
  DLGTEMPLATE header = {};
  header.style = DS_SETFONT | DS_MODALFRAME | DS_3DLOOK | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  // The initial size in dialog units is only a start; BuildBox replaces it through SizeAndCentre.
  header.cx = kDetailsBoxTextWidth;
  header.cy = kDetailsButtonHeight;
  std::memcpy(words.data(), &header, sizeof header);
  words.push_back(0);  // no menu
  words.push_back(0);  // the dialog class
  words.push_back(0);  // no title: the caption is set when it opens
  words.push_back(8);  // point size
  for (const wchar_t* c = kFont; *c != 0; ++c) words.push_back(static_cast<WORD>(*c));
  words.push_back(0);
  return words;
}

}  // namespace

std::string FitTextToWidth(HDC dc, const std::string& text, int width) {
  // Widths are measured in whatever font is selected into dc, so callers must select the font the
  // text will be shown in first.
  return BreakLongLines(text, width, [dc](const std::string& piece) {
    const std::wstring wide = ShownWide(piece);
    SIZE size = {};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    return static_cast<int>(size.cx);
  });
}

std::vector<int> DetailsBoxButtons(unsigned flags) {
  switch (flags & ui::kMbTypeMask) {
    case ui::kMbOkCancel:
      return {ui::kIdOk, ui::kIdCancel};
    case ui::kMbAbortRetryIgnore:
      return {ui::kIdAbort, ui::kIdRetry, ui::kIdIgnore};
    case ui::kMbYesNoCancel:
      return {ui::kIdYes, ui::kIdNo, ui::kIdCancel};
    case ui::kMbYesNo:
      return {ui::kIdYes, ui::kIdNo};
    case ui::kMbRetryCancel:
      return {ui::kIdRetry, ui::kIdCancel};
    default:
      return {ui::kIdOk};
  }
}

const char* DetailsBoxButtonText(int answer) {
  switch (answer) {
    case ui::kIdOk:
      return "OK";
    case ui::kIdCancel:
      return "Cancel";
    case ui::kIdAbort:
      return "&Abort";
    case ui::kIdRetry:
      return "&Retry";
    case ui::kIdIgnore:
      return "&Ignore";
    case ui::kIdYes:
      return "&Yes";
    case ui::kIdNo:
      return "&No";
    default:
      return "";
  }
}

int DetailsBoxEscapeAnswer(unsigned flags) {
  const std::vector<int> answers = DetailsBoxButtons(flags);
  if (std::find(answers.begin(), answers.end(), ui::kIdCancel) != answers.end())
    return ui::kIdCancel;
  // A box with one button uses it for Escape; Yes/No and Abort/Retry/Ignore give 0, no Escape
  // answer.
  return answers.size() == 1 ? answers[0] : 0;
}

std::string WithCrLf(const std::string& text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Adds a CR only before a bare LF, so existing CR LF pairs stay single. Example: "a\nb\r\n"
    // becomes "a\r\nb\r\n".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) lines += '\r';
    lines += text[i];
  }
  return lines;
}

int RunDetailsBox(const ui::MessageBoxCall& call, HWND owner) {
  BoxState state{&call};
  const std::vector<WORD> dialog = EmptyDialogTemplate();
  const INT_PTR answer = DialogBoxIndirectParamW(
      GetModuleHandleW(nullptr), reinterpret_cast<LPCDLGTEMPLATEW>(dialog.data()), owner,
      DetailsBoxProc, reinterpret_cast<LPARAM>(&state));
  // The font may be deleted only now, after the dialog and the edit control that used it are gone.
  if (state.fixedFont != nullptr) DeleteObject(state.fixedFont);
  // A failed dialog, which returns -1, and a 0 result both become kIdCancel.
  return answer > 0 ? static_cast<int>(answer) : ui::kIdCancel;
}

}  // namespace quillet::app
