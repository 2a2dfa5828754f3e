#pragma once

class QAbstractButton;
class QLabel;
class QLineEdit;
class QString;
class QWidget;

// The longest password the dialogs take, in characters.
inline constexpr int kPasswordMaxLength = 64;

// A password box: every character shows as "*", nothing is offered to the
// input method's history, and the text is limited to kPasswordMaxLength.
QLineEdit* MakePasswordBox(QWidget* parent);

// The pieces the two password dialogs (219 pixels wide) share: a caption with
// its password box, and the キャンセル and OK buttons, each row at top y.
struct PasswordRow {
  QLabel* caption = nullptr;
  QLineEdit* box = nullptr;
};
PasswordRow AddPasswordRow(QWidget* parent, const QString& caption, int y);

struct CancelOkButtons {
  QAbstractButton* cancel = nullptr;
  QAbstractButton* ok = nullptr;
};
CancelOkButtons AddCancelOkButtons(QWidget* parent, int y);
