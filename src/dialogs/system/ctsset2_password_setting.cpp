#include "dialogs/system/ctsset2_password_setting.h"

#include "dialogs/common/storable_text.h"
#include "dialogs/system/customise_password.h"
#include "dialogs/system/password_box.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kShortestPassword = 4;

}  // namespace

CTSSET2::CTSSET2(ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("カスタマイズパスワードの設定"), QSize(219, 136), parent),
      ctx_(ctx) {
  const PasswordRow password = AddPasswordRow(this, QStringLiteral("パスワード"), 12);
  Label1 = password.caption;
  TXT1 = password.box;
  const PasswordRow confirmation = AddPasswordRow(this, QStringLiteral("確認"), 48);
  Label2 = confirmation.caption;
  TXT2 = confirmation.box;
  const CancelOkButtons buttons = AddCancelOkButtons(this, 96);
  CmdCel = buttons.cancel;
  CmdOK = buttons.ok;

  // Only the hash is stored, so there is nothing to show: empty boxes stand
  // for the password as it is.
  if (!ctx_.env.CustomisePassword.isEmpty()) {
    TXT1->setPlaceholderText(QStringLiteral("（今のまま）"));
    TXT2->setPlaceholderText(QStringLiteral("（今のまま）"));
  }

  onEnterDownUp(
      TXT1, [this] { return TXT2; }, [] { return nullptr; });
  onEnterDownUp(
      TXT2, [this] { return CmdOK; }, [this] { return TXT1; });
  onClick(CmdCel, [this] { reject(); });
  onClick(CmdOK, [this] { confirm(); });
  previewKeys();
}

void CTSSET2::confirm() {
  PasswordCancelled = 1;
  const QString typed = TXT1->text();
  if (typed.isEmpty() && TXT2->text().isEmpty() && !ctx_.env.CustomisePassword.isEmpty()) {
    // The stored password stays; a plain one is hashed when it is registered.
    PasswordCancelled = 0;
    accept();
    return;
  }
  if (typed.toUcs4().size() < kShortestPassword) {
    ctx_.prompter.message(QStringLiteral("4桁以上で設定してください!"), MessageIcon::Warning);
    TXT1->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (TXT2->text() != typed) {
    ctx_.prompter.message(QStringLiteral("確認ｺｰﾄﾞが一致しません！"), MessageIcon::Warning);
    TXT2->setFocus(Qt::OtherFocusReason);
    return;
  }
  // A password the settings file could not hold as text could not have been
  // typed back on another keyboard either.
  if (!AcceptStorableText(ctx_.prompter, typed)) {
    TXT1->setFocus(Qt::OtherFocusReason);
    return;
  }
  const QString hash = HashPassword(typed);
  if (hash.isEmpty()) {
    ctx_.prompter.message(QStringLiteral("データが不正です。"), MessageIcon::Warning);
    return;
  }
  ctx_.env.CustomisePassword = hash;
  PasswordCancelled = 0;
  accept();
}

void CTSSET2::reject() {
  PasswordCancelled = 2;
  SettingsDialog::reject();
}
