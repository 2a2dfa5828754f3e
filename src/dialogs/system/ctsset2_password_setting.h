#pragma once

#include "dialogs/common/settings_dialog.h"

#include <QtGlobal>

struct ProgramContext;
class QAbstractButton;
class QLabel;
class QLineEdit;

// "カスタマイズパスワードの設定": the password typed twice. OK keeps it, hashed,
// in ctx.env.CustomisePassword (the customisation dialog's working copy, which
// that dialog saves). While a password is stored both boxes start empty, and
// OK with both still empty keeps the stored one.
class CTSSET2 : public SettingsDialog {
  Q_OBJECT

 public:
  explicit CTSSET2(ProgramContext& ctx, QWidget* parent = nullptr);

  // How the dialog ended: 0 a password was set (or the stored one kept),
  // 1 the last OK was refused, 2 cancelled. The close box counts as キャンセル.
  qint16 PasswordCancelled = 2;

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* TXT1 = nullptr;
  QLineEdit* TXT2 = nullptr;
  QAbstractButton* CmdCel = nullptr;
  QAbstractButton* CmdOK = nullptr;

  void reject() override;

 private:
  void confirm();

  ProgramContext& ctx_;
};
