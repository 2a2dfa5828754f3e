/*
 * Creates the check box and the button, and connects the box's toggled signal directly to the
 * button's setEnabled. The button then follows the tick with no code in the dialog.
 */
#include "dialogs/common/run_lock.h"

#include "dialogs/common/dialog_style.h"

#include <QAbstractButton>
#include <QCheckBox>

RunLock MakeRunLock(QWidget* parent) {
  RunLock lock;
  lock.CK1 = new QCheckBox(QStringLiteral("実行ロック"), parent);
  lock.CK1->setFont(ButtonFont());
  lock.CmdUp = MakeButton(QStringLiteral("実行(&U)"), parent);
  lock.CmdUp->setEnabled(false);
  QAbstractButton* button = lock.CmdUp;
  QObject::connect(lock.CK1, &QCheckBox::toggled, button, &QAbstractButton::setEnabled);
  return lock;
}
