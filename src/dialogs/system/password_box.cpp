#include "dialogs/system/password_box.h"

#include "dialogs/common/dialog_style.h"

#include <QLineEdit>

QLineEdit* MakePasswordBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setFont(BoxFont());
  box->setEchoMode(QLineEdit::Password);
  // The style's own bullet differs between platforms; the operators know "*".
  box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  box->setMaxLength(kPasswordMaxLength);
  return box;
}
