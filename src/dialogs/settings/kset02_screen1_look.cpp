/*
 * Builds the screen-1 look dialog, with one large preview on the left. On the right are the
 * background, text-colour and font buttons, a shown/hidden pair for the key hint and the register
 * button. Every control writes its choice into the edited environment at once and updates the
 * preview. Line1, a thin bar drawn inside the preview, takes the text colour and shows or hides
 * with the hint setting. The constructor builds the controls, then calls previewKeys and load to
 * paint from the edited fields; registering only commits them.
 */
#include "dialogs/settings/kset02_screen1_look.h"

#include "core/stored_colour.h"
#include "dialogs/common/colour_swatch.h"
#include "dialogs/common/dialog_style.h"
#include "dialogs/common/font_picker.h"
#include "dialogs/common/option_pair.h"
#include "dialogs/common/register_question.h"
#include "dialogs/common/screen_preview.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>

namespace {

// The preview's size; the key-hint mark is placed from its lower right corner.
constexpr int kPreviewWidth = 320;
constexpr int kPreviewHeight = 240;

}  // namespace

KSET02::KSET02(ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("環境設定　抽選１－画面"), QSize(528, 272), parent),
      session_(ctx),
      ctx_(session_.ctx()) {
  buildControls();
  previewKeys();
  load();
}

void KSET02::buildControls() {
  Picture1 = new ScreenPreview(QStringLiteral("大当"), 36, this);
  Picture1->setToolTip(QStringLiteral("抽選画面のイメージです。"));
  Place(Picture1, 16, 16, kPreviewWidth, kPreviewHeight);
  Label2 = Picture1->sample;
  // The key hint sits at the lower right of the screen; a thick line stands
  // for it here.
  Line1 = new QWidget(Picture1);
  // The mark lies over the preview, so it lets mouse events pass through to it.
  Line1->setAttribute(Qt::WA_TransparentForMouseEvents);
  // With a 320 × 240 preview, the mark sits at x 208, y 220, is 96 wide and 5 high, and ends 16
  // pixels short of the right edge.
  Place(Line1, kPreviewWidth - 112, kPreviewHeight - 20, 96, 5);

  struct Button {
    QAbstractButton** button;
    const char* caption;
    const char* toolTip;
  };
  // Pointers to the member fields let one loop create, hint and place the three buttons, stacked
  // 42 pixels apart at y 16, 58 and 100.
  const Button buttons[3] = {
      {&CmdCol1, "背景色(&B)", "画面の背景色です。"},
      {&CmdCol2, "文字色(&T)", "表示文字色です。"},
      {&CmdPce, "フォント(&P)", "表示文字のフォント指定。"},
  };
  for (int i = 0; i < 3; ++i) {
    *buttons[i].button = MakeButton(QString::fromUtf8(buttons[i].caption), this);
    (*buttons[i].button)->setToolTip(QString::fromUtf8(buttons[i].toolTip));
    Place(*buttons[i].button, 352, 16 + 42 * i, 160, 33);
  }
  // Both colour dialogs start from the background: the text colour is picked
  // against it.
  onClick(CmdCol1, [this] {
    if (const auto chosen = ChooseStoredColour(ctx_.prompter, Picture1->back())) {
      ctx_.env.Screen1BackColor = *chosen;
      Picture1->setBack(*chosen);
    }
  });
  onClick(CmdCol2, [this] {
    if (const auto chosen = ChooseStoredColour(ctx_.prompter, Picture1->back())) {
      ctx_.env.Screen1ForeColor = *chosen;
      // showFore recolours both the preview's names and the key-hint mark.
      showFore(*chosen);
    }
  });
  onClick(CmdPce, [this] {
    EnvironmentData& e = ctx_.env;
    if (ChooseStoredFont(ctx_.prompter,
                         {e.Screen1FontName, e.Screen1FontBold, e.Screen1FontItalic}))
      showFont();
  });

  Frame1 = new OptionPair(QStringLiteral("キー説明"), QStringLiteral("表示"),
                          QStringLiteral("非表示"), this);
  Frame1->setToolTip(QStringLiteral("右下に補助的な説明を表示するか否か。"));
  Place(Frame1, 352, 144, 160, 72);
  Option2 = Frame1->whenTrue;
  Option1 = Frame1->whenFalse;
  // Only the 表示 button is connected, and the stored flag uses -1 for shown and 0 for hidden.
  connect(Option2, &QRadioButton::toggled, this, [this](bool shown) {
    ctx_.env.Screen1KeyHint = shown ? -1 : 0;
    Line1->setVisible(shown);
  });

  CmdUpdate = MakeButton(QStringLiteral("登録(&U)"), this);
  Place(CmdUpdate, 412, 223, 100, 33);
  onRegister(CmdUpdate, [this] { registerSettings(); });
}

void KSET02::load() {
  const EnvironmentData& e = ctx_.env;
  Picture1->setBack(e.Screen1BackColor);
  showFore(e.Screen1ForeColor);
  // Line1's visibility is set directly from the field, shown only for -1, so it matches the field
  // whether or not setFlag fires the toggled handler.
  Frame1->setFlag(e.Screen1KeyHint);
  Line1->setVisible(e.Screen1KeyHint == -1);
  showFont();
}

// StoredColour turns the stored qint32 into the colour the mark is painted with.
void KSET02::showFore(qint32 colour) {
  Picture1->setFore(colour);
  PaintBox(Line1, StoredColour(colour));
}

void KSET02::showFont() {
  EnvironmentData& e = ctx_.env;
  Picture1->showFont({e.Screen1FontName, e.Screen1FontBold, e.Screen1FontItalic});
}

void KSET02::registerSettings() {
  // Every control has already written its field.
  if (RegisterSettings(ctx_.prompter, [this] { return session_.commitEnvironment(); })) accept();
}
