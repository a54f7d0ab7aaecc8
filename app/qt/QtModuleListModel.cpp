/*
 * Keeps the module box's rows as two parallel vectors indexed by row: names converted to Qt text
 * and paths kept as bytes. SetItems replaces both inside one model reset; rowCount and data answer
 * the view from them.
 */
#include "app/qt/QtModuleListModel.h"

#include <QByteArray>

#include <utility>

#include "app/qt/QtText.h"

namespace quillet::app {

void QtModuleListModel::SetItems(std::vector<ModuleBoxItem> items) {
  beginResetModel();
  names_.clear();
  paths_.clear();
  names_.reserve(items.size());
  paths_.reserve(items.size());
  for (ModuleBoxItem& item : items) {
    names_.push_back(QtText(item.name));
    paths_.push_back(std::move(item.path));
  }
  endResetModel();
}

int QtModuleListModel::rowCount(const QModelIndex& parent) const {
  // Only the root has rows; any valid parent index has none.
  return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant QtModuleListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return QVariant();
  const auto row = static_cast<std::size_t>(index.row());
  if (role == Qt::DisplayRole || role == Qt::EditRole) return names_[row];
  if (role == Qt::UserRole)
    return QByteArray(paths_[row].data(), static_cast<qsizetype>(paths_[row].size()));
  return QVariant();
}

}  // namespace quillet::app
