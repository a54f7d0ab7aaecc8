// Texts between the program (bytes in the system's 8-bit encoding, lines
// broken by CR LF) and Qt (Unicode, lines broken by LF).
#ifndef QUILLET_APP_QT_QTTEXT_H
#define QUILLET_APP_QT_QTTEXT_H

#include <QString>

#include <string>

namespace quillet::app {

/// bytes (null: '') as a Qt text; each CR LF becomes one line break.
inline QString QtText(const char* bytes) {
  QString text = QString::fromLocal8Bit(bytes != nullptr ? bytes : "");
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return text;
}

inline QString QtText(const std::string& bytes) { return QtText(bytes.c_str()); }

/// A Qt text as the program's bytes.
inline std::string QtBytes(const QString& text) { return text.toLocal8Bit().toStdString(); }

}  // namespace quillet::app

#endif
