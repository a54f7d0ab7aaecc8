// Builds a Qt dialog from a dialog template: a fixed-size window whose
// controls stand where the template puts them, measured in the window
// font's dialog units, in the template's tab order.
#ifndef QUILLET_APP_QT_QTDIALOGBUILDER_H
#define QUILLET_APP_QT_QTDIALOGBUILDER_H

#include <QIcon>

#include <map>

#include "app/DialogTemplate.h"

class QDialog;
class QFont;
class QWidget;

namespace quillet::app {

/// The dialog base units of a font: the width of kBaseUnitLetters and the
/// character height (ascent + descent).
DialogBaseUnits BaseUnitsOf(const QFont& font);

/// The application icon (16 to 256 pixels).
QIcon AppIcon();

/// The object name a built control carries: "control<id>".
QString ControlName(int id);

/// Gives dialog the template's caption and fixed client size, measured in
/// the dialog's own font (the system's; the template's font is the one
/// Windows uses), and creates
/// its controls in template order: a text (QLabel; the icon with
/// kStyleIcon), an editable combo box (QComboBox, inserting nothing on
/// Enter), push buttons (the default one set as default), check boxes and a
/// grid list (QtGridListCtrl with the control's ID). A control whose toolkit
/// widget needs more height than the template gives it keeps its vertical
/// centre; a combo box is as high as one line and opens a list as high as
/// the template says. Result: the controls by ID (controls without ID are
/// not in it).
std::map<int, QWidget*> BuildDialog(QDialog& dialog, const DialogTemplate& dialogTemplate);

}  // namespace quillet::app

#endif
