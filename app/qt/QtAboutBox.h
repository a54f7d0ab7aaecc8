// QtAboutBox: the Qt face of the about box, built from template 100 and
// filled by AboutDialog when it is made. OK (or Esc) closes it.
#ifndef QUILLET_APP_QT_QTABOUTBOX_H
#define QUILLET_APP_QT_QTABOUTBOX_H

#include <QDialog>

#include <map>

#include "app/AboutDialog.h"

class QLabel;
class QPushButton;

namespace quillet::app {

class QtAboutBox : public QDialog, public AboutView {
  Q_OBJECT

 public:
  explicit QtAboutBox(QWidget* parent = nullptr);

  /// The text field (control 1001) and the OK button.
  QLabel* TextField() const;
  QPushButton* OkButton() const;

  void SetItemText(int id, const char* text) override;

 private:
  std::map<int, QWidget*> controls_;
  AboutDialog dialog_;
};

}  // namespace quillet::app

#endif
