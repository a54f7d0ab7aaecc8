// Values shared by the grid list control, its cell editor and the toolkit
// views that show them: notification and command codes, options, keys,
// limits, and the small records passed between the control and its view.
// The codes keep the values of the Windows list view they stand for, so an
// owner written against either toolkit sees the same numbers.
#ifndef QUILLET_CONTROLS_GRIDTYPES_H
#define QUILLET_CONTROLS_GRIDTYPES_H

#include <string>

#include "controls/Rect.h"

// ---- Notifications and commands sent to the grid's owner -----------------

/// A left click the list has processed (header only).
constexpr int kGridNmClick = -2;
/// A cell is to be edited: item = row, subItem = column index, text = cell text.
constexpr int kGridBeginLabelEdit = -105;
/// An editor has ended: text = new text, or none when the edit was cancelled.
constexpr int kGridEndLabelEdit = -106;
/// "Add new Record" was chosen in the right-click menu.
constexpr int kGridCmdAddRecord = 0xF231;
/// A record edit has ended (EndRecordEdit).
constexpr int kGridCmdEndRecordEdit = 0xF232;
/// "Delete this Record" was chosen and confirmed.
constexpr int kGridCmdDeleteRecord = 0xF233;
/// Item mask of the label-edit notifications: the text field is valid.
constexpr int kGridMaskText = 1;

// ---- Options (GridListCtrl::options) --------------------------------------

/// A record edit is in progress: Tab/Right edit the next cell.
constexpr int kGridOptRecordEdit = 1;
/// The right-click menu is on.
constexpr int kGridOptMenu = 2;
/// No click notifications and no cell editing.
constexpr int kGridOptNoClickEdit = 4;
/// Tab and Shift+Tab leave the list for the next or previous control
/// instead of moving the cell cursor (a list the user reads but does not
/// edit); during a record edit Tab still edits the next cell.
constexpr int kGridOptTabLeaves = 8;

// ---- Limits ---------------------------------------------------------------

/// Rows 0 to kGridColorRows - 1 can carry a row colour.
constexpr int kGridColorRows = 10000;
/// Tool IDs encode a cell as row * kGridToolIdColumns + column + 1.
constexpr int kGridToolIdColumns = 1024;
/// Highest tool ID whose tooltip text the grid supplies.
constexpr int kGridMaxToolId = 0xFFFF;
/// Tooltip text buffer: at most kGridToolTipBuffer - 1 characters + NUL.
constexpr int kGridToolTipBuffer = 80;

// ---- Keys (virtual-key codes) and characters ------------------------------

constexpr int kGridKeyTab = 9;
constexpr int kGridKeyPageUp = 33;
constexpr int kGridKeyPageDown = 34;
constexpr int kGridKeyEnd = 35;
constexpr int kGridKeyHome = 36;
constexpr int kGridKeyLeft = 37;
constexpr int kGridKeyUp = 38;
constexpr int kGridKeyRight = 39;
constexpr int kGridKeyDown = 40;
constexpr int kGridKeyF2 = 113;
constexpr int kGridCharTab = 9;
constexpr int kGridCharEnter = 13;
constexpr int kGridCharEscape = 27;

// ---- Hit testing and item rectangles --------------------------------------

constexpr int kGridHtNowhere = 0x1;
constexpr int kGridHtOnItemIcon = 0x2;
constexpr int kGridHtOnItemLabel = 0x4;
constexpr int kGridHtOnItemStateIcon = 0x8;
/// Item rectangle codes: the whole row, and column 0's text part.
constexpr int kGridRectBounds = 0;
constexpr int kGridRectLabel = 2;

// ---- Custom drawing -------------------------------------------------------

constexpr int kGridCddsPrepaint = 0x1;
constexpr int kGridCddsPostpaint = 0x2;
constexpr int kGridCddsItem = 0x10000;
constexpr int kGridCddsSubItem = 0x20000;
constexpr int kGridCddsItemPrepaint = kGridCddsItem | kGridCddsPrepaint;
constexpr int kGridCddsSubItemPrepaint = kGridCddsItemPrepaint | kGridCddsSubItem;  // 0x30001
constexpr int kGridCddsSubItemPostpaint =
    kGridCddsItem | kGridCddsPostpaint | kGridCddsSubItem;  // 0x30002
constexpr int kGridCdrfDoDefault = 0x0;
constexpr int kGridCdrfSkipDefault = 0x4;
constexpr int kGridCdrfNotifyPostPaint = 0x10;
constexpr int kGridCdrfNotifyItemDraw = 0x20;
constexpr int kGridCdrfNotifySubItemDraw = 0x20;
/// Item state: the item has the list's focus (it is the current item).
constexpr int kGridCdisFocus = 0x10;

/// Text formats.
constexpr int kGridDtVCenter = 0x4;
constexpr int kGridDtWordBreak = 0x10;
constexpr int kGridDtSingleLine = 0x20;
constexpr int kGridDtExpandTabs = 0x40;
constexpr int kGridDtCalcRect = 0x400;
constexpr int kGridDtNoPrefix = 0x800;
constexpr int kGridDtEndEllipsis = 0x8000;
/// The cell cursor's text: single line, centred vertically, no '&' prefix,
/// "..." at the end (0x8824).
constexpr int kGridDtCellCursor =
    kGridDtSingleLine | kGridDtVCenter | kGridDtNoPrefix | kGridDtEndEllipsis;
/// Measuring a multi-line editor's text: break words, expand tabs, no '&'
/// prefix (0xC50).
constexpr int kGridDtMeasureWrapped =
    kGridDtCalcRect | kGridDtWordBreak | kGridDtExpandTabs | kGridDtNoPrefix;

/// Width in pixels of the cell cursor's sunken frame (two lines) on each
/// side of the cell; its text is drawn inside it.
constexpr int kGridCursorFrame = 2;

/// System colours the cell cursor is drawn with.
constexpr int kGridColorBtnFace = 15;
constexpr int kGridColorBtnShadow = 16;
constexpr int kGridColorBtnHighlight = 20;
constexpr int kGridColor3dDkShadow = 21;

// ---- Records ----------------------------------------------------------------

/// A colour as 0x00BBGGRR.
constexpr int GridRGB(int red, int green, int blue) { return red | (green << 8) | (blue << 16); }
constexpr int GridRed(int color) { return color & 0xFF; }
constexpr int GridGreen(int color) { return (color >> 8) & 0xFF; }
constexpr int GridBlue(int color) { return (color >> 16) & 0xFF; }

/// Result of a sub-item hit test: row (-1 none), column index (-1 none) and
/// kGridHt* flags.
struct GridHitTest {
  int item = -1;
  int subItem = -1;
  int flags = kGridHtNowhere;
};

/// A notification to the grid's owner. ownerId is the grid's control ID (the
/// message's first parameter); from and idFrom name the sender (the grid, and
/// the grid's ID or, for kGridEndLabelEdit, the editor's ID). The display
/// fields are filled for the label-edit codes only; hasText false is the
/// "no text" of a cancelled edit.
struct GridNotification {
  int ownerId = 0;
  const void* from = nullptr;
  int idFrom = 0;
  int code = 0;
  int mask = 0;
  int item = 0;
  int subItem = 0;
  bool hasText = false;
  std::string text;
  int textMax = 0;
};

/// One step of custom drawing. rc is the sub-item's cell in content
/// coordinates (not shifted by horizontal scrolling), as the list reports it;
/// the colours start as the list's own and may be changed by the control.
struct GridCustomDraw {
  int stage = 0;
  int item = -1;
  int subItem = 0;
  int itemState = 0;
  Rect rc;
  int clrText = 0;
  int clrTextBk = 0xFFFFFF;
};

#endif
