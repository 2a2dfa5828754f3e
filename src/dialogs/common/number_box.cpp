/*
 * Implements the replace-on-type number box and the regular-expression validators the dialogs
 * attach to it. The patterns are built with Unicode properties, so \d also matches full-width
 * digits.
 */
#include "dialogs/common/number_box.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QRegularExpressionValidator>

NumberBox::NumberBox(QWidget* parent) : QLineEdit(parent) {}

void NumberBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // After a mouse click the caret stays where the click put it. Any other way of gaining focus
  // moves the caret to the start.
  if (event->reason() != Qt::MouseFocusReason) {
    deselect();
    setCursorPosition(0);
  }
}

void NumberBox::keyPressEvent(QKeyEvent* event) {
  const QString typed = event->text();
  const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
  const bool plainKey = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  // Only a printable key without Control or Alt clears the box, and only with the caret at 0 and
  // nothing selected. Backspace, arrows and shortcuts pass through unchanged.
  if (printable && plainKey && !isReadOnly() && cursorPosition() == 0 && !hasSelectedText())
    clear();
  QLineEdit::keyPressEvent(event);
}

namespace {

QValidator* PatternValidator(const QString& pattern, QObject* parent) {
  return new QRegularExpressionValidator(
      QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption), parent);
}

}  // namespace

QValidator* CountValidator(QObject* parent) {
  return PatternValidator(QStringLiteral("\\d{0,6}"), parent);
}

QValidator* ProbabilityValidator(QObject* parent, bool signedValue) {
  const QString digits = QStringLiteral("\\d*[.．]?\\d*");
  return PatternValidator(signedValue ? QStringLiteral("[-+－＋]?") + digits : digits, parent);
}
