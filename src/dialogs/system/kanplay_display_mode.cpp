#include "dialogs/system/kanplay_display_mode.h"

#include "dialogs/common/dialog_style.h"
#include "dialogs/common/run_lock.h"
#include "engine/data_files.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

KANPLAY::KANPLAY(ProgramContext& ctx, std::function<void()> modeChanged, QWidget* parent)
    : SettingsDialog(QStringLiteral("ディスプレイモード"), QSize(286, 224), parent),
      session_(ctx),
      ctx_(session_.ctx()),
      modeChanged_(std::move(modeChanged)) {
  buildControls();
  load();
  previewKeys();
}

void KANPLAY::buildControls() {
  const QString frameTip = QStringLiteral("動作モードを設定します。");
  Label1 = new QLabel(QStringLiteral("動作モードの設定"), this);
  Place(Label1, 16, 8, 254, 20);
  FRM1 = new QGroupBox(this);
  FRM1->setToolTip(frameTip);
  Place(FRM1, 16, 30, 254, 44);
  OP1 = new QRadioButton(QStringLiteral("抽選"), FRM1);
  OP1->setToolTip(QStringLiteral("抽選をします。"));
  Place(OP1, 16, 11, 90, 22);
  OP2 = new QRadioButton(QStringLiteral("ディスプレイ"), FRM1);
  OP2->setToolTip(QStringLiteral("抽選データを元に自動実行します。"));
  Place(OP2, 120, 11, 126, 22);

  Label2 = new QLabel(QStringLiteral("ディスプレイモード時のデータ登録"), this);
  Place(Label2, 16, 86, 254, 20);
  Frame1 = new QGroupBox(this);
  Frame1->setToolTip(frameTip);
  Place(Frame1, 16, 108, 254, 44);
  OP3 = new QRadioButton(QStringLiteral("する"), Frame1);
  OP3->setToolTip(QStringLiteral(
      "ディスプレイモード時にデータ登録します。（実際の抽選シュミレーションになります。）"));
  Place(OP3, 16, 11, 90, 22);
  OP4 = new QRadioButton(QStringLiteral("しない"), Frame1);
  OP4->setToolTip(QStringLiteral("抽選確率をもとにデモを実行します。"));
  Place(OP4, 120, 11, 126, 22);

  const RunLock lock = MakeRunLock(this);
  CK1 = lock.CK1;
  CmdUp = lock.CmdUp;
  Place(CK1, 16, 176, 120, 24);
  Place(CmdUp, 174, 168, 96, 40);
  onClick(CmdUp, [this] { run(); });
}

void KANPLAY::load() {
  LoadEnvironment(ctx_);
  (ctx_.env.DisplayMode == 0 ? OP1 : OP2)->setChecked(true);
  (ctx_.env.DisplayDemoOnly == -1 ? OP4 : OP3)->setChecked(true);
}

void KANPLAY::run() {
  const bool display = OP2->isChecked();
  const QString question = display ? QStringLiteral("ディスプレイモードにします。\nよろしいですか?")
                                   : QStringLiteral("抽選モードにします。\nよろしいですか?");
  // A refused switch changes nothing, not even whether display-mode draws
  // are stored: taken over quietly, a later save of the settings would let a
  // demonstration use up the real stock.
  if (!ctx_.prompter.askYesNo(question, MessageIcon::Information, QStringLiteral("確認"))) return;
  ctx_.env.DisplayMode = display ? -1 : 0;
  ctx_.env.DisplayDemoOnly = OP3->isChecked() ? 0 : -1;
  // The mode is said to be set only once it is stored; a failed save has
  // said why, and the dialog stays open for another try.
  if (!session_.commitEnvironment()) return;
  ctx_.prompter.message(display ? QStringLiteral("ディスプレイモードにしました。（自動実行モード）")
                                : QStringLiteral("抽選モードにしました。（メーマルモード）"),
                        MessageIcon::Information);
  if (modeChanged_) modeChanged_();
  accept();
}
