// The module box's list on Qt: the items the presenter hands over, kept as
// they are and shown through a read-only model, so that filling the box
// with thousands of modules costs one reset rather than an item object per
// module.
#ifndef QUILLET_APP_QT_QTMODULELISTMODEL_H
#define QUILLET_APP_QT_QTMODULELISTMODEL_H

#include <QAbstractListModel>
#include <QString>

#include <vector>

#include "app/MainView.h"

namespace quillet::app {

class QtModuleListModel : public QAbstractListModel {
 public:
  explicit QtModuleListModel(QObject* parent) : QAbstractListModel(parent) {}

  /// Replaces every row by items, in their order (one model reset); the
  /// paths are moved out of items.
  void SetItems(std::vector<ModuleBoxItem> items);

  /// One row per item.
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  /// Qt::DisplayRole and Qt::EditRole: the item's name; Qt::UserRole: its
  /// path as bytes (QByteArray). Other roles and rows: an invalid QVariant.
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  std::vector<QString> names_;
  std::vector<std::string> paths_;
};

}  // namespace quillet::app

#endif
