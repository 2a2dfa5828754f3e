#include "dialogs/system/kansok_factory_settings.h"

#include "dialogs/common/dialog_style.h"
#include "dialogs/common/run_lock.h"
#include "engine/data_files.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>

KANSOK::KANSOK(ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("出荷時設定"), QSize(329, 119), parent),
      session_(ctx),
      ctx_(session_.ctx()) {
  Label1 = new QLabel(QStringLiteral("環境設定データと抽選データを出荷時に戻します。"), this);
  Place(Label1, 16, 16, 305, 20);
  const RunLock lock = MakeRunLock(this);
  CK1 = lock.CK1;
  CmdUp = lock.CmdUp;
  Place(CK1, 16, 68, 120, 24);
  Place(CmdUp, 216, 60, 96, 40);
  onClick(CmdUp, [this] { run(); });
  previewKeys();
}

void KANSOK::run() {
  if (!ctx_.prompter.askYesNo(
          QStringLiteral("次回の起動時に環境設定と抽選データを出荷時に戻します。\n"
                         "よろしいですか？"),
          MessageIcon::Information))
    return;
  ctx_.env.SetupPending = -1;
  ctx_.env.PictureRebuild = -1;
  // Told to restart only when the request is stored: otherwise the next
  // start would simply carry on with the old settings. The save has said
  // why it failed, and the program keeps running.
  if (!session_.commitEnvironment()) return;
  ctx_.prompter.message(QStringLiteral("ぽむりか４を再起動してください！"),
                        MessageIcon::Information, QStringLiteral("出荷時設定"));
  ctx_.prompter.endProgram();
  accept();
}
