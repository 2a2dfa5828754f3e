/*
 * Tests for the KSET05 dialog, which sets screen 1's flash colours and intervals. It holds nine
 * colour pairs, BC1 for the background and SC1 for the foreground, split into three groups of
 * three. It also has three test runs, one per group, each with an interval bar, its own timer TMR
 * and a preview PCT. The spin and reach tests also start the shared timer Tmr5, which cycles the
 * sample text of both their previews. A defaults button resets only the controls; register asks
 * Yes or No, then saves and closes.
 */
#include "dialogs/settings/kset05_screen1_flash.h"
#include "dialogs/common/flash_preview.h"
#include "dialogs/common/scroll_value.h"
#include "engine/data_files.h"
#include "support/factory_program.h"
#include "ui/dialogs/dialog_driver.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

using namespace dialog_driver;

namespace {

// Emits the timer's timeout signal directly, so its handler runs at once without waiting for the
// interval.
void Tick(QTimer& timer) { QMetaObject::invokeMethod(&timer, "timeout"); }

void Register(KSET05& dialog, TestProgram& program, bool yes = true) {
  program.prompter.yesNoAnswers = {yes};
  QTest::mouseClick(dialog.CmdUpdate, Qt::LeftButton);
}

// The background and foreground colours that preview g is showing.
std::pair<qint32, qint32> Shown(const KSET05& dialog, int g) {
  return {dialog.PCT[g]->back(), dialog.PCT[g]->fore()};
}

// The values of colour pair i; group g uses pairs 3g to 3g+2.
std::pair<qint32, qint32> Pair(const KSET05& dialog, int i) {
  return {dialog.BC1[i]->value(), dialog.SC1[i]->value()};
}

}  // namespace

class Screen1FlashSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void loadShowsTheStoredFlash();
  void stoppingOneTestEndsTheTextOfBoth();
  void defaultsGiveTheFasterWinFlash();
  void registerStoresEveryControl();
  void closingWithoutRegisterChangesNothing();
};

void Screen1FlashSettingsTest::loadShowsTheStoredFlash() {
  auto program = FactorySettingsProgram();
  program->ctx.env.Screen1FlashBack[3] = 0x112233;
  program->ctx.env.Screen1FlashFore[3] = 0x445566;
  program->ctx.env.Screen1ReachFlashInterval = 37;
  // The win interval is out of the bar's range, so its bar shows 1.
  program->ctx.env.Screen1WinFlashInterval = 150;  // beyond the bar: it stays at 1
  KSET05 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));

  const int bars[3] = {20, 37, 1};
  const char* labels[3] = {"( 20/100 秒)", "( 37/100 秒)", "( 1/100 秒)"};
  for (int g = 0; g < 3; ++g) {
    QCOMPARE(dialog.tests[g]->intervalValue(), bars[g]);
    QCOMPARE(dialog.tests[g]->interval->label->text(), QString::fromUtf8(labels[g]));
    // Before any test runs, each preview shows its group's first pair.
    QCOMPARE(Shown(dialog, g), Pair(dialog, 3 * g));  // each group's first pair
    QVERIFY(!dialog.tests[g]->running());
  }
  QCOMPARE(Pair(dialog, 3), std::make_pair(qint32(0x112233), qint32(0x445566)));
  QCOMPARE(Pair(dialog, 5), std::make_pair(qint32(16512), qint32(16777088)));
  QCOMPARE(dialog.tests[1]->button->text(), QStringLiteral("テスト(&W)"));
  QCOMPARE(dialog.PCT[2]->sample->text(), QStringLiteral("大当"));
}

void Screen1FlashSettingsTest::stoppingOneTestEndsTheTextOfBoth() {
  auto program = FactorySettingsProgram();  // spin interval 10, reach interval 20
  KSET05 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QTest::mouseClick(dialog.tests[2]->button, Qt::LeftButton);
  // Starting the win test does not start the shared text timer.
  QVERIFY(!dialog.Tmr5.isActive());  // the win flash has no spinning text

  QTest::mouseClick(dialog.tests[0]->button, Qt::LeftButton);
  QVERIFY(dialog.Tmr5.isActive());
  QCOMPARE(dialog.Tmr5.interval(), 100);
  QTest::mouseClick(dialog.tests[1]->button, Qt::LeftButton);
  QCOMPARE(dialog.Tmr5.interval(), 200);  // the reach test sets the pace it starts

  // Each tick moves the shared text on one step and wraps back after the fifth, for both the spin
  // and reach previews at once.
  for (const char* text : {"１等", "２等", "３等", "スカ", "大当", "１等"}) {
    Tick(dialog.Tmr5);
    QCOMPARE(dialog.PCT[0]->sample->text(), QString::fromUtf8(text));
    QCOMPARE(dialog.PCT[1]->sample->text(), QString::fromUtf8(text));
  }
  QCOMPARE(dialog.PCT[2]->sample->text(), QStringLiteral("大当"));

  // Stopping the spin test resets its button text and stops the shared text timer, even though the
  // reach test is still running.
  QTest::mouseClick(dialog.tests[0]->button, Qt::LeftButton);
  QCOMPARE(dialog.tests[0]->button->text(), QStringLiteral("テスト(&Q)"));
  QVERIFY(!dialog.Tmr5.isActive());
  // The reach test goes on flashing its colours, with its text standing still.
  QVERIFY(dialog.tests[1]->running());
  // One tick of the reach test's own timer moves its preview to pair 4, the second pair of its
  // group.
  Tick(dialog.tests[1]->TMR);
  QCOMPARE(Shown(dialog, 1), Pair(dialog, 4));
  QCOMPARE(dialog.PCT[1]->sample->text(), QStringLiteral("１等"));
  QVERIFY(dialog.tests[2]->running());
}

void Screen1FlashSettingsTest::defaultsGiveTheFasterWinFlash() {
  auto program = FactorySettingsProgram();
  // The colours are zeroed and the spin interval changed so that the defaults below visibly differ
  // from the loaded values.
  program->ctx.env.Screen1FlashBack.fill(0);
  program->ctx.env.Screen1FlashFore.fill(0);
  program->ctx.env.Screen1SpinFlashInterval = 50;
  const EnvironmentData before = program->ctx.env;
  KSET05 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  dialog.tests[2]->interval->bar->setValue(60);

  QTest::mouseClick(dialog.CmdUsl, Qt::LeftButton);
  // The colours are those of a fresh settings file; the win flash is 3, not its 5.
  EnvironmentData factory;
  // Factory values are computed on their own, to compare the dialog's defaults against them.
  ApplyEnvironmentFactoryValues(factory, program->ctx.programFolder);
  QCOMPARE(factory.Screen1WinFlashInterval, 5);
  for (int i = 0; i < 9; ++i)
    QCOMPARE(Pair(dialog, i),
             std::make_pair(factory.Screen1FlashBack[i], factory.Screen1FlashFore[i]));
  QCOMPARE(dialog.tests[0]->intervalValue(), 20);
  QCOMPARE(dialog.tests[1]->intervalValue(), 10);
  QCOMPARE(dialog.tests[2]->intervalValue(), 3);
  QCOMPARE(dialog.tests[2]->interval->label->text(), QStringLiteral("( 3/100 秒)"));
  // The timer runs in milliseconds, ten per bar unit: a value of 3 gives 30.
  QCOMPARE(dialog.tests[2]->TMR.interval(), 30);
  for (int g = 0; g < 3; ++g) QCOMPARE(Shown(dialog, g), Pair(dialog, 3 * g));
  // Only the controls changed.
  QCOMPARE(dialog.edited().env, before);
  QCOMPARE(program->ctx.env, before);

  Register(dialog, *program);
  QCOMPARE(SavedEnvironment(*program).Screen1WinFlashInterval, 3);
}

void Screen1FlashSettingsTest::registerStoresEveryControl() {
  auto program = FactorySettingsProgram();
  KSET05 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // Answers are consumed in double-click order: BC1[8] takes the first and SC1[0] the second.
  program->prompter.colourAnswers = {0x010203u, 0x040506u};
  QTest::mouseDClick(dialog.BC1[8], Qt::LeftButton);
  QTest::mouseDClick(dialog.SC1[0], Qt::LeftButton);
  // Preview 0 takes the new foreground of pair 0 and keeps that pair's background.
  QCOMPARE(Shown(dialog, 0), std::make_pair(qint32(8388608), qint32(0x040506)));
  dialog.tests[0]->interval->bar->setValue(100);
  dialog.tests[1]->interval->bar->setValue(1);
  // One page step moves the win bar from the factory 5 to the 15 saved below.
  dialog.tests[2]->interval->bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // Cleared so that Said lists only the register exchange.
  program->prompter.clear();
  Register(dialog, *program);

  QCOMPARE(Said(program->prompter),
           (QStringList{Ask(QStringLiteral("設定を登録しますか？"), MessageIcon::Information),
                        Say(QStringLiteral("登録しました！"), MessageIcon::Information)}));
  QVERIFY(!dialog.isVisible());
  // The same values must reach both the reread file and the shared settings.
  for (const EnvironmentData& e : {SavedEnvironment(*program), program->ctx.env}) {
    QCOMPARE(e.Screen1FlashBack[8], 0x010203);
    QCOMPARE(e.Screen1FlashFore[0], 0x040506);
    QCOMPARE(e.Screen1FlashBack[0], 8388608);
    QCOMPARE(e.Screen1FlashFore[3], 8454143);
    QCOMPARE(e.Screen1SpinFlashInterval, 100);
    QCOMPARE(e.Screen1ReachFlashInterval, 1);
    QCOMPARE(e.Screen1WinFlashInterval, 15);
  }
}

void Screen1FlashSettingsTest::closingWithoutRegisterChangesNothing() {
  auto program = FactorySettingsProgram();
  const EnvironmentData before = program->ctx.env;
  const QByteArray file = program->readFile(kEnvironmentFileName);
  KSET05 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // Colour, interval, defaults and a running test are all exercised before answering No, and none
  // of them may be stored.
  program->prompter.colourAnswers = {0x010203u};
  QTest::mouseDClick(dialog.BC1[4], Qt::LeftButton);
  dialog.tests[1]->interval->bar->setValue(77);
  QTest::mouseClick(dialog.CmdUsl, Qt::LeftButton);
  QTest::mouseClick(dialog.tests[0]->button, Qt::LeftButton);
  Register(dialog, *program, false);  // answered No: still open, nothing stored
  QVERIFY(dialog.isVisible());
  QVERIFY(!program->prompter.texts().contains(QStringLiteral("登録しました！")));
  dialog.close();
  QCOMPARE(program->ctx.env, before);
  QCOMPARE(program->readFile(kEnvironmentFileName), file);
}

QTEST_MAIN(Screen1FlashSettingsTest)
#include "kset05_screen1_flash_test.moc"
