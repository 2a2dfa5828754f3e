/*
 * Exercises the drum behaviour dialogs of screens 5 and 6, the screen-7 drum choice dialog and the
 * reach-share split they use. Every test starts from a factory-settings program whose prompter
 * answers from scripted lists. Table-driven cases trace how reach bar positions become five shares
 * that add up to 100. Other tests check how stored speeds, shares, the text flag and the direction
 * are shown and written back. They also check that edits, factory values and measurement stay in
 * the dialog's edited copy until a confirmed register, which saves the environment file. A
 * measurement hook on the shared context records when a dialog asks the screen to measure drum
 * speeds.
 */
#include "dialogs/common/scroll_value.h"
#include "dialogs/settings/pms55_vertical_drum.h"
#include "dialogs/settings/pms65_horizontal_drum.h"
#include "dialogs/settings/pms75_drum_choice.h"
#include "dialogs/settings/reach_shares.h"
#include "engine/data_files.h"
#include "support/factory_program.h"
#include "ui/dialogs/dialog_driver.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include <array>
#include <memory>

using namespace dialog_driver;
using Five = std::array<int, 5>;
// Needed so the five-value array can serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(Five)

namespace {

const QString kMeasureQuestion =
    QStringLiteral("回転スピードを自動設定しまか？\n(実際に回転させます。)");
const QString kDisplayModeRefusal = QStringLiteral("ディスプレイモードの時は設定できません！");

// Queues exactly one yes/no answer before the click, so the confirmation that register asks
// receives it; false answers No.
void Register(QAbstractButton* button, TestProgram& program, bool yes = true) {
  program.prompter.yesNoAnswers = {yes};
  QTest::mouseClick(button, Qt::LeftButton);
}

// Returns the label texts in the container's order, which lets a whole row of share or speed
// labels be compared at once.
QStringList Texts(const auto& labels) {
  QStringList texts;
  for (const QLabel* label : labels) texts << label->text();
  return texts;
}

Five BarValues(const DrumBehaviourDialog& dialog) {
  Five values{};
  for (int i = 0; i < 5; ++i) values[i] = dialog.VS1[i]->value();
  return values;
}

// The dialog of screen 5 or 6.
std::unique_ptr<DrumBehaviourDialog> DrumDialog(int screenNo, ProgramContext& ctx) {
  if (screenNo == 6) return std::make_unique<PMS65>(ctx);
  return std::make_unique<PMS55>(ctx);
}

}  // namespace

class DrumBehaviourDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void reachSharesAddUpToHundred_data();
  void reachSharesAddUpToHundred();
  void movingReachBarsShowsTheShares();
  void loadShowsTheStoredBehaviour();
  void directionOptionOfTheStoredDirection_data();
  void directionOptionOfTheStoredDirection();
  void directionOptionIsStored_data();
  void directionOptionIsStored();
  void factoryValuesWithoutRegisterChangeNothing();
  void measurement_data();
  void measurement();
  void screen7DrumChoice_data();
  void screen7DrumChoice();
};

// Each row gives bar positions, the bars expected after the split, and the shares. For example,
// bars {1,1,1,1,4} total 8, so each 1 is 12.5 and rounds up to 13 while the 4 is 50, giving 102.
// The largest then gives back 2 and ends at 48.
void DrumBehaviourDialogsTest::reachSharesAddUpToHundred_data() {
  QTest::addColumn<Five>("bars");
  QTest::addColumn<Five>("barsAfter");
  QTest::addColumn<Five>("shares");
  QTest::newRow("factory") << Five{20, 20, 20, 20, 20} << Five{20, 20, 20, 20, 20}
                           << Five{20, 20, 20, 20, 20};
  // With every bar at 0 there is nothing to divide, so the first bar is raised to 1 and takes all
  // 100.
  QTest::newRow("all zero: first bar to 1")
      << Five{0, 0, 0, 0, 0} << Five{1, 0, 0, 0, 0} << Five{100, 0, 0, 0, 0};
  // Three equal thirds round to 33 each, totalling 99; the missing 1 goes to the first of the
  // equal largest.
  QTest::newRow("99: the first largest gets 1")
      << Five{1, 1, 1, 0, 0} << Five{1, 1, 1, 0, 0} << Five{34, 33, 33, 0, 0};
  QTest::newRow("99: lowest index among equal largest")
      << Five{0, 0, 1, 1, 1} << Five{0, 0, 1, 1, 1} << Five{0, 0, 34, 33, 33};
  QTest::newRow("102: halves round up, the largest gives back")
      << Five{1, 1, 1, 1, 4} << Five{1, 1, 1, 1, 4} << Five{13, 13, 13, 13, 48};
  // 100 of 150 rounds to 67 and 50 of 150 to 33, already 100, so no correction is made.
  QTest::newRow("rounds to 100 by itself")
      << Five{100, 0, 0, 0, 50} << Five{100, 0, 0, 0, 50} << Five{67, 0, 0, 0, 33};
  QTest::newRow("one bar") << Five{0, 0, 0, 7, 0} << Five{0, 0, 0, 7, 0} << Five{0, 0, 0, 100, 0};
}

void DrumBehaviourDialogsTest::reachSharesAddUpToHundred() {
  QFETCH(Five, bars);
  QFETCH(Five, barsAfter);
  QFETCH(Five, shares);
  const ReachShareSplit split = SplitReachShares(bars);
  QCOMPARE(split.bars, barsAfter);
  QCOMPARE(split.shares, shares);
}

void DrumBehaviourDialogsTest::movingReachBarsShowsTheShares() {
  auto program = FactorySettingsProgram();
  PMS55 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  dialog.VS1[0]->setFocus();
  QTest::keyClick(dialog.VS1[0], Qt::Key_PageUp);
  // 10 of 90: 11 and four times 22 make 99; the first of the 22s takes the 1.
  QCOMPARE(Texts(dialog.LX), (QStringList{" 11", " 23", " 22", " 22", " 22"}));
  // Zeroing every bar through the widgets triggers the same all-zero rule as the split, moving the
  // first bar to 1.
  for (QScrollBar* bar : dialog.VS1) bar->setValue(0);
  QCOMPARE(BarValues(dialog), (Five{1, 0, 0, 0, 0}));
  QCOMPARE(Texts(dialog.LX), (QStringList{"100", "  0", "  0", "  0", "  0"}));
  // Bars {1,1,1,0,0} give the 34, 33, 33 split traced in the data table.
  dialog.VS1[1]->setValue(1);
  dialog.VS1[2]->setValue(1);
  QCOMPARE(Texts(dialog.LX), (QStringList{" 34", " 33", " 33", "  0", "  0"}));
  // Registering saves both the shown shares and the raw bar positions, so reopening can restore
  // the bars as they were.
  Register(dialog.CmdUpdate, *program);
  const EnvironmentData saved = SavedEnvironment(*program);
  QCOMPARE(saved.Screen5ReachShare, (std::array<qint16, 5>{34, 33, 33, 0, 0}));
  QCOMPARE(saved.Screen5ReachSlider, (std::array<qint16, 5>{1, 1, 1, 0, 0}));
}

void DrumBehaviourDialogsTest::loadShowsTheStoredBehaviour() {
  // Screen 6's fields, so that the horizontal dialog is seen to use its own.
  auto program = FactorySettingsProgram();
  EnvironmentData& e = program->ctx.env;
  e.Screen6Speed = 19;
  e.Screen6ReachSpeed1 = 9;
  e.Screen6ReachSpeed2 = 60;  // beyond the bar: shown and kept, the bar stays
  e.Screen6ReachShare = {50, 0, 0, 25, 25};
  e.Screen6ReachSlider = {40, 0, 0, 20, 20};
  // A stored -1 selects the second text option, OP2, checked below.
  e.Screen6ShowText = -1;
  SaveEnvironment(program->ctx);
  PMS65 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("環境設定　抽選６、７　動作"));
  QCOMPARE(dialog.OPGG[0]->text(), QStringLiteral("右方向（→）"));
  QCOMPARE(Texts(dialog.LZ), (QStringList{" 19", "  9", " 60"}));
  // The speed bars are loaded from the stored speeds, while the labels show the speed values.
  QCOMPARE(dialog.VS2[0]->bar->value(), 19);
  QCOMPARE(dialog.VS2[1]->bar->value(), 9);
  // The shares are shown as stored, not recomputed from the bars.
  QCOMPARE(Texts(dialog.LX), (QStringList{" 50", "  0", "  0", " 25", " 25"}));
  QCOMPARE(BarValues(dialog), (Five{40, 0, 0, 20, 20}));
  QVERIFY(dialog.OP2->isChecked());
  QVERIFY(dialog.OPGG[2]->isChecked());

  // Moving the first speed bar sets the speed to 7, and OP1 switches the text flag to 0; both are
  // checked after registering.
  dialog.VS2[0]->bar->setValue(7);
  dialog.OP1->click();
  Register(dialog.CmdUpdate, *program);
  QVERIFY(!dialog.isVisible());
  const EnvironmentData saved = SavedEnvironment(*program);
  QCOMPARE(saved.Screen6Speed, 7);
  // The out-of-range second reach speed survives the round trip untouched.
  QCOMPARE(saved.Screen6ReachSpeed2, 60);
  QCOMPARE(saved.Screen6ReachShare, (std::array<qint16, 5>{50, 0, 0, 25, 25}));
  QCOMPARE(saved.Screen6ShowText, 0);
  QCOMPARE(program->ctx.env.Screen6Speed, 7);
  QCOMPARE(saved.Screen5Speed, 20);  // screen 5 untouched
}

// Maps a stored direction and manual flag to the option expected to be checked; a manual flag of 1
// always selects the fifth option.
void DrumBehaviourDialogsTest::directionOptionOfTheStoredDirection_data() {
  QTest::addColumn<int>("direction");
  QTest::addColumn<int>("manual");
  QTest::addColumn<int>("option");  // -1: none checked
  QTest::newRow("up") << 0 << 0 << 0;
  QTest::newRow("down") << 1 << 0 << 1;
  QTest::newRow("alternate") << 2 << 0 << 2;
  QTest::newRow("random") << 3 << 0 << 3;
  QTest::newRow("manual") << 4 << 1 << 4;
  // A manual start writes 0 or 1 into the direction; it stays manual.
  QTest::newRow("manual after a down start") << 1 << 1 << 4;
  QTest::newRow("manual after an up start") << 0 << 1 << 4;
  // A direction outside 0 to 4 without the manual flag leaves every option unchecked.
  QTest::newRow("not a direction") << 9 << 0 << -1;
}

void DrumBehaviourDialogsTest::directionOptionOfTheStoredDirection() {
  QFETCH(int, direction);
  QFETCH(int, manual);
  QFETCH(int, option);
  auto program = FactorySettingsProgram();
  program->ctx.env.Screen5Direction = static_cast<qint16>(direction);
  program->ctx.env.Screen5Manual = static_cast<qint16>(manual);
  PMS55 dialog(program->ctx);
  // Only the constructor runs here; the options are already set before the dialog is shown.
  for (int i = 0; i < 5; ++i) QCOMPARE(dialog.OPGG[i]->isChecked(), i == option);
}

void DrumBehaviourDialogsTest::directionOptionIsStored_data() {
  QTest::addColumn<int>("screenNo");
  QTest::addColumn<int>("option");
  QTest::addColumn<int>("direction");
  QTest::addColumn<int>("manual");
  // For both screens, option i stores direction i, and only the fifth option sets the manual flag.
  for (int screenNo : {5, 6}) {
    for (int option = 0; option < 5; ++option)
      QTest::addRow("screen %d option %d", screenNo, option + 1)
          << screenNo << option << option << (option == 4 ? 1 : 0);
  }
}

void DrumBehaviourDialogsTest::directionOptionIsStored() {
  QFETCH(int, screenNo);
  QFETCH(int, option);
  QFETCH(int, direction);
  QFETCH(int, manual);
  auto program = FactorySettingsProgram();
  // Manual before, so that leaving it is seen too.
  program->ctx.env.Screen5Manual = program->ctx.env.Screen6Manual = 1;
  SaveEnvironment(program->ctx);
  {
    auto dialog = DrumDialog(screenNo, program->ctx);
    QVERIFY(ShowActive(*dialog));
    dialog->OPGG[option]->click();
    Register(dialog->CmdUpdate, *program);
  }
  EnvironmentData saved = SavedEnvironment(*program);
  const DrumBehaviourFields f = DrumBehaviourFieldsOf(saved, screenNo);
  QCOMPARE(int(f.direction), direction);
  QCOMPARE(int(f.manual), manual);
  // A fresh dialog built on the same context must check the chosen option again, showing the
  // context was updated too.
  auto reopened = DrumDialog(screenNo, program->ctx);
  QVERIFY(reopened->OPGG[option]->isChecked());
}

void DrumBehaviourDialogsTest::factoryValuesWithoutRegisterChangeNothing() {
  auto program = FactorySettingsProgram();
  EnvironmentData& e = program->ctx.env;
  e.Screen5Speed = 3;
  e.Screen5ReachSlider = {0, 10, 0, 0, 0};
  e.Screen5ReachShare = {0, 100, 0, 0, 0};
  e.Screen5Direction = 3;
  SaveEnvironment(program->ctx);
  const EnvironmentData before = program->ctx.env;
  // The raw file bytes are kept to prove later that nothing was written.
  const QByteArray file = program->readFile(kEnvironmentFileName);

  PMS55 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("環境設定　抽選５、７　動作"));
  // A text option writes into the edited copy as soon as it is clicked, before any register.
  dialog.OP2->click();  // written into the edited copy at once
  QCOMPARE(dialog.edited().env.Screen5ShowText, -1);
  // The factory-values button resets the labels, bars, shares, options and edited copy to their
  // factory values.
  QTest::mouseClick(dialog.CmdUsl, Qt::LeftButton);
  QCOMPARE(Texts(dialog.LZ), (QStringList{" 20", " 15", " 10"}));
  QCOMPARE(BarValues(dialog), (Five{20, 20, 20, 20, 20}));
  QCOMPARE(Texts(dialog.LX), (QStringList{" 20", " 20", " 20", " 20", " 20"}));
  QVERIFY(dialog.OP1->isChecked());
  QVERIFY(dialog.OPGG[0]->isChecked());
  const EnvironmentData& edited = dialog.edited().env;
  QCOMPARE(edited.Screen5Speed, 20);
  QCOMPARE(edited.Screen5ReachSpeed2, 10);
  QCOMPARE(edited.Screen5ShowText, 0);
  QCOMPARE(edited.Screen5Direction, 0);

  // Answering No to the register confirmation keeps the dialog open and leaves both the context
  // and the file byte for byte as before.
  Register(dialog.CmdUpdate, *program, false);  // No: still open, nothing stored
  QVERIFY(dialog.isVisible());
  dialog.close();
  QCOMPARE(program->ctx.env, before);
  QCOMPARE(program->readFile(kEnvironmentFileName), file);
}

void DrumBehaviourDialogsTest::measurement_data() {
  QTest::addColumn<int>("screenNo");
  QTest::addColumn<bool>("yes");
  QTest::addColumn<bool>("displayMode");
  QTest::addColumn<bool>("measured");
  QTest::addColumn<QStringList>("said");
  const QString asked = Ask(kMeasureQuestion, MessageIcon::Information);
  QTest::newRow("screen 5") << 5 << true << false << true << QStringList{asked};
  QTest::newRow("screen 6") << 6 << true << false << true << QStringList{asked};
  QTest::newRow("answered No") << 5 << false << false << false << QStringList{asked};
  // In display mode the question is still asked first; the refusal follows a Yes, and no
  // measurement runs.
  QTest::newRow("display mode") << 6 << true << true << false
                                << QStringList{asked,
                                               Say(kDisplayModeRefusal, MessageIcon::Information)};
}

void DrumBehaviourDialogsTest::measurement() {
  QFETCH(int, screenNo);
  QFETCH(bool, yes);
  QFETCH(bool, displayMode);
  QFETCH(bool, measured);
  QFETCH(QStringList, said);
  auto program = FactorySettingsProgram();
  ProgramContext& shared = program->ctx;
  shared.env.DisplayMode = displayMode ? -1 : 0;
  SaveEnvironment(shared);
  const EnvironmentData before = shared.env;
  const QByteArray file = program->readFile(kEnvironmentFileName);
  // The screen measures on the shared records and, asked by a dialog,
  // leaves the speeds there without saving.
  QList<int> screens;
  QList<int> origins;
  // The hook records each screen measured and the setup origin seen at that moment, then writes
  // speeds 19, 9 and 6 through the screen's fields.
  shared.hooks.measureDrumSpeed = [&](int screen) {
    screens << screen;
    origins << shared.run.DrumSpeedSetupOrigin;
    DrumBehaviourFields f = DrumBehaviourFieldsOf(shared.env, screen);
    f.speed = 19;
    f.reachSpeed1 = 9;
    f.reachSpeed2 = 6;
  };

  auto dialog = DrumDialog(screenNo, shared);
  QVERIFY(ShowActive(*dialog));
  program->prompter.yesNoAnswers = {yes};
  QTest::mouseClick(dialog->SpdChk, Qt::LeftButton);
  QCOMPARE(Said(program->prompter), said);
  QCOMPARE(screens, measured ? QList<int>{screenNo} : QList<int>{});
  if (!measured) {
    QCOMPARE(Texts(dialog->LZ), (QStringList{" 20", " 15", " 10"}));
    return;
  }
  // During the measurement the origin is 1, and afterwards it is back to 0.
  QCOMPARE(origins, QList<int>{1});
  QCOMPARE(Texts(dialog->LZ), (QStringList{" 19", "  9", "  6"}));
  QCOMPARE(dialog->VS2[0]->bar->value(), 19);
  QCOMPARE(dialog->VS2[2]->bar->value(), 6);
  // Nothing counts until 登録: the shared record and the file are as before,
  // and a later measurement from a settings rebuild saves again.
  QCOMPARE(shared.env, before);
  QCOMPARE(program->readFile(kEnvironmentFileName), file);
  QCOMPARE(shared.run.DrumSpeedSetupOrigin, 0);

  Register(dialog->CmdUpdate, *program);
  EnvironmentData saved = SavedEnvironment(*program);
  const DrumBehaviourFields f = DrumBehaviourFieldsOf(saved, screenNo);
  QCOMPARE(f.speed, 19);
  QCOMPARE(f.reachSpeed1, 9);
  QCOMPARE(f.reachSpeed2, 6);
}

// The stored value, the checked option and the saved value share one index, 0 to 2. A stored 7
// checks nothing, and the factory-values button then gives 0.
void DrumBehaviourDialogsTest::screen7DrumChoice_data() {
  QTest::addColumn<int>("stored");
  QTest::addColumn<int>("checked");  // -1: none
  QTest::addColumn<int>("chosen");   // -1: 初期値 instead
  QTest::addColumn<int>("saved");
  QTest::newRow("alternate to manual") << 0 << 0 << 2 << 2;
  QTest::newRow("random to alternate") << 1 << 1 << 0 << 0;
  QTest::newRow("manual to random") << 2 << 2 << 1 << 1;
  QTest::newRow("unknown, factory value") << 7 << -1 << -1 << 0;
}

void DrumBehaviourDialogsTest::screen7DrumChoice() {
  QFETCH(int, stored);
  QFETCH(int, checked);
  QFETCH(int, chosen);
  QFETCH(int, saved);
  auto program = FactorySettingsProgram();
  program->ctx.env.Screen7Direction = static_cast<qint16>(stored);
  PMS75 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // Exactly the option of the stored value is checked, or none for an unknown value.
  for (int i = 0; i < 3; ++i) QCOMPARE(dialog.OPGX[i]->isChecked(), i == checked);
  if (chosen >= 0) {
    dialog.OPGX[chosen]->click();
  } else {
    QTest::mouseClick(dialog.CmdUsl, Qt::LeftButton);
    // Factory values set screen 7's direction to 0 and check the first option.
    QCOMPARE(dialog.edited().env.Screen7Direction, 0);
    QVERIFY(dialog.OPGX[0]->isChecked());
  }
  Register(dialog.CmdUpdate, *program);
  QCOMPARE(int(SavedEnvironment(*program).Screen7Direction), saved);
}

QTEST_MAIN(DrumBehaviourDialogsTest)
#include "drum_behaviour_dialogs_test.moc"
