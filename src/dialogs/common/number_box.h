#pragma once

#include <QLineEdit>

// A text box for a number. Reached with the keyboard it puts the caret at the
// very start without selecting, and a key typed there first empties the box:
// typing replaces the value, as the operators are used to.
class NumberBox : public QLineEdit {
  Q_OBJECT

 public:
  explicit NumberBox(QWidget* parent = nullptr);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
