// The settings dialogs as the operator uses them before an event: behaviour,
// look and sounds changed and registered, then drawing screen 1 opened.
#include "core/stored_colour.h"
#include "dialogs/common/screen_preview.h"
#include "dialogs/common/scroll_value.h"
#include "dialogs/settings/kset02_screen1_look.h"
#include "dialogs/settings/kset03_sounds.h"
#include "dialogs/settings/kset04_behaviour.h"
#include "screens/pomu_m1_text_reel.h"
#include "support/fake_platform.h"
#include "ui/dialogs/dialog_driver.h"
#include "ui/screens/screen_fixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>

using namespace dialog_driver;

namespace {

// Colours are written as 0x00BBGGRR, so kRed has its low byte set.
const qint32 kPaleBlue = 0xFFC080;
const qint32 kRed = 0x0000FF;
const QString kStartSound = QStringLiteral("/音/開始の合図.wav");

// Takes the button itself, because the three dialogs name their register buttons differently
// (CmdUpdate, CmdUpd).
void Register(QAbstractButton* button, ScriptedPrompter& prompter) {
  prompter.yesNoAnswers = {true};
  QTest::mouseClick(button, Qt::LeftButton);
}

}  // namespace

class Screen1SettingsEndToEndTest : public QObject {
  Q_OBJECT

 private slots:
  void registeredSettingsReachTheNextScreen();
  void screenIgnoresAChangeClosedWithoutRegister();
};

void Screen1SettingsEndToEndTest::registeredSettingsReachTheNextScreen() {
  ScreenFixture<POMU_M1> f;  // spins for 2 s, factory look
  ProgramContext& ctx = f.t.ctx;
  ScriptedPrompter& prompter = f.t.prompter;
  {
    KSET04 behaviour(ctx);
    QVERIFY(ShowActive(behaviour));
    // Setting this bar to 4 makes the spin last about 4 s, which the timing checks at the end
    // bracket at 3.9 s and 4.2 s.
    behaviour.VS1[0]->bar->setValue(4);
    Register(behaviour.CmdUpdate, prompter);
    QVERIFY(!behaviour.isVisible());
  }
  {
    KSET02 look(ctx);
    QVERIFY(ShowActive(look));
    // The two colour answers are used in order: the first by CmdCol1 for the background and the
    // second by CmdCol2 for the name text, as the screen checks below confirm.
    prompter.colourAnswers = {kPaleBlue, kRed};
    prompter.fontAnswers = {FontChoice{QStringLiteral("ＭＳ 明朝"), 9.0, false, true}};
    QTest::mouseClick(look.CmdCol1, Qt::LeftButton);
    QTest::mouseClick(look.CmdCol2, Qt::LeftButton);
    QTest::mouseClick(look.CmdPce, Qt::LeftButton);
    look.Option1->click();  // no key hint
    Register(look.CmdUpdate, prompter);
    QVERIFY(!look.isVisible());
  }
  {
    FakeProgramStarter starter;
    // A recording player replaces real audio, and the fake starter stands in for launching
    // programs.
    KSET03 sounds(ctx, starter, std::make_unique<RecordingSoundPlayer>());
    QVERIFY(ShowActive(sounds));
    prompter.fileAnswers = {kStartSound};
    // The sound chooser for entry 0 is answered with the start sound. The screen opens and plays
    // that file when drawing starts.
    QTest::mouseClick(sounds.CmdSer[0], Qt::LeftButton);
    Register(sounds.CmdUpd, prompter);
    QVERIFY(!sounds.isVisible());
  }
  // Each of the three dialogs asked for confirmation exactly once.
  QCOMPARE(prompter.texts().count(QStringLiteral("設定を登録しますか？")), 3);

  // load reads the settings now held in the context, which includes everything registered above.
  QVERIFY(f.screen->load());
  QCOMPARE(BackgroundOf(f.screen.get()), StoredColour(kPaleBlue));
  for (int i = 0; i < 6; ++i) {
    const QLabel* name = f.screen->LB[i];
    QCOMPARE(name->palette().color(QPalette::WindowText), StoredColour(kRed));
    QCOMPARE(name->font().family(), QStringLiteral("ＭＳ 明朝"));
    QVERIFY(name->font().italic());
    QVERIFY(!name->font().bold());
  }
  // Label2 is hidden because Option1 turned off the key hint.
  QVERIFY(f.screen->Label2->isHidden());

  // A click starts one drawing, which opens and then plays the chosen start sound.
  f.click(QPoint(5, 5));
  QCOMPARE(f.draws, 1);
  QCOMPARE(f.sound->log.mid(0, 2), (QStringList{"open " + kStartSound, "play"}));
  f.driver->run(3900);
  QCOMPARE(f.phase(), CyclePhase::Spin);  // the factory 2 s would have ended it
  f.driver->run(300);
  QVERIFY(f.phase() != CyclePhase::Spin);
}

void Screen1SettingsEndToEndTest::screenIgnoresAChangeClosedWithoutRegister() {
  ScreenFixture<POMU_M1> f;
  // The background from before the dialog opened; the screen must still use it afterwards.
  const qint32 saved = f.t.ctx.env.Screen1BackColor;
  {
    KSET02 look(f.t.ctx);
    QVERIFY(ShowActive(look));
    f.t.prompter.colourAnswers = {kPaleBlue};
    QTest::mouseClick(look.CmdCol1, Qt::LeftButton);
    // The dialog's own preview changes at once, while the context does not.
    QCOMPARE(BackgroundOf(look.Picture1), StoredColour(kPaleBlue));
    look.close();  // the close box
  }
  QVERIFY(f.screen->load());
  QCOMPARE(BackgroundOf(f.screen.get()), StoredColour(saved));
}

QTEST_MAIN(Screen1SettingsEndToEndTest)
#include "screen1_settings_end_to_end_test.moc"
