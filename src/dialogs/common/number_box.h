#pragma once

#include <QLineEdit>

class QValidator;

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

// What a number box lets through while typing; full-width digits from the
// input method are accepted and read as digits. Whole counts of up to six digits:
QValidator* CountValidator(QObject* parent);
// Digits with one decimal point; signed also lets a leading sign through, so
// that a negative value can be refused with a message instead of unseen.
QValidator* ProbabilityValidator(QObject* parent, bool signedValue = false);
