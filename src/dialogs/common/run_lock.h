#pragma once

class QAbstractButton;
class QCheckBox;
class QWidget;

// The "実行ロック" check box and the "実行(&U)" button of a dialog whose action
// is not easily undone (a change of mode, a factory reset): the button starts
// disabled and can be pressed exactly while the box is ticked.
struct RunLock {
  QCheckBox* CK1 = nullptr;
  QAbstractButton* CmdUp = nullptr;
};

RunLock MakeRunLock(QWidget* parent);
