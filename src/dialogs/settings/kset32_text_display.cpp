/*
 * Shows and edits the background colour, text colour and font that screens 3 to 7 use for text.
 * ShowScreenTextSample also serves the win flash dialog. The colour and font buttons write
 * straight into the edited copy of the env and repaint the sample. So registerSettings only has to
 * commit, and a cancelled dialog leaves the shared records untouched.
 */
#include "dialogs/settings/kset32_text_display.h"

#include "core/stored_colour.h"
#include "dialogs/common/dialog_style.h"
#include "dialogs/common/font_picker.h"
#include "dialogs/common/register_question.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPalette>

// The panel takes the background and the sample takes the text colour and font. env is not const
// because ApplyPreviewFont receives references to its font fields.
void ShowScreenTextSample(QLabel* panel, QLabel* sample, EnvironmentData& env, double pointSize) {
  PaintBox(panel, StoredColour(env.Screen37BackColor));
  // The sample is transparent: the text stands on the panel's background.
  QPalette palette = sample->palette();
  palette.setColor(QPalette::WindowText, StoredColour(env.Screen37ForeColor));
  sample->setPalette(palette);
  // With autofill on, the label would paint its own background over the panel's colour.
  sample->setAutoFillBackground(false);
  ApplyPreviewFont(sample, {env.Screen37FontName, env.Screen37FontBold, env.Screen37FontItalic},
                   pointSize);
}

namespace {

// Point size of this dialog's sample; the win flash preview uses 24 on its smaller panel.
constexpr double kSampleSize = 36;

// The three side buttons share x 372 and size 130 × 33 and differ only in y.
QAbstractButton* SideButton(const QString& caption, const QString& tip, int y, QWidget* parent) {
  QAbstractButton* button = MakeButton(caption, parent);
  button->setToolTip(tip);
  Place(button, 372, y, 130, 33);
  return button;
}

}  // namespace

KSET32::KSET32(ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("環境設定　抽選３、４、５、６、７－画面"), QSize(520, 290),
                     parent),
      session_(ctx),
      ctx_(session_.ctx()) {
  auto* Label1 = new QLabel(QStringLiteral("ﾃｷｽﾄ表示時の設定　抽選3～7共通"), this);
  Place(Label1, 16, 12, 340, 22);
  Picture1 = new QLabel(this);
  Picture1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Picture1->setToolTip(QStringLiteral("抽選画面のイメージです。"));
  Place(Picture1, 16, 40, 340, 180);
  // Label2 is a child of Picture1 and fills its contents rect, which already excludes the sunken
  // frame because Picture1 was placed first.
  Label2 = new QLabel(QStringLiteral("大当"), Picture1);
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setGeometry(Picture1->contentsRect());

  CmdCol1 =
      SideButton(QStringLiteral("背景色(&B)"), QStringLiteral("画面の背景色です。"), 40, this);
  CmdCol2 = SideButton(QStringLiteral("文字色(&T)"), QStringLiteral("表示文字色です。"), 84, this);
  CmdPce = SideButton(QStringLiteral("フォント(&P)"), QStringLiteral("表示文字のフォント指定。"),
                      128, this);
  CmdUpdate = MakeButton(QStringLiteral("登録(&U)"), this);
  Place(CmdUpdate, 402, 240, 100, 33);

  // Each button hands a reference to its own field, so the chosen colour lands in exactly that
  // field.
  onClick(CmdCol1, [this] { chooseColour(ctx_.env.Screen37BackColor); });
  onClick(CmdCol2, [this] { chooseColour(ctx_.env.Screen37ForeColor); });
  onClick(CmdPce, [this] { chooseFont(); });
  onRegister(CmdUpdate, [this] { registerSettings(); });
  previewKeys();
  // The first paint, before any choice.
  ShowScreenTextSample(Picture1, Label2, ctx_.env, kSampleSize);
}

void KSET32::chooseColour(qint32& field) {
  // Both colour buttons open on the preview's background colour.
  const std::optional<quint32> chosen =
      ctx_.prompter.chooseColour(static_cast<quint32>(ctx_.env.Screen37BackColor));
  // A cancelled colour dialog changes nothing.
  if (!chosen) return;
  // Only the low 24 bits are kept, e.g. 0xFF123456 is stored as 0x123456.
  field = static_cast<qint32>(*chosen & 0xFFFFFF);
  ShowScreenTextSample(Picture1, Label2, ctx_.env, kSampleSize);
}

void KSET32::chooseFont() {
  EnvironmentData& e = ctx_.env;
  // A false result, as from a cancelled font dialog, leaves the preview as it was.
  if (!ChooseStoredFont(ctx_.prompter,
                        {e.Screen37FontName, e.Screen37FontBold, e.Screen37FontItalic}))
    return;
  ShowScreenTextSample(Picture1, Label2, e, kSampleSize);
}

// When the save does not happen, the dialog stays open with its edits.
void KSET32::registerSettings() {
  // The colour and font buttons have already written their fields.
  if (RegisterSettings(ctx_.prompter, [this] { return session_.commitEnvironment(); })) accept();
}
