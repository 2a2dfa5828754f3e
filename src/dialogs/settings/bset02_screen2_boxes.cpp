/*
 * Builds the screen-2 box dialog as three side-by-side columns, one per box state. Each column has
 * a preview, a background-colour button, a text-colour button and a font button. Each button
 * writes its choice straight into the edited environment and repaints that column's preview, so
 * the previews follow the edited copy. The constructor builds the columns and the register button,
 * then calls previewKeys and load, which paints the previews from the edited fields. Registering
 * commits what the buttons have already written.
 */
#include "dialogs/settings/bset02_screen2_boxes.h"

#include "dialogs/common/colour_swatch.h"
#include "dialogs/common/dialog_style.h"
#include "dialogs/common/font_picker.h"
#include "dialogs/common/register_question.h"
#include "dialogs/common/screen_preview.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

// The caption over a column and the sample name its preview shows.
struct BoxState {
  const char* caption;
  const char* sample;
};

// In the order of the Screen2 fields: shown, selected, stopped.
constexpr BoxState kStateColumns[BSET02::kStates] = {
    {"表示", "大当"},
    {"選択", "はずれ"},
    {"停止", "１等"},
};

// Each column is kColumnWidth wide and starts kBoxColumnPitch to the right of the one before,
// leaving a 16-pixel gap, so columns start at x = 16, 192 and 368.
constexpr int kColumnWidth = 160;
constexpr int kBoxColumnPitch = 176;

}  // namespace

// ctx_ is bound to session_'s context, which works because session_ is declared first and so is
// constructed first; every control then edits the records session_ holds.
BSET02::BSET02(ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("環境設定　抽選２－画面"), QSize(544, 320), parent),
      session_(ctx),
      ctx_(session_.ctx()) {
  for (int k = 0; k < kStates; ++k) buildColumn(k);
  CmdUpdate = MakeButton(QStringLiteral("登録(&U)"), this);
  Place(CmdUpdate, 428, 272, 100, 33);
  onRegister(CmdUpdate, [this] { registerSettings(); });
  // load runs last, once every column exists, so every preview is painted from the edited fields.
  previewKeys();
  load();
}

void BSET02::buildColumn(int k) {
  const int x = 16 + kBoxColumnPitch * k;
  Label[k] = new QLabel(QString::fromUtf8(kStateColumns[k].caption), this);
  Label[k]->setAlignment(Qt::AlignCenter);
  Place(Label[k], x, 8, kColumnWidth, 20);
  PIC1[k] = new ScreenPreview(QString::fromUtf8(kStateColumns[k].sample), 20, this);
  PIC1[k]->setToolTip(QStringLiteral("抽選画面のイメージです。"));
  Place(PIC1[k], x, 32, kColumnWidth, 96);
  // LB1 aliases the preview's own sample label rather than adding a widget.
  LB1[k] = PIC1[k]->sample;

  CmdCol1[k] = MakeButton(QStringLiteral("背景色(&B)"), this);
  // CmdCol2 holds only two entries, so the shown and selected columns store their text-colour
  // button there and the stopped column stores its button in Command6. The same handler below
  // serves all three.
  QAbstractButton* textColour = MakeButton(QStringLiteral("文字色(&T)"), this);
  (k < 2 ? CmdCol2[k] : Command6) = textColour;
  CmdPce[k] = MakeButton(QStringLiteral("フォント(&P)"), this);
  Place(CmdCol1[k], x, 140, kColumnWidth, 33);
  Place(textColour, x, 180, kColumnWidth, 33);
  Place(CmdPce[k], x, 220, kColumnWidth, 33);

  onClick(CmdCol1[k], [this, k] {
    // When no colour comes back, neither the field nor the preview changes.
    if (const auto chosen = ChooseStoredColour(ctx_.prompter, PIC1[k]->back())) {
      ctx_.env.Screen2BackColor[k] = *chosen;
      PIC1[k]->setBack(*chosen);
    }
  });
  // The stopped column's text colour is set like the other two, so that every
  // colour screen 2 uses can be chosen here. The dialog starts from the box's
  // background: the text colour is picked against it.
  onClick(textColour, [this, k] {
    if (const auto chosen = ChooseStoredColour(ctx_.prompter, PIC1[k]->back())) {
      ctx_.env.Screen2ForeColor[k] = *chosen;
      PIC1[k]->setFore(*chosen);
    }
  });
  onClick(CmdPce[k], [this, k] {
    EnvironmentData& e = ctx_.env;
    // The three font fields of this state go in together; only when ChooseStoredFont returns true
    // does showFonts repaint every column from them.
    if (ChooseStoredFont(ctx_.prompter,
                         {e.Screen2FontName[k], e.Screen2FontBold[k], e.Screen2FontItalic[k]}))
      showFonts();
  });
}

void BSET02::load() {
  for (int k = 0; k < kStates; ++k) {
    PIC1[k]->setBack(ctx_.env.Screen2BackColor[k]);
    PIC1[k]->setFore(ctx_.env.Screen2ForeColor[k]);
  }
  showFonts();
}

void BSET02::showFonts() {
  EnvironmentData& e = ctx_.env;
  for (int k = 0; k < kStates; ++k)
    PIC1[k]->showFont({e.Screen2FontName[k], e.Screen2FontBold[k], e.Screen2FontItalic[k]});
}

// accept closes the dialog only when RegisterSettings returns true, so a failed commit leaves it
// open.
void BSET02::registerSettings() {
  // Every control has already written its field.
  if (RegisterSettings(ctx_.prompter, [this] { return session_.commitEnvironment(); })) accept();
}
