/*
 * Asks for the customisation password and counts answers in a PasswordTries that outlives the
 * dialog, read against the program's clock. check compares the typed text with the stored hash and
 * records a right or wrong answer. waitIfPaused disables the box and OK while a pause runs and
 * polls through a 100 ms timer until the pause ends.
 */
#include "dialogs/system/ctsset3_password_check.h"

#include "dialogs/system/customise_password.h"
#include "dialogs/system/password_box.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

CTSSET3::CTSSET3(ProgramContext& ctx, PasswordTries& tries, QWidget* parent)
    : SettingsDialog(QStringLiteral("システムパスワード"), QSize(219, 87), parent),
      ctx_(ctx),
      tries_(tries) {
  const PasswordRow password = AddPasswordRow(this, QStringLiteral("パスワード"), 10);
  Label1 = password.caption;
  TXT1 = password.box;
  const CancelOkButtons buttons = AddCancelOkButtons(this, 48);
  CmdCel = buttons.cancel;
  CmdOK = buttons.ok;

  onEnterDownUp(
      TXT1, [this] { return CmdOK; }, [] { return nullptr; });
  onClick(CmdCel, [this] { reject(); });
  onClick(CmdOK, [this] { check(); });

  // While a pause runs, the program's clock is asked a few times a second
  // when the next try may be made.
  pauseTimer_ = new QTimer(this);
  pauseTimer_->setInterval(100);
  connect(pauseTimer_, &QTimer::timeout, this, [this] { waitIfPaused(); });
  previewKeys();
  waitIfPaused();  // a pause begun before the dialog was closed still runs
}

void CTSSET3::check() {
  // OK clicked during a pause does nothing.
  if (tries_.waitLeft(ctx_.clock.milliseconds()) > 0) return;
  if (!StoredPasswordUsable(ctx_.env.CustomisePassword)) {
    // No answer can match: asking again would only lock the operator out.
    ctx_.prompter.message(
        QStringLiteral(
            "保存されているパスワードが壊れているため、"
            "どのパスワードを入力しても一致しません。\n"
            "（設定ファイル「KANKYOU.REC」の 317 行目がパスワードの形式ではありません）\n"
            "フォルダー: %1\n\n"
            "メニューの「設定初期化」で工場出荷時の設定に戻すと、パスワードは消えます"
            "（ほかの設定も初期値に戻ります）。\n"
            "「設定初期化」がメニューにないときは、プログラムを終了し、"
            "KANKYOU.REC を別の名前に変えてから起動し直すと、初期設定で始まります。")
            .arg(QDir::toNativeSeparators(ctx_.programFolder)),
        MessageIcon::Warning);
    // Closes without setting PasswordOk.
    reject();
    return;
  }
  if (PasswordMatches(ctx_.env.CustomisePassword, TXT1->text())) {
    tries_.right();
    ctx_.run.PasswordOk = -1;
    accept();
    return;
  }
  // The wrong answer is recorded first, so the wait read next covers any pause it began.
  tries_.wrong(ctx_.clock.milliseconds());
  const quint32 wait = tries_.waitLeft(ctx_.clock.milliseconds());
  QString text = QStringLiteral("ﾊﾟｽﾜｰﾄﾞが違います!");
  if (wait > 0)
    text += QStringLiteral("\n%1秒たってから、もう一度入力してください。").arg((wait + 999) / 1000);
  ctx_.prompter.message(text, MessageIcon::Warning);
  TXT1->clear();
  // Disables the box and OK at once when this answer began a pause.
  waitIfPaused();
  if (TXT1->isEnabled()) TXT1->setFocus(Qt::OtherFocusReason);
}

void CTSSET3::waitIfPaused() {
  const bool paused = tries_.waitLeft(ctx_.clock.milliseconds()) > 0;
  // A disabled OK means the last call was paused, so the box gets focus back when that pause ends.
  const bool wasPaused = !CmdOK->isEnabled();
  TXT1->setEnabled(!paused);
  CmdOK->setEnabled(!paused);
  if (paused) {
    // A running timer is left alone rather than restarted.
    if (!pauseTimer_->isActive()) pauseTimer_->start();
    return;
  }
  pauseTimer_->stop();
  if (wasPaused) TXT1->setFocus(Qt::OtherFocusReason);
}
