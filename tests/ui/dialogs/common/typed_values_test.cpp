// Numbers typed as well as scrolled, with their units, and the question the
// window's X asks when a dialog was changed: on the behaviour dialog, whose
// リーチ比率 took some fifty clicks on its bar.
#include "dialogs/common/scroll_value.h"
#include "dialogs/settings/kset04_behaviour.h"
#include "support/factory_program.h"
#include "ui/dialogs/dialog_driver.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

using namespace dialog_driver;

namespace {

const QString kRegisterQuestion = QStringLiteral("設定を登録しますか？");

// Types into a value's number box as the operator does: everything selected, then the digits.
void TypeValue(ScrollValue& value, const QString& digits) {
  value.box->setFocus(Qt::MouseFocusReason);
  value.box->selectAll();
  TypeKeys(value.box, digits);
}

}  // namespace

class TypedValuesTest : public QObject {
  Q_OBJECT

 private slots:
  void typedNumberMovesTheBar_data();
  void typedNumberMovesTheBar();
  void unitsAreShown();
  void windowCloseAsksWhenChanged_data();
  void windowCloseAsksWhenChanged();
};

void TypedValuesTest::typedNumberMovesTheBar_data() {
  QTest::addColumn<int>("bar");  // which of the six bars
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("value");
  QTest::addColumn<QString>("label");
  QTest::newRow("リーチ比率 80") << 4 << "80" << 80 << " 80";
  QTest::newRow("リーチ比率 0") << 4 << "0" << 0 << "  0";
  QTest::newRow("リーチ比率 100") << 4 << "100" << 100 << "100";
  // 150 is beyond the bar: the 0 is not taken and 15 stands.
  QTest::newRow("リーチ比率 150") << 4 << "150" << 15 << " 15";
  QTest::newRow("停止時間 12") << 0 << "12" << 12 << " 12";
  // 静止時間 runs to 10: of 25 only the 2 is taken.
  QTest::newRow("静止時間 25") << 2 << "25" << 2 << "  2";
}

// A typed number moves the bar and the label, and 登録 stores it.
void TypedValuesTest::typedNumberMovesTheBar() {
  QFETCH(int, bar);
  QFETCH(QString, typed);
  QFETCH(int, value);
  QFETCH(QString, label);
  auto program = FactorySettingsProgram();
  KSET04 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  ScrollValue& row = *dialog.VS1[bar];
  QVERIFY(row.box->isVisible());
  TypeValue(row, typed);
  QCOMPARE(row.bar->value(), value);
  QCOMPARE(row.label->text(), label);
  QCOMPARE(row.shown(), value);
  if (bar == 5)
    QCOMPARE(dialog.LBX[6]->text(), QString::number(100 - value).rightJustified(3) + " %");

  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUpdate, Qt::LeftButton);
  const EnvironmentData saved = SavedEnvironment(*program);
  const qint16 stored[6] = {saved.SpinTime1,       saved.SpinTime2,    saved.HoldSeconds,
                            saved.WinFlashSeconds, saved.ReachPercent, saved.ReachTwoChoicePercent};
  QCOMPARE(int(stored[bar]), value);
}

// Seconds and per cents say what they are; the bar's own steps still move the number.
void TypedValuesTest::unitsAreShown() {
  auto program = FactorySettingsProgram();
  KSET04 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.VS1[0]->box->text(), QStringLiteral("5 秒"));
  QCOMPARE(dialog.VS1[2]->box->text(), QStringLiteral("2 秒"));
  QCOMPARE(dialog.VS1[4]->box->text(), QStringLiteral("50 %"));
  QCOMPARE(dialog.LBX[6]->text(), QStringLiteral(" 50 %"));
  dialog.VS1[4]->bar->setFocus();
  QTest::keyClick(dialog.VS1[4]->bar, Qt::Key_PageDown);
  QCOMPARE(dialog.VS1[4]->box->text(), QStringLiteral("60 %"));

  // A stored value the bar cannot reach shows in the label as it is.
  program->ctx.env.HoldSeconds = 15;
  KSET04 beyond(program->ctx);
  QVERIFY(ShowActive(beyond));
  QVERIFY(!beyond.VS1[2]->box->isVisible());
  QCOMPARE(beyond.LBX[2]->text(), QStringLiteral(" 15"));
}

void TypedValuesTest::windowCloseAsksWhenChanged_data() {
  QTest::addColumn<QString>("change");  // "": none
  QTest::addColumn<QList<bool>>("answers");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<int>("stored");  // ReachPercent in the file afterwards
  QTest::newRow("unchanged") << "" << QList<bool>{} << false << 50;
  QTest::newRow("typed, Yes") << "typed" << QList<bool>{true} << true << 80;
  QTest::newRow("typed, No") << "typed" << QList<bool>{false} << true << 50;
  QTest::newRow("option, Yes") << "option" << QList<bool>{true} << true << 50;
  // Moved and moved back: nothing to register.
  QTest::newRow("moved back") << "back" << QList<bool>{} << false << 50;
}

// The window's X on a changed dialog asked nothing and dropped the changes.
// Now it asks as 登録 does: Yes registers, No closes without storing.
void TypedValuesTest::windowCloseAsksWhenChanged() {
  QFETCH(QString, change);
  QFETCH(QList<bool>, answers);
  QFETCH(bool, asked);
  QFETCH(int, stored);
  auto program = FactorySettingsProgram();
  const QByteArray before = program->readFile(kEnvironmentFileName);
  KSET04 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  if (change == "typed") TypeValue(*dialog.VS1[4], QStringLiteral("80"));
  if (change == "option") dialog.Op2->click();
  if (change == "back") {
    TypeValue(*dialog.VS1[4], QStringLiteral("80"));
    TypeValue(*dialog.VS1[4], QStringLiteral("50"));
  }
  program->prompter.yesNoAnswers.assign(answers.begin(), answers.end());
  dialog.close();
  QVERIFY(!dialog.isVisible());
  QCOMPARE(program->prompter.texts().contains(kRegisterQuestion), asked);
  const bool registered = asked && answers.value(0);
  if (registered) {
    QCOMPARE(int(SavedEnvironment(*program).ReachPercent), stored);
    QVERIFY(program->prompter.texts().contains(QStringLiteral("登録しました！")));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  } else {
    QCOMPARE(program->readFile(kEnvironmentFileName), before);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
  }
}

QTEST_MAIN(TypedValuesTest)
#include "typed_values_test.moc"
