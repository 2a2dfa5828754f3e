#pragma once

#include "dialogs/common/settings_dialog.h"

struct ProgramContext;
class PasswordTries;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QTimer;

// "システムパスワード": asks for the customisation password before the
// customisation dialog opens. A right answer sets ctx.run.PasswordOk to -1 and
// closes; a wrong one says so and stays open; after every third wrong answer
// in a row the box and OK wait a few seconds (the window keeps working).
class CTSSET3 : public SettingsDialog {
  Q_OBJECT

 public:
  CTSSET3(ProgramContext& ctx, PasswordTries& tries, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QLineEdit* TXT1 = nullptr;
  QAbstractButton* CmdCel = nullptr;
  QAbstractButton* CmdOK = nullptr;

 private:
  void check();
  void waitIfPaused();

  ProgramContext& ctx_;
  PasswordTries& tries_;
  QTimer* pauseTimer_ = nullptr;
};
