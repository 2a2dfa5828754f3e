#include "dialogs/common/number_box.h"

#include <QFocusEvent>
#include <QKeyEvent>

NumberBox::NumberBox(QWidget* parent) : QLineEdit(parent) {}

void NumberBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (event->reason() != Qt::MouseFocusReason) {
    deselect();
    setCursorPosition(0);
  }
}

void NumberBox::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
  const bool plainKey = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (printable && plainKey && !isReadOnly() && cursorPosition() == 0 && !hasSelectedText())
    clear();
  QLineEdit::keyPressEvent(event);
}
