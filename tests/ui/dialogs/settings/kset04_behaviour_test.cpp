/*
 * Tests for the KSET04 dialog, which sets behaviour values with six scroll bars and several pairs
 * of radio options. Each bar has a value label in LBX, with a seventh label showing the share left
 * over from the last bar. The dialog also shows start and stop icons found in the program folder.
 * Register asks Yes or No; Yes saves the controls to the file and the shared settings, then
 * closes. Choosing cursor clipping while the cursor is hidden is refused with a message and stored
 * as off.
 */
#include "dialogs/settings/kset04_behaviour.h"
#include "dialogs/common/option_pair.h"
#include "dialogs/common/scroll_value.h"
#include "support/factory_program.h"
#include "ui/dialogs/dialog_driver.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace dialog_driver;

namespace {

// Expected message when cursor clipping is chosen while the cursor is set to hidden.
const QString kCursorClipRefused =
    QStringLiteral("マウスが「使用」の設定になっていないので\nカーソル制御は「しない」になります!");

// Queues one yes/no answer, then clicks register; the answer defaults to Yes.
void Register(KSET04& dialog, TestProgram& program, bool yes = true) {
  program.prompter.yesNoAnswers = {yes};
  QTest::mouseClick(dialog.CmdUpdate, Qt::LeftButton);
}

// Collects the seven value labels in order, the last being the leftover share.
QStringList Labels(const KSET04& dialog) {
  QStringList texts;
  for (const QLabel* label : dialog.LBX) texts << label->text();
  return texts;
}

}  // namespace

class BehaviourSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void loadShowsTheStoredSettings();
  void iconsAreFoundWhateverTheirCase();
  void twoChoiceBarSetsTheThreeChoiceShare();
  void valueOutsideTheBarIsKept();
  void registerStoresEveryControl();
  void cursorClipNeedsTheVisibleCursor_data();
  void cursorClipNeedsTheVisibleCursor();
  void closingWithoutRegisterChangesNothing();
};

void BehaviourSettingsTest::loadShowsTheStoredSettings() {
  auto program = FactorySettingsProgram();
  program->ctx.env.RightClickShowsTable = -1;
  program->ctx.env.StopByClick = 0;
  KSET04 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // Labels are padded to three characters, and the last one adds " %"; it shows 100 minus bar 5,
  // so 50 gives " 50 %".
  QCOMPARE(Labels(dialog), (QStringList{"  5", "  4", "  2", "  3", " 50", " 50", " 50 %"}));
  const int bars[6] = {5, 4, 2, 3, 50, 50};
  for (int i = 0; i < 6; ++i) QCOMPARE(dialog.VS1[i]->bar->value(), bars[i]);
  QVERIFY(dialog.Op1->isChecked());
  QVERIFY(dialog.OT1->isChecked());  // 時間停止
  QVERIFY(dialog.OU1->isChecked() && dialog.OV1->isChecked());
  QVERIFY(dialog.OW1->isChecked());  // 本数表示
  QVERIFY(dialog.OPFF2->isChecked());
  // Bar 2 runs up to 10, and bar 3 moves 20 per page step.
  QCOMPARE(dialog.VS1[2]->bar->maximum(), 10);
  QCOMPARE(dialog.VS1[3]->bar->pageStep(), 20);
  // The icons the program folder holds are shown; this folder has none.
  QVERIFY(dialog.Picture1->pixmap().isNull());
}

void BehaviourSettingsTest::iconsAreFoundWhateverTheirCase() {
  auto program = FactorySettingsProgram();
  // The icon is copied under an upper-case name and must still be found, while the stop icon stays
  // absent.
  QVERIFY(QFile::copy(QStringLiteral(POMU_PROGRAM_DIR "/go.ico"), program->path("GO.ICO")));
  KSET04 dialog(program->ctx);
  QVERIFY(!dialog.Picture1->pixmap().isNull());
  QVERIFY(dialog.Picture2->pixmap().isNull());  // no stop icon in this folder
}

void BehaviourSettingsTest::twoChoiceBarSetsTheThreeChoiceShare() {
  auto program = FactorySettingsProgram();
  KSET04 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  dialog.VS1[5]->bar->setFocus();
  // Each Page Up lowers this bar by one page step, from the factory 50 to 30. The leftover label
  // then shows 100 − 30 = 70 %.
  for (int i = 0; i < 2; ++i) QTest::keyClick(dialog.VS1[5]->bar, Qt::Key_PageUp);
  QCOMPARE(dialog.VS1[5]->bar->value(), 30);
  QCOMPARE(dialog.LBX[5]->text(), QStringLiteral(" 30"));
  QCOMPARE(dialog.LBX[6]->text(), QStringLiteral(" 70 %"));
  Register(dialog, *program);
  QCOMPARE(SavedEnvironment(*program).ReachTwoChoicePercent, 30);
}

// A stored 15 lies beyond bar 2's top of 10. The bar falls back to 1, but the label and the saved
// value keep 15 while the bar is untouched.
void BehaviourSettingsTest::valueOutsideTheBarIsKept() {
  auto program = FactorySettingsProgram();
  program->ctx.env.HoldSeconds = 15;
  KSET04 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.LBX[2]->text(), QStringLiteral(" 15"));
  QCOMPARE(dialog.VS1[2]->bar->value(), 1);
  Register(dialog, *program);
  QCOMPARE(SavedEnvironment(*program).HoldSeconds, 15);
}

void BehaviourSettingsTest::registerStoresEveryControl() {
  auto program = FactorySettingsProgram();
  KSET04 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  const int moved[6] = {20, 1, 10, 99, 0, 100};
  // Each bar is set directly, to values at both ends of the ranges.
  for (int i = 0; i < 6; ++i) dialog.VS1[i]->bar->setValue(moved[i]);
  for (QRadioButton* option : {dialog.Op2, dialog.OT1, dialog.OV2, dialog.OW1, dialog.OPFF1})
    option->click();
  Register(dialog, *program);

  QCOMPARE(Said(program->prompter),
           (QStringList{Ask(QStringLiteral("設定を登録しますか？"), MessageIcon::Information),
                        Say(QStringLiteral("登録しました！"), MessageIcon::Information)}));
  QVERIFY(!dialog.isVisible());
  const EnvironmentData saved = SavedEnvironment(*program);
  // The shared settings took the registered values too.
  QCOMPARE(program->ctx.env.SpinTime1, 20);
  // Clipping is kept only because the factory cursor option stays visible.
  QCOMPARE(program->ctx.env.CursorClip, -1);
  QCOMPARE(saved.SpinTime1, 20);
  QCOMPARE(saved.SpinTime2, 1);
  QCOMPARE(saved.HoldSeconds, 10);
  QCOMPARE(saved.WinFlashSeconds, 99);
  QCOMPARE(saved.ReachPercent, 0);
  QCOMPARE(saved.ReachTwoChoicePercent, 100);
  QCOMPARE(saved.SoundEnabled, 0);
  QCOMPARE(saved.StopByClick, 0);
  QCOMPARE(saved.CursorVisible, -1);
  QCOMPARE(saved.StartStopIcons, 0);
  QCOMPARE(saved.RightClickShowsTable, -1);
  QCOMPARE(saved.CursorClip, -1);
}

// Clipping is stored as -1 only when the cursor is shown and clipping chosen. The refusal message
// appears only when the cursor is hidden and clipping chosen.
void BehaviourSettingsTest::cursorClipNeedsTheVisibleCursor_data() {
  QTest::addColumn<bool>("cursorShown");
  QTest::addColumn<bool>("clipChosen");
  QTest::addColumn<int>("stored");
  QTest::addColumn<bool>("told");
  QTest::newRow("shown, clip") << true << true << -1 << false;
  QTest::newRow("hidden, clip") << false << true << 0 << true;
  QTest::newRow("shown, no clip") << true << false << 0 << false;
  QTest::newRow("hidden, no clip") << false << false << 0 << false;
}

void BehaviourSettingsTest::cursorClipNeedsTheVisibleCursor() {
  QFETCH(bool, cursorShown);
  QFETCH(bool, clipChosen);
  QFETCH(int, stored);
  QFETCH(bool, told);
  auto program = FactorySettingsProgram();
  // Setting the stored value to -1 means only the clicked options below decide the outcome.
  program->ctx.env.CursorClip = -1;  // what was stored does not matter
  KSET04 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  (cursorShown ? dialog.OU1 : dialog.OU2)->click();
  (clipChosen ? dialog.OPFF1 : dialog.OPFF2)->click();
  Register(dialog, *program);
  // Compared as int, since the table column is int.
  QCOMPARE(int(SavedEnvironment(*program).CursorClip), stored);
  QCOMPARE(program->prompter.texts().contains(kCursorClipRefused), told);
  if (told)
    QVERIFY(Said(program->prompter).contains(Say(kCursorClipRefused, MessageIcon::Information)));
}

void BehaviourSettingsTest::closingWithoutRegisterChangesNothing() {
  auto program = FactorySettingsProgram();
  const EnvironmentData before = program->ctx.env;
  const QByteArray file = program->readFile(kEnvironmentFileName);
  KSET04 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  dialog.VS1[0]->bar->setValue(12);
  dialog.Op2->click();
  // Answering No must leave the dialog open with nothing written; closing afterwards must also
  // store nothing.
  Register(dialog, *program, false);  // answered No: still open, nothing stored
  QVERIFY(dialog.isVisible());
  QVERIFY(!program->prompter.texts().contains(QStringLiteral("登録しました！")));
  dialog.close();
  QCOMPARE(program->ctx.env, before);
  QCOMPARE(program->readFile(kEnvironmentFileName), file);
}

QTEST_MAIN(BehaviourSettingsTest)
#include "kset04_behaviour_test.moc"
