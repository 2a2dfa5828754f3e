/*
 * Tests the KSET33 dialog, which sets the screen 2/3 flash colours and interval. It covers how a
 * stored interval lands on the bar and timer, how the test button steps the preview through the
 * three background/foreground pairs on each timer tick, what the factory-values button resets, and
 * that nothing reaches the context or the settings file unless 登録 is confirmed. Each test starts
 * from a fresh factory program and edits `ctx.env` before building the dialog, because the dialog
 * reads the context when it is constructed. The helpers read the preview and the pair controls in
 * the same (background, foreground) order, so they compare directly.
 */
#include "dialogs/settings/kset33_screen23_flash.h"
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

// Queues one yes/no answer before the click, so the scripted prompter answers the confirmation
// that CmdUpdate raises. With `yes` set to false the dialog stays open and stores nothing.
void Register(KSET33& dialog, TestProgram& program, bool yes = true) {
  program.prompter.yesNoAnswers = {yes};
  QTest::mouseClick(dialog.CmdUpdate, Qt::LeftButton);
}

// The preview's colours as (background, foreground), the same order Pair uses, so the two can be
// compared whole.
std::pair<qint32, qint32> Shown(const KSET33& dialog) {
  return {dialog.PCT->back(), dialog.PCT->fore()};
}

// Pair i as the dialog's controls hold it: background from BC1[i] and foreground from SC1[i].
std::pair<qint32, qint32> Pair(const KSET33& dialog, int i) {
  return {dialog.BC1[i]->value(), dialog.SC1[i]->value()};
}

}  // namespace

class Screen23FlashSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void storedIntervalLoadsOnTheBar_data();
  void storedIntervalLoadsOnTheBar();
  void testCyclesTheThreePairs();
  void defaultsAndRegister();
  void closingWithoutRegisterChangesNothing();
};

void Screen23FlashSettingsTest::storedIntervalLoadsOnTheBar_data() {
  QTest::addColumn<int>("stored");
  QTest::addColumn<QString>("label");
  QTest::addColumn<int>("saved");
  // A fresh settings file holds 3, below the bar's 5: the bar stays at 5, and
  // 登録 stores what the bar shows.
  QTest::newRow("factory 3") << 3 << "( 5/100 秒)" << 5;
  // 40 lies inside the bar, so it is shown, timed and stored unchanged.
  QTest::newRow("in range") << 40 << "( 40/100 秒)" << 40;
  // 300 lies beyond the bar's top, so, as with 3, the bar keeps its lowest value of 5 and that
  // value is what gets stored.
  QTest::newRow("above the bar") << 300 << "( 5/100 秒)" << 5;
}

void Screen23FlashSettingsTest::storedIntervalLoadsOnTheBar() {
  QFETCH(int, stored);
  QFETCH(QString, label);
  QFETCH(int, saved);
  auto program = FactorySettingsProgram();
  program->ctx.env.Screen23FlashInterval = static_cast<qint16>(stored);
  KSET33 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.flashTest->interval->label->text(), label);
  // The timer runs in milliseconds while the setting is in hundredths of a second: 40 gives 400
  // ms, and both out-of-range rows give 50 ms.
  QCOMPARE(dialog.flashTest->TMR.interval(), saved * 10);
  Register(dialog, *program);
  // The value is checked twice, once as read back from the settings file and once in the live
  // context.
  QCOMPARE(int(SavedEnvironment(*program).Screen23FlashInterval), saved);
  QCOMPARE(int(program->ctx.env.Screen23FlashInterval), saved);
}

void Screen23FlashSettingsTest::testCyclesTheThreePairs() {
  auto program = FactorySettingsProgram();
  program->ctx.env.Screen23FlashFore = {0x0000FF, 0x00FF00, 0xFF0000};
  KSET33 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // Before any test run the preview shows pair 0: the factory background 128 and the foreground
  // 0x0000FF set above.
  QCOMPARE(Shown(dialog), std::make_pair(qint32(128), qint32(0x0000FF)));
  QCOMPARE(dialog.PCT->sample->text(), QStringLiteral("大当"));

  QTest::mouseClick(dialog.flashTest->button, Qt::LeftButton);
  QCOMPARE(dialog.flashTest->button->text(), QStringLiteral("STOP"));
  // Each timeout moves to the next pair and wraps after the last one, so three ticks visit pairs
  // 1, 2 and then 0 again.
  for (int expected : {1, 2, 0}) {
    // Emitting timeout directly advances the preview without waiting for real time to pass.
    QMetaObject::invokeMethod(&dialog.flashTest->TMR, "timeout");
    QCOMPARE(Shown(dialog), Pair(dialog, expected));
  }
  QTest::mouseClick(dialog.flashTest->button, Qt::LeftButton);
  QVERIFY(!dialog.flashTest->running());
  QCOMPARE(dialog.flashTest->button->text(), QStringLiteral("テスト(&Q)"));
}

void Screen23FlashSettingsTest::defaultsAndRegister() {
  auto program = FactorySettingsProgram();
  program->ctx.env.Screen23FlashBack = {1, 2, 3};
  program->ctx.env.Screen23FlashFore = {4, 5, 6};
  program->ctx.env.Screen23FlashInterval = 60;
  const EnvironmentData before = program->ctx.env;
  KSET33 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // Moves the preview off pair 0, so that the reset below can be seen returning it there.
  QMetaObject::invokeMethod(&dialog.flashTest->TMR, "timeout");  // the preview on pair 1

  QTest::mouseClick(dialog.CmdUsl, Qt::LeftButton);
  // The colours of a fresh settings file, and the bar's lowest interval.
  EnvironmentData factory;
  // The factory values are built separately here, so the dialog's reset is checked against an
  // independent source.
  ApplyEnvironmentFactoryValues(factory, program->ctx.programFolder);
  for (int i = 0; i < 3; ++i)
    QCOMPARE(Pair(dialog, i),
             std::make_pair(factory.Screen23FlashBack[i], factory.Screen23FlashFore[i]));
  QCOMPARE(dialog.flashTest->interval->label->text(), QStringLiteral("( 5/100 秒)"));
  QCOMPARE(Shown(dialog), Pair(dialog, 0));
  QCOMPARE(dialog.edited().env, before);  // only the controls changed

  Register(dialog, *program);
  QVERIFY(!dialog.isVisible());
  // The same checks apply both to what the file holds and to what the context holds after
  // registering.
  for (const EnvironmentData& e : {SavedEnvironment(*program), program->ctx.env}) {
    QCOMPARE(e.Screen23FlashBack, factory.Screen23FlashBack);
    QCOMPARE(e.Screen23FlashFore, factory.Screen23FlashFore);
    QCOMPARE(e.Screen23FlashInterval, 5);
  }
}

void Screen23FlashSettingsTest::closingWithoutRegisterChangesNothing() {
  auto program = FactorySettingsProgram();
  const EnvironmentData before = program->ctx.env;
  const QByteArray file = program->readFile(kEnvironmentFileName);
  KSET33 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  program->prompter.colourAnswers = {0x010203u};
  // Double-clicking foreground control 1 opens the colour chooser, which is answered with
  // 0x010203. The preview jumps to pair 1 and shows its existing background with the new
  // foreground.
  QTest::mouseDClick(dialog.SC1[1], Qt::LeftButton);
  QCOMPARE(Shown(dialog), std::make_pair(qint32(16711680), qint32(0x010203)));
  // Unregistered edits now cover a colour and the interval, and a test run is in progress, when
  // registering is refused.
  dialog.flashTest->interval->bar->setValue(90);
  QTest::mouseClick(dialog.flashTest->button, Qt::LeftButton);
  Register(dialog, *program, false);  // answered No: still open, nothing stored
  QVERIFY(dialog.isVisible());
  dialog.close();
  // Both the context and the file bytes must match their state before the dialog opened.
  QCOMPARE(program->ctx.env, before);
  QCOMPARE(program->readFile(kEnvironmentFileName), file);
}

QTEST_MAIN(Screen23FlashSettingsTest)
#include "kset33_screen23_flash_test.moc"
