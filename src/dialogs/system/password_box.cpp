/*
 * Builds the password controls the two password dialogs share: a masked box limited to
 * kPasswordMaxLength, a caption with its box placed in one row, and the cancel and OK pair side by
 * side.
 */
#include "dialogs/system/password_box.h"

#include "dialogs/common/dialog_style.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

QLineEdit* MakePasswordBox(QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setFont(BoxFont());
  box->setEchoMode(QLineEdit::Password);
  // The style's own bullet differs between platforms; the operators know "*".
  box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
  // The same limit StoredPasswordUsable checks, so a plain stored value it accepts can always be
  // typed here.
  box->setMaxLength(kPasswordMaxLength);
  return box;
}

PasswordRow AddPasswordRow(QWidget* parent, const QString& caption, int y) {
  PasswordRow row;
  row.caption = new QLabel(caption, parent);
  Place(row.caption, 8, y + 2, 76, 20);
  row.box = MakePasswordBox(parent);
  Place(row.box, 84, y, 124, 24);
  return row;
}

CancelOkButtons AddCancelOkButtons(QWidget* parent, int y) {
  CancelOkButtons buttons;
  buttons.cancel = MakeButton(QStringLiteral("キャンセル"), parent);
  Place(buttons.cancel, 24, y, 88, 28);
  buttons.ok = MakeButton(QStringLiteral("OK"), parent);
  Place(buttons.ok, 120, y, 88, 28);
  return buttons;
}
