#pragma once

class QLineEdit;
class QWidget;

// The longest password the dialogs take, in characters.
inline constexpr int kPasswordMaxLength = 64;

// A password box: every character shows as "*", nothing is offered to the
// input method's history, and the text is limited to kPasswordMaxLength.
QLineEdit* MakePasswordBox(QWidget* parent);
