/*
 * Builds a dialog with two bars, each tied by a member pointer to one EnvironmentData field of the
 * session's working copy. The constructor shows the stored values. 初期値 shows each row's initial
 * value and then runs the putInitialExtras hook. 登録 copies the shown values into the fields and
 * commits.
 */
#include "dialogs/settings/pms_step_intervals.h"

#include "dialogs/common/dialog_style.h"
#include "dialogs/common/register_question.h"
#include "dialogs/common/scroll_value.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>

StepIntervalDialog::StepIntervalDialog(ProgramContext& ctx, const QString& caption,
                                       const std::array<StepIntervalRow, 2>& rows, QSize clientSize,
                                       QWidget* parent)
    : SettingsDialog(caption, clientSize, parent),
      session_(ctx),
      ctx_(session_.ctx()),
      rows_(rows) {
  const QString captions[2] = {QStringLiteral("表示間隔"), QStringLiteral("リーチ間隔")};
  for (int i = 0; i < 2; ++i) {
    // Rows sit 40 px apart: y is 20 for 表示間隔 and 60 for リーチ間隔.
    const int y = 20 + 40 * i;
    auto* caption = new QLabel(captions[i], this);
    Place(caption, 16, y, 96, 24);
    VS2[i] = new ScrollValue(this, kMinimum, kMaximum, 20, MaskedText(u"#0", 2));
    Place(VS2[i]->bar, 112, y + 2, 200, 20);
    LZ[i] = VS2[i]->label;
    LZ[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LZ[i]->setToolTip(QString::fromUtf8(rows_[i].toolTip));
    Place(LZ[i], 320, y, 40, 24);
    VS2[i]->show(ctx_.env.*rows_[i].field);
  }
  Label5 = new QLabel(QStringLiteral("表示間隔は１／１００秒単位です。(機種にかなり依存します。）"),
                      this);
  Place(Label5, 16, 104, 440, 20);

  CmdInitial = MakeButton(QStringLiteral("初期値(&K)"), this);
  // Buttons are placed from clientSize, 49 px above its bottom, so each subclass's size keeps them
  // in the lower corners.
  Place(CmdInitial, 16, clientSize.height() - 49, 100, 33);
  onClick(CmdInitial, [this] { putInitialValues(); });
  CmdUpdate = MakeButton(QStringLiteral("登録(&U)"), this);
  Place(CmdUpdate, clientSize.width() - 116, clientSize.height() - 49, 100, 33);
  onRegister(CmdUpdate, [this] { registerSettings(); });
  previewKeys();
}

void StepIntervalDialog::putInitialValues() {
  // Only the display changes; the fields wait for 登録.
  for (int i = 0; i < 2; ++i) VS2[i]->show(rows_[i].initial);
  putInitialExtras();
}

void StepIntervalDialog::registerSettings() {
  const bool saved = RegisterSettings(ctx_.prompter, [this] {
    for (int i = 0; i < 2; ++i) ctx_.env.*rows_[i].field = static_cast<qint16>(VS2[i]->shown());
    return session_.commitEnvironment();
  });
  // A failed register keeps the dialog open.
  if (saved) accept();
}
