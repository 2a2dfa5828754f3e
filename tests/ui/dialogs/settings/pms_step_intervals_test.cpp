/*
 * Runs shared tests over three step-interval dialogs, PMS15, PMS25 and PMS45, which all derive
 * from StepIntervalDialog. Case maps a form number to a factory for its dialog, its caption,
 * pointers to its spin and reach fields in EnvironmentData, its initial values and its tooltip.
 * AddForms gives each data-driven test one row per form, so each body runs three times. The tests
 * check that stored values outside the bar survive a register, that bar moves and 初期値 stay in the
 * dialog until 登録, and that PMS45's picture/text option works.
 */
#include "dialogs/common/option_pair.h"
#include "dialogs/common/scroll_value.h"
#include "dialogs/settings/pms15_screen1_steps.h"
#include "dialogs/settings/pms25_screen23_steps.h"
#include "dialogs/settings/pms45_screen4_steps.h"
#include "engine/data_files.h"
#include "support/factory_program.h"
#include "ui/dialogs/dialog_driver.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace dialog_driver;

namespace {

using Field = qint16 EnvironmentData::*;

// The three dialogs share their frame; each has its fields and initial values.
struct StepDialogCase {
  // A factory that returns the common base type, so one test body can construct whichever of the
  // three dialogs the row names.
  std::function<std::unique_ptr<StepIntervalDialog>(ProgramContext&)> open;
  QString caption;
  // A pointer to a qint16 member of EnvironmentData. It is read or written as `env.*c.spin`, so
  // each row reaches its own dialog's fields.
  Field spin;
  Field reach;
  int initialSpin;
  int initialReach;
  QString spinTip;
};

// Any form other than 15 or 25 falls to PMS45, which is how the row with 45 is served.
StepDialogCase Case(int form) {
  switch (form) {
    case 15:
      return {[](ProgramContext& ctx) { return std::make_unique<PMS15>(ctx); },
              "環境設定　抽選１－動作",
              &EnvironmentData::Screen1SpinInterval,
              &EnvironmentData::Screen1ReachInterval,
              10,
              20,
              "ランダムに出る数字の表示間隔です。"};
    case 25:
      return {[](ProgramContext& ctx) { return std::make_unique<PMS25>(ctx); },
              "環境設定　抽選２、３－動作",
              &EnvironmentData::Screen23SpinInterval,
              &EnvironmentData::Screen23ReachInterval,
              20,
              10,
              "ボックスの選択間隔です。"};
    default:
      return {[](ProgramContext& ctx) { return std::make_unique<PMS45>(ctx); },
              "環境設定　抽選４　動作",
              &EnvironmentData::Screen4SpinInterval,
              &EnvironmentData::Screen4ReachInterval,
              20,
              20,
              "画面の表示間隔です。"};
  }
}

void AddForms() {
  QTest::addColumn<int>("form");
  QTest::newRow("PMS15") << 15;
  QTest::newRow("PMS25") << 25;
  QTest::newRow("PMS45") << 45;
}

// Scripts a Yes answer so the confirmation raised by CmdUpdate goes through and the dialog
// registers.
void Register(StepIntervalDialog& dialog, TestProgram& program) {
  program.prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUpdate, Qt::LeftButton);
}

}  // namespace

class StepIntervalSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void storedValuesOutsideTheBarSurviveARegister_data() { AddForms(); }
  void storedValuesOutsideTheBarSurviveARegister();
  void barsAndInitialValuesAreStoredOnlyByRegister_data() { AddForms(); }
  void barsAndInitialValuesAreStoredOnlyByRegister();
  void pictureOrTextIsSetAtOnce();
};

void StepIntervalSettingsTest::storedValuesOutsideTheBarSurviveARegister() {
  QFETCH(int, form);
  const StepDialogCase c = Case(form);
  auto program = FactorySettingsProgram();
  // 3 lies below the bar's minimum of 5 and 150 above its maximum of 99, so neither value can sit
  // on the bar.
  program->ctx.env.*c.spin = 3;
  program->ctx.env.*c.reach = 150;
  auto dialog = c.open(program->ctx);
  QVERIFY(ShowActive(*dialog));
  QCOMPARE(dialog->windowTitle(), c.caption);
  QCOMPARE(dialog->LZ[0]->toolTip(), c.spinTip);
  // The labels show the stored values padded to three characters, not the bar's position.
  QCOMPARE(dialog->LZ[0]->text(), QStringLiteral(" 3"));
  QCOMPARE(dialog->LZ[1]->text(), QStringLiteral("150"));
  // Every bar spans 5 to 99 with a page step of 20.
  for (const ScrollValue* bar : dialog->VS2) {
    QCOMPARE(bar->bar->minimum(), 5);
    QCOMPARE(bar->bar->maximum(), 99);
    QCOMPARE(bar->bar->pageStep(), 20);
    QCOMPARE(bar->bar->value(), 5);  // the bar stays where it was
  }
  Register(*dialog, *program);
  const EnvironmentData saved = SavedEnvironment(*program);
  // Unlike the flash dialogs, registering here writes back the stored out-of-range values, not the
  // bar's 5.
  QCOMPARE(saved.*c.spin, qint16(3));
  QCOMPARE(saved.*c.reach, qint16(150));
}

void StepIntervalSettingsTest::barsAndInitialValuesAreStoredOnlyByRegister() {
  QFETCH(int, form);
  const StepDialogCase c = Case(form);
  auto program = FactorySettingsProgram();
  program->ctx.env.*c.spin = 77;
  program->ctx.env.*c.reach = 150;
  // Saving first puts 77 in the file, so the byte comparisons that follow catch any write the
  // dialog makes.
  SaveEnvironment(program->ctx);
  const QByteArray file = program->readFile(kEnvironmentFileName);
  {
    auto dialog = c.open(program->ctx);
    QVERIFY(ShowActive(*dialog));
    QCOMPARE(dialog->VS2[0]->bar->value(), 77);
    dialog->VS2[0]->bar->setFocus();
    QTest::keyClick(dialog->VS2[0]->bar, Qt::Key_PageUp);  // one large step down
    // PageUp lowers the value by the page step of 20, so 77 becomes 57.
    QCOMPARE(dialog->LZ[0]->text(), QStringLiteral("57"));
    dialog->close();  // asks as 登録 does; unanswered, that is No
    QCOMPARE(program->prompter.texts(), QStringList{QStringLiteral("設定を登録しますか？")});
    QCOMPARE(program->readFile(kEnvironmentFileName), file);
    // Clears the recorded prompts, so only the second dialog's prompts are compared below.
    program->prompter.clear();
  }
  auto dialog = c.open(program->ctx);
  QVERIFY(ShowActive(*dialog));
  // The bar is moved away from both initial values first, so that 初期値 has something visible to
  // reset.
  dialog->VS2[0]->bar->setValue(6);
  QTest::mouseClick(dialog->CmdInitial, Qt::LeftButton);
  // 初期値 sets both the displayed values and the bar positions to the row's initial values. The file
  // and the context keep 77 until the dialog is registered.
  QCOMPARE(dialog->VS2[0]->shown(), c.initialSpin);
  QCOMPARE(dialog->VS2[1]->shown(), c.initialReach);
  QCOMPARE(dialog->VS2[1]->bar->value(), c.initialReach);
  QCOMPARE(program->readFile(kEnvironmentFileName), file);
  QCOMPARE(program->ctx.env.*c.spin, qint16(77));
  Register(*dialog, *program);
  // Registering asks first and then confirms, in that order.
  QCOMPARE(program->prompter.texts(),
           (QStringList{QStringLiteral("設定を登録しますか？"), QStringLiteral("登録しました！")}));
  QVERIFY(!dialog->isVisible());
  const EnvironmentData saved = SavedEnvironment(*program);
  QCOMPARE(saved.*c.spin, qint16(c.initialSpin));
  QCOMPARE(saved.*c.reach, qint16(c.initialReach));
  // After registering, the context holds the new value as well as the file.
  QCOMPARE(program->ctx.env.*c.reach, qint16(c.initialReach));
}

void StepIntervalSettingsTest::pictureOrTextIsSetAtOnce() {
  auto program = FactorySettingsProgram();
  // -1 selects the text option (OP2) and 0 the picture option (OP1), as the checks below show.
  program->ctx.env.Screen4ShowText = -1;
  SaveEnvironment(program->ctx);
  PMS45 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QVERIFY(dialog.OP2->isChecked());
  dialog.OP1->click();
  // A click on an option writes to the dialog's edited copy at once, while the context and the
  // file keep -1.
  QCOMPARE(dialog.edited().env.Screen4ShowText, qint16(0));
  QCOMPARE(program->ctx.env.Screen4ShowText, qint16(-1));
  QCOMPARE(SavedEnvironment(*program).Screen4ShowText, qint16(-1));
  dialog.OP2->click();
  QCOMPARE(dialog.edited().env.Screen4ShowText, qint16(-1));

  // 初期値 puts the picture back as well, at once.
  QTest::mouseClick(dialog.CmdInitial, Qt::LeftButton);
  QVERIFY(dialog.OP1->isChecked());
  QCOMPARE(dialog.edited().env.Screen4ShowText, qint16(0));
  Register(dialog, *program);
  QCOMPARE(SavedEnvironment(*program).Screen4ShowText, qint16(0));
}

QTEST_MAIN(StepIntervalSettingsTest)
#include "pms_step_intervals_test.moc"
