/*
 * Edits only the interval at which screens 4 to 7 flash a win. The preview is the screen text
 * sample with the first picture of screen 3 laid over it, and TMR1 shows and hides that picture.
 * The bar holds hundredths, and the timer runs at ten times that in milliseconds. done stops any
 * running test, however the dialog closes, before the base closes it.
 */
#include "dialogs/settings/kset35_win_flash.h"

#include "core/picture_files.h"
#include "dialogs/common/dialog_style.h"
#include "dialogs/common/register_question.h"
#include "dialogs/common/scroll_value.h"
#include "dialogs/settings/kset32_text_display.h"
#include "engine/program_context.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>

namespace {

// 10 hundredths, a 100 ms timer step.
constexpr int kFactoryInterval = 10;
// Kept in one place so stopTest can restore the caption after "STOP".
const QString kTestCaption = QStringLiteral("テスト(&Q)");

}  // namespace

KSET35::KSET35(ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("環境設定　抽選４、５、６、７－点滅"), QSize(460, 290), parent),
      session_(ctx),
      ctx_(session_.ctx()) {
  buildPreview();

  auto* Label9 = new QLabel(QStringLiteral("間隔"), this);
  Place(Label9, 16, 196, 40, 24);
  VS1 = new ScrollValue(this, 5, 100, 10, HundredthsText);
  ShowHundredthsUnit(*VS1);
  // The bar and its value label are placed separately; LBT is the same label as VS1->label.
  Place(VS1->bar, 60, 198, 220, 20);
  LBT = VS1->label;
  Place(LBT, 288, 194, 156, 26);

  TMR1 = new QTimer(this);
  // Each tick flips the picture, so one full picture-and-text cycle takes two intervals.
  connect(TMR1, &QTimer::timeout, this, [this] { PIC2->setVisible(!PIC2->isVisible()); });
  // Moving the bar also retimes a running test, e.g. 25 gives 250 ms.
  VS1->onMoved([this](int value) { TMR1->setInterval(value * 10); });

  CmdTst = MakeButton(kTestCaption, this);
  CmdTst->setToolTip(QStringLiteral("表示状態のテストです。"));
  Place(CmdTst, 288, 40, 120, 33);
  CmdUsl = MakeButton(QStringLiteral("初期値(&K)"), this);
  Place(CmdUsl, 16, 240, 110, 33);
  CmdUpdate = MakeButton(QStringLiteral("登録(&U)"), this);
  Place(CmdUpdate, 334, 240, 110, 33);
  onClick(CmdTst, [this] { toggleTest(); });
  // Writes the factory value into the edited env and the bar, though 登録 stores the bar's value in
  // any case.
  onClick(CmdUsl, [this] {
    ctx_.env.Screen47FlashInterval = kFactoryInterval;
    VS1->bar->setValue(kFactoryInterval);
  });
  onRegister(CmdUpdate, [this] { registerSettings(); });
  previewKeys();

  // An interval the bar cannot show leaves the bar where it stands, and that
  // is what 登録 stores.
  const int stored = ctx_.env.Screen47FlashInterval;
  const bool inRange = stored >= VS1->bar->minimum() && stored <= VS1->bar->maximum();
  VS1->show(inRange ? stored : VS1->bar->value());
  // The timer interval matches the shown value before any test starts.
  TMR1->setInterval(VS1->shown() * 10);
}

void KSET35::buildPreview() {
  auto* Label6 = new QLabel(QStringLiteral("ﾌﾗｯｼｭ"), this);
  Place(Label6, 16, 12, 120, 22);
  PCT = new QLabel(this);
  PCT->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Place(PCT, 16, 40, 256, 144);
  LB = new QLabel(QStringLiteral("大当"), PCT);
  LB->setAlignment(Qt::AlignCenter);
  LB->setGeometry(PCT->contentsRect());
  // A smaller point size than the text dialog's 36 suits the 256 × 144 panel.
  ShowScreenTextSample(PCT, LB, ctx_.env, 24);
  // The flash alternates the kind's picture and its name: the picture lies
  // over the text, the same size, and the test shows and hides it.
  PIC2 = new QLabel(this);
  // PIC2 is a sibling created after PCT, so it is drawn above the text at the same place and size.
  PIC2->setGeometry(PCT->geometry());
  PIC2->setScaledContents(true);
  // Without a loadable picture PIC2 stays empty, and hiding it changes nothing visible.
  const QImage picture = LoadPicture(ctx_.env.Screen3Picture[0], PIC2->size());
  if (!picture.isNull()) PIC2->setPixmap(QPixmap::fromImage(picture));
}

// The timer is the test's only state: active means running.
bool KSET35::testRunning() const { return TMR1->isActive(); }

void KSET35::toggleTest() {
  if (testRunning()) {
    stopTest();
    return;
  }
  CmdTst->setText(QStringLiteral("STOP"));
  // Started from the bar itself, e.g. 5 gives 50 ms.
  TMR1->start(VS1->bar->value() * 10);
}

void KSET35::stopTest() {
  TMR1->stop();
  CmdTst->setText(kTestCaption);
  // Stopping always leaves the picture visible, whichever phase the flash was in.
  PIC2->setVisible(true);
}

// accept and reject both end in done, so every way of closing stops the timer.
void KSET35::done(int result) {
  stopTest();
  SettingsDialog::done(result);
}

void KSET35::registerSettings() {
  const bool saved = RegisterSettings(ctx_.prompter, [this] {
    // The bar's value is written inside the callback, so it reaches the env only as part of a
    // registration.
    ctx_.env.Screen47FlashInterval = static_cast<qint16>(VS1->bar->value());
    return session_.commitEnvironment();
  });
  if (saved) accept();
}
