// The Win32 face of GridCellEdit: a subclassed edit control, a child of the
// grid's list view placed over the cell, that forwards its characters and
// its focus loss to the portable editor and gives it the measurements it
// needs. Its end is reported to the grid's owner as LVN_ENDLABELEDITA, the
// text in UTF-8; the edit control itself is a Unicode window, so the user
// types any character.
// Win32GridListCtrl::OpenCellEdit makes one; the owner closes it with
// Win32GridListCtrl::CloseCellEdit (or DestroyWindow) after the end
// notification. The object lives as long as its window and is deleted with
// it.
#ifndef QUILLET_CONTROLS_WIN32_WIN32GRIDCELLEDIT_H
#define QUILLET_CONTROLS_WIN32_WIN32GRIDCELLEDIT_H

#include <windows.h>

#include <string>

#include "controls/GridCellEdit.h"

class Win32GridListCtrl;

class Win32GridCellEdit : private GridCellEditView {
 public:
  /// Makes the editor over rect (the grid's client coordinates) with the
  /// control ID editorId, showing text, then runs GridCellEdit::OnCreate
  /// (grid font, focus, AutoSize, text selected). Null when the edit
  /// control cannot be made.
  static Win32GridCellEdit* Open(Win32GridListCtrl& grid, int row, int column, const char* text,
                                 int editorId, const RECT& rect, bool multiLine);

  Win32GridCellEdit(const Win32GridCellEdit&) = delete;
  Win32GridCellEdit& operator=(const Win32GridCellEdit&) = delete;

  HWND Window() const { return edit_; }
  GridCellEdit& CellEdit() { return cellEdit_; }
  /// true once the editor has reported its end.
  bool Ended() const { return ended_; }

 private:
  friend class Win32GridListCtrl;

  Win32GridCellEdit(Win32GridListCtrl& grid, HWND edit, int row, int column, const char* text);
  ~Win32GridCellEdit() override;

  // GridCellEditView
  int GetDlgCtrlID() const override;
  bool IsMultiLine() const override;
  std::string GetEditText() const override;
  void SetEditText(const char* text) override;
  void UseGridFont() override;
  void TakeFocus() override;
  void SelectAllText() override;
  void DefaultChar() override;
  void DefaultKillFocus() override;
  void GetTextExtent(const char* text, int& width, int& height) const override;
  Rect MeasureWrapped(const char* text, const Rect& rect) const override;
  Rect GetEditRect() const override;
  void MoveEditTo(const Rect& rect) override;
  void ShowVerticalScrollBar() override;

  static LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self);
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
  /// The editor stops reporting: its window goes without an end notification.
  void Abandon() { ended_ = true; }

  Win32GridListCtrl& grid_;
  HWND edit_;
  GridCellEdit cellEdit_;
  MSG pending_ = {};        ///< the character or focus loss being processed
  int depth_ = 0;           ///< messages of this window being processed
  bool destroyed_ = false;  ///< the window is gone: delete when depth_ is 0
  bool ended_ = false;      ///< the end was reported (an editor ends once)
  bool closing_ = false;    ///< the owner is destroying the window
};

#endif
