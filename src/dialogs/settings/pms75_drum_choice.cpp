/*
 * Lets the operator pick one of three directions for screen 7, stored as Screen7Direction 0 to 2
 * in the session's working copy of ctx.env. The constructor checks the stored option. 初期値 resets
 * both the copy and the boxes. 登録 writes the checked option and then commits.
 */
#include "dialogs/settings/pms75_drum_choice.h"

#include "dialogs/common/dialog_style.h"
#include "dialogs/common/register_question.h"
#include "dialogs/settings/option_frame.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QRadioButton>

PMS75::PMS75(ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("環境設定　抽選７　動作"), QSize(380, 190), parent),
      session_(ctx),
      ctx_(session_.ctx()) {
  QGroupBox* Frame9 =
      MakeOptionFrame(QStringLiteral("回転方向"),
                      std::array{QStringLiteral("交互(↑→↓←)"), QStringLiteral("ランダム"),
                                 QStringLiteral("手動　左(上下↑↓)　右(左右←→)")},
                      OPGX, this);
  Place(Frame9, 16, 12, 348, 100);
  CmdUsl = MakeButton(QStringLiteral("初期値(&K)"), this);
  Place(CmdUsl, 160, 136, 96, 33);
  CmdUpdate = MakeButton(QStringLiteral("登録(&U)"), this);
  Place(CmdUpdate, 268, 136, 96, 33);
  onClick(CmdUsl, [this] {
    // Writes the working copy at once; nothing reaches the file before 登録.
    ctx_.env.Screen7Direction = 0;
    OPGX[0]->setChecked(true);
  });
  onRegister(CmdUpdate, [this] { registerSettings(); });
  previewKeys();
  // A direction the file should not hold checks nothing.
  const int stored = ctx_.env.Screen7Direction;
  if (stored >= 0 && stored < 3) OPGX[stored]->setChecked(true);
}

void PMS75::registerSettings() {
  const bool saved = RegisterSettings(ctx_.prompter, [this] {
    // A negative option leaves the loaded direction in place.
    if (const int option = CheckedOption(OPGX); option >= 0)
      ctx_.env.Screen7Direction = static_cast<qint16>(option);
    return session_.commitEnvironment();
  });
  // The dialog stays open with its edits unless the register reports a save.
  if (saved) accept();
}
