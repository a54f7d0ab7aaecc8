/*
 * Connects a QTreeWidget to the portable GridListCtrl. Mouse, key, scroll-bar, paint and tooltip
 * events are passed to grid_, and grid_ calls back through the GridListView overrides below to
 * read and change rows, columns, geometry, focus and the menu, and to emit signals to the owner.
 * Cell colours come from the delegate, which runs the grid's sub-item pre-paint stage for each
 * cell. drawRow runs the post-paint stage for the focused row. formats_ holds the alignment of
 * each column and is shared by InsertColumn and the delegate; pendingPress_ and swallowRelease_
 * tie a mouse press to its release.
 */
#include "controls/qt/QtGridListCtrl.h"

#include <algorithm>

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include "controls/qt/QtGridCellEdit.h"
#include "controls/qt/QtRect.h"

// A null pointer becomes an empty text; both directions use the local 8-bit encoding, matching the
// grid's char interface.
QString QtGridText(const char* bytes) { return QString::fromLocal8Bit(bytes ? bytes : ""); }

std::string QtGridBytes(const QString& text) { return text.toLocal8Bit().toStdString(); }

namespace {

QColor ToQColor(int color) { return QColor(GridRed(color), GridGreen(color), GridBlue(color)); }

int ToGridColor(const QColor& color) { return GridRGB(color.red(), color.green(), color.blue()); }

/// Virtual-key code of a Qt key; 0 for keys the grid does not handle.
int VirtualKeyOf(int qtKey) {
  // Tab and Backtab both become kGridKeyTab, so the grid is not told the direction.
  switch (qtKey) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return kGridKeyTab;
    case Qt::Key_Left:
      return kGridKeyLeft;
    case Qt::Key_Up:
      return kGridKeyUp;
    case Qt::Key_Right:
      return kGridKeyRight;
    case Qt::Key_Down:
      return kGridKeyDown;
    case Qt::Key_F2:
      return kGridKeyF2;
    case Qt::Key_Home:
      return kGridKeyHome;
    case Qt::Key_End:
      return kGridKeyEnd;
    case Qt::Key_PageUp:
      return kGridKeyPageUp;
    case Qt::Key_PageDown:
      return kGridKeyPageDown;
    default:
      return 0;
  }
}

// Only six keys map back; Home, End, PageUp and PageDown give 0, so PostKeyDown drops them.
int QtKeyOf(int virtualKey) {
  switch (virtualKey) {
    case kGridKeyTab:
      return Qt::Key_Tab;
    case kGridKeyLeft:
      return Qt::Key_Left;
    case kGridKeyUp:
      return Qt::Key_Up;
    case kGridKeyRight:
      return Qt::Key_Right;
    case kGridKeyDown:
      return Qt::Key_Down;
    case kGridKeyF2:
      return Qt::Key_F2;
    default:
      return 0;
  }
}

// Any unknown format is treated as left-aligned; every case centres vertically.
Qt::Alignment AlignmentOf(int format) {
  switch (format) {
    case kGridFormatRight:
      return Qt::AlignRight | Qt::AlignVCenter;
    case kGridFormatCenter:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
      return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

/// Custom drawing on a QPainter.
class QtGridPainter : public GridPainter {
 public:
  // Text is measured with the font passed in, which drawRow takes from the row's option, not with
  // whatever font the painter holds.
  QtGridPainter(QPainter& painter, const QFont& font) : painter_(painter), metrics_(font) {}

  int TextWidth(const char* text) const override {
    return metrics_.horizontalAdvance(QtGridText(text));
  }

  void FillSolidRect(const Rect& rect, int color) override {
    painter_.fillRect(ToQRect(rect), ToQColor(color));
  }

  // Only kGridDtVCenter and kGridDtEndEllipsis are honoured; text is always left-aligned on a
  // single line, and with the ellipsis it is cut to the box width.
  void DrawCellText(const char* text, const Rect& rect, int format, int color) override {
    const QRect box = ToQRect(rect);
    int flags = Qt::AlignLeft | Qt::TextSingleLine;
    if (format & kGridDtVCenter) flags |= Qt::AlignVCenter;
    QString shown = QtGridText(text);
    if (format & kGridDtEndEllipsis)
      shown = metrics_.elidedText(shown, Qt::ElideRight, box.width());
    // Saving and restoring keeps the pen change from reaching the rest of the row's painting.
    painter_.save();
    painter_.setPen(ToQColor(color));
    painter_.drawText(box, flags, shown);
    painter_.restore();
  }

 private:
  QPainter& painter_;
  QFontMetrics metrics_;
};

}  // namespace

/// Gives every cell the grid's colours and its column's alignment: the
/// sub-item pre-paint stage of the grid's custom drawing.
class QtGridDelegate : public QStyledItemDelegate {
 public:
  // The grid widget is the Qt parent, so the delegate is deleted with it.
  explicit QtGridDelegate(QtGridListCtrl& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

  /// Completes a view's option with the cell's data (icon, text, colours).
  void CompleteOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // Gives LabelRect the same option the delegate paints with, so label geometry and painting
    // agree on icon and text.
    initStyleOption(option, index);
  }

  /// A row is high enough for its text inside the cell cursor's frame.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Rows are raised to the grid's minimum height for the font, and a taller base hint is kept.
    // If the font is 16 pixels high, the row is at least RowHeightFor(16).
    const int needed = GridListCtrl::RowHeightFor(QFontMetrics(option.font).height());
    if (size.height() < needed) size.setHeight(needed);
    return size;
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    // formats_ is indexed by logical column; a column without an entry keeps the base alignment.
    const size_t column = static_cast<size_t>(index.column());
    if (column < grid_.formats_.size())
      option->displayAlignment = AlignmentOf(grid_.formats_[column]);
    // Runs the grid's pre-paint stage with no painter, then takes the text and background colours
    // from the record the grid handled.
    GridCustomDraw draw;
    draw.stage = kGridCddsSubItemPrepaint;
    draw.item = index.row();
    draw.subItem = index.column();
    grid_.Grid().OnCustomDraw(draw, nullptr);
    option->palette.setColor(QPalette::Text, ToQColor(draw.clrText));
    option->backgroundBrush = ToQColor(draw.clrTextBk);
  }

 private:
  QtGridListCtrl& grid_;
};

QtGridListCtrl::QtGridListCtrl(QWidget* parent, int controlId)
    : QTreeWidget(parent),
      grid_(*this),
      delegate_(new QtGridDelegate(*this)),
      menu_(new QMenu(this)),
      controlId_(controlId) {
  setColumnCount(0);
  setItemDelegate(delegate_);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setTabKeyNavigation(true);  // Tab reaches the grid's key handling (KeepsTab decides)
  // Right clicks reach the grid through mousePressEvent and OnRButtonDown, not through a
  // context-menu event.
  setContextMenuPolicy(Qt::PreventContextMenu);
  header()->setStretchLastSection(false);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // actionTriggered fires for user actions on a scroll bar, not for setValue, so the grid's own
  // Scroll() does not come back into OnScroll.
  auto scrolled = [this](int) { grid_.OnScroll(); };
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, scrolled);
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, scrolled);
}

QtGridListCtrl::~QtGridListCtrl() = default;

// ---- Owner operations ----------------------------------------------------------

int QtGridListCtrl::InsertColumn(int column, const char* heading, int format, int width) {
  // A column past the end appends: with 3 columns, InsertColumn(7, ...) gives 3. On failure
  // formats_ is left alone, so it stays the same length as the columns.
  if (column < 0) return -1;
  column = std::min(column, columnCount());
  if (!model()->insertColumns(column, 1)) return -1;
  formats_.insert(formats_.begin() + column, format);
  headerItem()->setText(column, QtGridText(heading));
  headerItem()->setTextAlignment(column, AlignmentOf(format));
  setColumnWidth(column, width);
  return column;
}

int QtGridListCtrl::GetStringWidth(const char* text) const {
  return fontMetrics().horizontalAdvance(QtGridText(text));
}

// topLevelItem gives null for a row out of range, which covers a bad row.
bool QtGridListCtrl::SetItemText(int row, int column, const char* text) {
  QTreeWidgetItem* item = topLevelItem(row);
  if (!item || column < 0 || column >= columnCount()) return false;
  item->setText(column, QtGridText(text));
  return true;
}

std::string QtGridListCtrl::GetItemText(int row, int column) const {
  const QTreeWidgetItem* item = topLevelItem(row);
  if (!item || column < 0 || column >= columnCount()) return std::string();
  return QtGridBytes(item->text(column));
}

// Column 0 uses its label part, so an editor there leaves the icon visible. An invalid cell gives
// a null QRect, which OpenCellEdit takes as no cell.
QRect QtGridListCtrl::CellRect(int row, int column) const {
  if (row < 0 || row >= topLevelItemCount() || column < 0 || column >= columnCount())
    return QRect();
  if (column == 0) return LabelRect(row);
  return visualRect(model()->index(row, column));
}

QWidget* QtGridListCtrl::OpenCellEdit(int row, int column, const char* text, int editorId,
                                      bool multiLine) {
  const QRect rect = CellRect(row, column);
  if (rect.isNull()) return nullptr;
  QWidget* editor = nullptr;
  // The editor is created over rect and is returned to the caller, who deletes it.
  if (multiLine)
    editor = new QtGridCellEditMulti(*this, row, column, text, editorId, rect);
  else
    editor = new QtGridCellEdit(*this, row, column, text, editorId, rect);
  return editor;
}

void QtGridListCtrl::SetEmptyText(const char* text) {
  emptyText_ = QtGridText(text);
  // CRLF pairs become plain newlines for the word-wrapped drawing in paintEvent; update repaints
  // at once.
  emptyText_.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  viewport()->update();
}

// ---- Events --------------------------------------------------------------------

void QtGridListCtrl::paintEvent(QPaintEvent* event) {
  // The hint is painted over the base painting only while there are no rows, inset by two average
  // character widths (7 pixels → 14 on each side).
  QTreeWidget::paintEvent(event);
  if (topLevelItemCount() > 0 || emptyText_.isEmpty()) return;
  QPainter painter(viewport());
  painter.setPen(palette().color(QPalette::PlaceholderText));
  const int margin = fontMetrics().averageCharWidth() * 2;
  painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                   Qt::AlignCenter | Qt::TextWordWrap, emptyText_);
}

void QtGridListCtrl::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  // While the grid handles the press, pendingPress_ lets it call DefaultButtonDown to hand the
  // same event to the tree widget. The release is swallowed unless it does. The pointer is cleared
  // after the grid returns.
  pendingPress_ = event;
  swallowRelease_ = true;
  if (event->button() == Qt::LeftButton)
    grid_.OnLButtonDown(at.x(), at.y());
  else if (event->button() == Qt::RightButton)
    grid_.OnRButtonDown(at.x(), at.y());
  else
    DefaultButtonDown();
  pendingPress_ = nullptr;
}

void QtGridListCtrl::mouseReleaseEvent(QMouseEvent* event) {
  // A release whose press the tree widget never saw is dropped, so it never gets a release without
  // its press.
  if (swallowRelease_) {
    swallowRelease_ = false;
    return;
  }
  QTreeWidget::mouseReleaseEvent(event);
}

void QtGridListCtrl::DefaultButtonDown() {
  // Outside mousePressEvent there is no press to pass on, so the call does nothing.
  if (!pendingPress_) return;
  swallowRelease_ = false;
  QTreeWidget::mousePressEvent(pendingPress_);
}

void QtGridListCtrl::keyPressEvent(QKeyEvent* event) {
  const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
  if (tab && !grid_.KeepsTab()) {
    // Left to the window, which moves the focus to the next or previous control.
    event->ignore();
    return;
  }
  // If the grid claims the key in PreTranslateKeyDown, the tree widget never sees it. Otherwise
  // the tree widget moves first, and the grid is then told through AfterDefaultKeyDown. Unmapped
  // keys (0) go to the tree widget only.
  const int key = VirtualKeyOf(event->key());
  if (key != 0 && grid_.PreTranslateKeyDown(key)) {
    event->accept();
    return;
  }
  QTreeWidget::keyPressEvent(event);
  if (key != 0) grid_.AfterDefaultKeyDown(key);
}

void QtGridListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
  QTreeWidget::drawRow(painter, option, index);
  // The sub-item post-paint stage, after the row and its focus frame are drawn.
  if (index.row() != GetFocusedItem()) return;
  // Sizes text with the row's font, the same font the delegate used.
  QtGridPainter gridPainter(*painter, option.font);
  for (int column = 0; column < columnCount(); ++column) {
    const QModelIndex cell = model()->index(index.row(), column);
    GridCustomDraw draw;
    // The pre-paint call fills the record as the delegate does. The same record is then switched
    // to post-paint with the focus state and the cell rectangle, and the painter is passed.
    draw.stage = kGridCddsSubItemPrepaint;
    draw.item = index.row();
    draw.subItem = column;
    grid_.OnCustomDraw(draw, nullptr);
    draw.stage = kGridCddsSubItemPostpaint;
    draw.itemState = kGridCdisFocus;
    // The list reports sub-item cells unscrolled; the grid shifts them itself.
    draw.rc = ToRect(visualRect(cell).translated(header()->offset(), 0));
    grid_.OnCustomDraw(draw, &gridPainter);
  }
}

bool QtGridListCtrl::viewportEvent(QEvent* event) {
  // Tooltips are handled per cell; every other viewport event goes to the tree widget.
  if (event->type() == QEvent::ToolTip) return ShowToolTip(event);
  return QTreeWidget::viewportEvent(event);
}

bool QtGridListCtrl::ShowToolTip(QEvent* event) {
  auto* help = static_cast<QHelpEvent*>(event);
  const GridHitTest hit = SubItemHitTest(help->pos().x(), help->pos().y());
  // A tooltip is shown only when the grid answers 0 with a non-empty text. The cell rectangle
  // makes Qt hide the tip once the pointer leaves that cell. Returning true in both branches keeps
  // the tree widget from showing its own item tooltip.
  const int toolId = hit.item >= 0 ? GridListCtrl::ToolIdOfCell(hit.item, hit.subItem) : -1;
  char text[kGridToolTipBuffer];
  if (toolId >= 0 && grid_.OnToolTipNeedText(toolId, text) == 0 && text[0] != '\0') {
    const QRect cell = visualRect(model()->index(hit.item, hit.subItem));
    QToolTip::showText(help->globalPos(), QtGridText(text), viewport(), cell);
  } else {
    QToolTip::hideText();
    event->ignore();
  }
  return true;
}

// ---- GridListView: style, rows, columns ------------------------------------------

void QtGridListCtrl::SetReportStyle() {
  setHeaderHidden(false);
  setRootIsDecorated(false);
  setItemsExpandable(false);
  // Cells are edited only through OpenCellEdit. Movable sections let the display order differ from
  // the logical index, which GetColumnOrder and OrderToIndex report.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setAllColumnsShowFocus(true);
  header()->setSectionsMovable(true);
}

int QtGridListCtrl::GetItemCount() const { return topLevelItemCount(); }

int QtGridListCtrl::InsertItem(int row) {
  // Out-of-range rows are clamped: with 5 rows, InsertItem(-3) inserts at 0 and InsertItem(9) at
  // 5. The clamped row is returned.
  row = std::clamp(row, 0, topLevelItemCount());
  insertTopLevelItem(row, new QTreeWidgetItem());
  return row;
}

void QtGridListCtrl::DeleteItem(int row) {
  if (row < 0 || row >= topLevelItemCount()) return;
  // takeTopLevelItem only detaches the item; the delete frees it.
  delete takeTopLevelItem(row);
}

int QtGridListCtrl::GetColumnCount() const { return header()->count(); }

std::vector<int> QtGridListCtrl::GetColumnOrder() const {
  std::vector<int> order;
  // Maps each display position to its logical column: if column 2 is dragged to the front of
  // three, the result is {2, 0, 1}.
  for (int position = 0; position < header()->count(); ++position)
    order.push_back(header()->logicalIndex(position));
  return order;
}

int QtGridListCtrl::OrderToIndex(int position) const {
  if (position < 0 || position >= header()->count()) return -1;
  return header()->logicalIndex(position);
}

int QtGridListCtrl::GetColumnWidth(int column) const {
  // Takes a logical index and gives 0 outside the columns.
  if (column < 0 || column >= header()->count()) return 0;
  return header()->sectionSize(column);
}

// ---- GridListView: geometry and focus ------------------------------------------

QRect QtGridListCtrl::LabelRect(int row) const {
  const QModelIndex index = model()->index(row, 0);
  QRect label = visualRect(index);
  QStyleOptionViewItem option;
  // The option is built the same way as for painting, so the icon's rectangle matches what is
  // drawn. The left edge then moves just past the icon; without an icon the whole cell is kept.
  // The row must exist.
  initViewItemOption(&option);
  option.rect = label;
  delegate_->CompleteOption(&option, index);
  if (option.features & QStyleOptionViewItem::HasDecoration) {
    const QRect icon = style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
    label.setLeft(icon.right() + 1);
  }
  return label;
}

GridHitTest QtGridListCtrl::SubItemHitTest(int x, int y) const {
  GridHitTest hit;
  // subItem comes from x even when no row is hit, so only item and flags depend on indexAt.
  hit.subItem = header()->logicalIndexAt(x);
  const QModelIndex index = indexAt(QPoint(x, y));
  if (!index.isValid()) return hit;
  hit.item = index.row();
  hit.flags = kGridHtOnItemLabel;
  // In column 0, a point left of the label is taken as being on the icon.
  if (hit.subItem == 0 && !LabelRect(hit.item).contains(x, y)) hit.flags = kGridHtOnItemIcon;
  return hit;
}

int QtGridListCtrl::GetFocusedItem() const {
  QTreeWidgetItem* item = currentItem();
  return item ? indexOfTopLevelItem(item) : -1;
}

bool QtGridListCtrl::GetItemRect(int row, int code, Rect& rect) const {
  if (row < 0 || row >= topLevelItemCount()) return false;
  if (code == kGridRectLabel) {
    rect = ToRect(LabelRect(row));
    return true;
  }
  // Any code other than kGridRectLabel gives the whole row across every column, from the scrolled
  // content left: with offset 40 and header length 500, left is -40 and right is 460. bottom is
  // exclusive, as in ToRect.
  const QRect cell = visualRect(model()->index(row, 0));
  rect.left = GetContentLeft();
  rect.right = rect.left + header()->length();
  rect.top = cell.top();
  rect.bottom = cell.top() + cell.height();
  return true;
}

// Scrolling 40 pixels right gives -40.
int QtGridListCtrl::GetContentLeft() const { return -header()->offset(); }

Rect QtGridListCtrl::GetClientRect() const { return ToRect(viewport()->rect()); }

void QtGridListCtrl::Scroll(int dx, int dy) {
  QScrollBar* across = horizontalScrollBar();
  // dx is in pixels, since horizontal scrolling is per pixel.
  across->setValue(across->value() + dx);
  // The vertical value is treated as a row count, so dy is divided by row 0's height; uniform row
  // heights make row 0 stand for every row. dy 45 at 20 pixels gives 2 rows, and the remainder is
  // lost.
  const int rowHeight = topLevelItemCount() > 0 ? sizeHintForRow(0) : 0;
  if (dy != 0 && rowHeight > 0) {
    QScrollBar* down = verticalScrollBar();
    down->setValue(down->value() + dy / rowHeight);
  }
}

void QtGridListCtrl::InvalidateRect(const Rect& rect) { viewport()->update(ToQRect(rect)); }

void QtGridListCtrl::SetFocus() { setFocus(Qt::OtherFocusReason); }

void QtGridListCtrl::PostKeyDown(int key) {
  // The event is posted, not sent, so it reaches keyPressEvent after the current handler returns.
  // Keys without a Qt equivalent are dropped.
  const int qtKey = QtKeyOf(key);
  if (qtKey != 0)
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, qtKey, Qt::NoModifier));
}

int QtGridListCtrl::GetSysColor(int index) const {
  // kGridColorBtnFace and any unknown index give the button colour.
  switch (index) {
    case kGridColorBtnShadow:
      return ToGridColor(palette().color(QPalette::Dark));
    case kGridColorBtnHighlight:
      return ToGridColor(palette().color(QPalette::Light));
    case kGridColor3dDkShadow:
      return ToGridColor(palette().color(QPalette::Shadow));
    case kGridColorBtnFace:
    default:
      return ToGridColor(palette().color(QPalette::Button));
  }
}

// ---- GridListView: menu and messages ---------------------------------------------

int QtGridListCtrl::GetMenuItemCount() const { return static_cast<int>(menu_->actions().size()); }

void QtGridListCtrl::RemoveMenuItem(int position) {
  // A position out of range does nothing. removeAction does not free the action, so it is deleted
  // here.
  const QList<QAction*> actions = menu_->actions();
  if (position < 0 || position >= actions.size()) return;
  QAction* action = actions[position];
  menu_->removeAction(action);
  delete action;
}

void QtGridListCtrl::AddMenuItem(int command, const char* text) {
  // The command is kept in the action's data and captured by the slot, which passes it to the
  // grid's OnCommand when the item is chosen.
  QAction* action = menu_->addAction(QtGridText(text));
  action->setData(command);
  connect(action, &QAction::triggered, this, [this, command] { grid_.OnCommand(command); });
}

void QtGridListCtrl::TrackPopupMenu(int x, int y) {
  // x and y are viewport coordinates; popup shows the menu at that point and returns without
  // waiting.
  menu_->popup(viewport()->mapToGlobal(QPoint(x, y)));
}

std::string QtGridListCtrl::ApplicationName() const {
  return QtGridBytes(QCoreApplication::applicationName());
}

void* QtGridListCtrl::MessageBoxOwner(bool parent) {
  // Casting to QWidget* first makes the void* point at the QWidget part of this object, not at its
  // GridListView part. Without a parent, or when parent is false, the grid itself is the owner.
  return static_cast<QWidget*>(parent && parentWidget() != nullptr ? parentWidget() : this);
}

void QtGridListCtrl::SendNotify(const GridNotification& notification) {
  // Owners receive this through the gridNotify signal.
  emit gridNotify(notification);
}

void QtGridListCtrl::SendCommand(int command) { emit gridCommand(command); }
