/*
 * Adds to the screen 4 interval dialog a picture-or-text option for a stopped draw, which writes
 * the edited env as it changes.
 */
#include "dialogs/settings/pms45_screen4_steps.h"

#include "dialogs/common/dialog_style.h"
#include "dialogs/common/option_pair.h"
#include "engine/program_context.h"

#include <QBoxLayout>
#include <QRadioButton>

PMS45::PMS45(ProgramContext& ctx, QWidget* parent)
    : StepIntervalDialog(
          ctx, QStringLiteral("環境設定　抽選４　動作"),
          {{{&EnvironmentData::Screen4SpinInterval, "画面の表示間隔です。", 20},
            {&EnvironmentData::Screen4ReachInterval, "リーチ時の画面の表示間隔です。", 20}}},
          QSize(472, 184), parent) {
  Frame1 = new OptionPair(QStringLiteral("当たり表示"), QStringLiteral("ﾃｷｽﾄ"),
                          QStringLiteral("画像"), this);
  // whenTrue is the text button, because a true flag means text.
  OP2 = Frame1->whenTrue;
  OP1 = Frame1->whenFalse;
  // The picture, the usual choice, comes first.
  if (auto* layout = qobject_cast<QBoxLayout*>(Frame1->layout())) layout->insertWidget(0, OP1);
  OP1->setToolTip(QStringLiteral("停止時は画像で静止します。"));
  OP2->setToolTip(QStringLiteral("停止時はテキストで静止します。"));
  Place(Frame1, 376, 16, 88, 72);
  // The stored value picks the button; toggling OP2 later writes -1 for text and 0 for picture.
  Frame1->setFlag(ctx_.env.Screen4ShowText);
  connect(OP2, &QRadioButton::toggled, this,
          [this](bool text) { ctx_.env.Screen4ShowText = text ? -1 : 0; });
  previewKeys();
}

// The env is written directly because setChecked emits no toggle when OP1 is already checked.
void PMS45::putInitialExtras() {
  OP1->setChecked(true);
  ctx_.env.Screen4ShowText = 0;
}
