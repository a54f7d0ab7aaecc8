// Texts in any script in the Win32 grid and its cell editor: what the owner
// sets in UTF-8 is what the list view holds in UTF-16, read back through
// the wide functions, and what the user types comes back in UTF-8.
#include <windows.h>

#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/controls/win32/Win32GridFixture.h"

namespace {

std::wstring WideCell(HWND list, int row, int column) {
  wchar_t text[256] = L"";
  LVITEMW item = {};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 256;
  SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

std::wstring WideHeading(HWND list, int column) {
  wchar_t text[256] = L"";
  LVCOLUMNW info = {};
  info.mask = LVCF_TEXT;
  info.pszText = text;
  info.cchTextMax = 256;
  SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&info));
  return text;
}

TEST_F(Win32GridTest, CellsHeadingsAndTooltipsHoldTextsInAnyScript) {
  grid->InsertColumn(0, u8"Name \u65E5\u672C", LVCFMT_LEFT, 120);
  grid->InsertColumn(1, u8"Optimization \u03A9", LVCFMT_LEFT, 160);
  grid->AddRow();
  grid->AddRow();
  EXPECT_TRUE(grid->SetItemText(0, 0, u8"caf\u00E9"));
  EXPECT_TRUE(grid->SetItemText(0, 1, u8"Optimize(\"\u03A9 \u65E5\",1,1,2,1);"));
  EXPECT_EQ(WideHeading(List(), 0), L"Name \u65E5\u672C");
  EXPECT_EQ(WideHeading(List(), 1), L"Optimization \u03A9");
  EXPECT_EQ(WideCell(List(), 0, 0), L"caf\u00E9");
  EXPECT_EQ(WideCell(List(), 0, 1), L"Optimize(\"\u03A9 \u65E5\",1,1,2,1);");
  EXPECT_EQ(Cell(0, 1), u8"Optimize(\"\u03A9 \u65E5\",1,1,2,1);");
  EXPECT_EQ(
      grid->GetStringWidth(u8"\u65E5\u672C"),
      SendMessageW(List(), LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(L"\u65E5\u672C")));

  // A tooltip asked for by a wide tool gets the cell's text as it is.
  NMTTDISPINFOW info = {};
  info.hdr = {grid->ToolTip(), static_cast<UINT_PTR>(GridListCtrl::ToolIdOfCell(0, 1)),
              TTN_NEEDTEXTW};
  SendMessageW(List(), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(std::wstring(info.lpszText != nullptr ? info.lpszText : L""),
            L"Optimize(\"\u03A9 \u65E5\",1,1,2,1);");

  // A cell cut inside a character in its tooltip (79 bytes) loses that
  // character only.
  const std::string long79 = std::string(78, 'x') + u8"\u03A9";
  grid->SetItemText(1, 0, long79.c_str());
  info = {};
  info.hdr = {grid->ToolTip(), static_cast<UINT_PTR>(GridListCtrl::ToolIdOfCell(1, 0)),
              TTN_NEEDTEXTW};
  SendMessageW(List(), WM_NOTIFY, info.hdr.idFrom, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(std::wstring(info.lpszText != nullptr ? info.lpszText : L""), std::wstring(78, L'x'));

  // Bytes that are not UTF-8 (a module's own words in the ANSI code page)
  // show as that code page shows them.
  if (GetACP() == 1252) {
    grid->SetItemText(1, 1, "Jos\xE9");
    EXPECT_EQ(WideCell(List(), 1, 1), L"Jos\u00E9");
  }
}

TEST_F(Win32GridTest, TheCellEditorTakesAndGivesTextsInAnyScript) {
  Fill(2);
  openEditors = true;
  grid->SetItemText(0, 1, u8"caf\u00E9");
  Win32GridCellEdit* editor = grid->OpenCellEdit(0, 1, u8"caf\u00E9", kEditorId);
  ASSERT_NE(editor, nullptr);
  wchar_t shown[64] = L"";
  GetWindowTextW(editor->Window(), shown, 64);
  EXPECT_EQ(std::wstring(shown), L"caf\u00E9");

  // Typed over the selected text: Ω, ě (whose low byte is Escape's code)
  // and 日; Enter ends the edit.
  for (const wchar_t c : {L'\u03A9', L'\u011B', L'\u65E5'}) {
    SendMessageW(GetFocus(), WM_CHAR, static_cast<WPARAM>(c), 1);
    Pump();
  }
  ASSERT_EQ(grid->CellEdit(), editor);  // still open
  GetWindowTextW(editor->Window(), shown, 64);
  EXPECT_EQ(std::wstring(shown), L"\u03A9\u011B\u65E5");
  SendMessageW(GetFocus(), WM_CHAR, VK_RETURN, 1);
  Pump();
  const OwnerNotify* end = Last(kGridEndLabelEdit);
  ASSERT_NE(end, nullptr);
  ASSERT_TRUE(end->hasText);
  EXPECT_EQ(end->text, u8"\u03A9\u011B\u65E5");
  EXPECT_EQ(WideCell(List(), 0, 1), L"\u03A9\u011B\u65E5");
}

}  // namespace
