/*
 * Drives the KAKURITU ticket-count dialog by keyboard and mouse, as the operator would, and checks
 * three things: the counts and shares it shows, the questions and warnings it puts through the
 * scripted prompter, and what reaches the saved probability stock. Each test builds a fresh
 * program from set counts, and sometimes drawn counts, then opens the dialog on its context, shown
 * and active so that focus and key events land. Yes/no answers must be queued in
 * prompter.yesNoAnswers before the click that asks. Most values are read after MoveTo, because
 * leaving a box is what makes the dialog check and recalculate it.
 */
#include "dialogs/configuration/kakuritu_ticket_counts.h"
#include "dialog_driver.h"
#include "dialogs/common/number_box.h"
#include "dialogs/configuration/kset01_prize_kinds.h"
#include "engine/data_files.h"
#include "stock_program.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

using namespace dialog_driver;

namespace {

// Collects the text of the first rows boxes of one column, so a whole column compares as one list;
// rows must stay within the array's 12.
QStringList Column(const std::array<NumberBox*, 12>& boxes, int rows) {
  QStringList texts;
  for (int i = 0; i < rows; ++i) texts << boxes[i]->text();
  return texts;
}

// The register question, expected from the 登録 button, from its shortcut and from the close box of
// a changed dialog.
const QString kRegister = QStringLiteral("設定を登録しますか？");

}  // namespace

// QtTest runs each private slot as a test; a slot ending in _data fills a table, and each of its
// rows runs the slot of the same name once, read there with QFETCH or compared with QTEST.
class TicketCountsTest : public QObject {
  Q_OBJECT

 private slots:
  void countsTypedRowByRowGiveTotalAndProbabilities();
  void drawnCountIsCheckedAgainstTheSetCount_data();
  void drawnCountIsCheckedAgainstTheSetCount();
  void manualProbabilities_data();
  void manualProbabilities();
  void manualProbabilityOfAKindWithoutTicketsIsRefused();
  void aKindDrawnOutLosesItsManualProbability();
  void clearKeepsSetCountsOnly();
  void newThenCloseBoxLeavesTheFileUnchanged();
  void registerSavesOnYesOnly();
  void refusedDrawnCountDoesNotLeaveStaleTotals();
  void keysMoveBetweenCountBoxes();
  void bandButtonSavesAndStaysOpen();
  void unusedRowsAreDisabled();
  void kindsEditedButNotRegisteredNeverReachTheStock();
};

// Six kinds at 9 each give a total of 54 on opening. After typing 1, 3, 5, 10, 10 and 50 the total
// is 79, and each share is count/79 to five places: 1/79 = 0.01266, 50/79 = 0.63291. With no
// manual probability, TX4 shows the same shares as TX3.
void TicketCountsTest::countsTypedRowByRowGiveTotalAndProbabilities() {
  auto program = ProgramWith({9, 9, 9, 9, 9, 9});
  KAKURITU dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.TOTAL->text(), QStringLiteral("54"));
  QCOMPARE(dialog.objectName(), QStringLiteral("KAKURITU"));  // its help page

  dialog.TX1[0]->setFocus(Qt::TabFocusReason);
  // The focused widget is read again for each count, because every Enter moves the focus on; after
  // the sixth it reaches CmdUpdate without pressing it.
  for (const char* count : {"1", "3", "5", "10", "10", "50"}) {
    // Type-over: the old 9 goes, Enter moves on and recalculates.
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(count));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }
  QCOMPARE(QApplication::focusWidget(), dialog.CmdUpdate);
  QCOMPARE(dialog.TOTAL->text(), QStringLiteral("79"));
  QCOMPARE(dialog.ZANZAN->text(), QStringLiteral("79"));
  QCOMPARE(Column(dialog.TX1, 6), QStringList({"1", "3", "5", "10", "10", "50"}));
  const QStringList shares{"0.01266", "0.03797", "0.06329", "0.12658", "0.12658", "0.63291"};
  QCOMPARE(Column(dialog.TX3, 6), shares);
  QCOMPARE(Column(dialog.TX4, 6), shares);
  QVERIFY(dialog.isVisible());  // Enter on the last box did not register
  QVERIFY(program->prompter.calls.isEmpty());
}

// Set counts 2, 3 and 15 total 20. A drawn count of 4 against row 1's 3 is warned and the box
// emptied, so 20 remain and the share stays 3/20 = 0.15000. Drawing all 3 leaves 17 and no share
// for the row. Drawing 1 leaves 19, giving (3-1)/19 = 0.10526.
void TicketCountsTest::drawnCountIsCheckedAgainstTheSetCount_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("said");
  QTest::addColumn<QString>("drawnBox");
  QTest::addColumn<QString>("remaining");
  QTest::addColumn<QString>("naturalBox");
  QTest::newRow("4 of 3") << "4"
                          << QStringList{Say(QStringLiteral("設定数より多い！"),
                                             MessageIcon::Warning)}
                          << ""
                          << "20"
                          << "0.15000";
  QTest::newRow("3 of 3") << "3" << QStringList{} << "3"
                          << "17"
                          << "";
  QTest::newRow("1 of 3") << "1" << QStringList{} << "1"
                          << "19"
                          << "0.10526";
}

void TicketCountsTest::drawnCountIsCheckedAgainstTheSetCount() {
  QFETCH(QString, typed);
  auto program = ProgramWith({2, 3, 15});
  KAKURITU dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // Drawn counts stay read-only until Check2 is ticked, and its label then shows the on text.
  QVERIFY(dialog.TX2[1]->isReadOnly());
  QTest::mouseClick(dialog.Check2, Qt::LeftButton);
  QCOMPARE(dialog.Label10->text(), QStringLiteral("（する）"));
  QVERIFY(!dialog.TX2[1]->isReadOnly());

  // Moving to another box is what makes the dialog check the drawn count against the set count.
  TypeInto(dialog.TX2[1], typed);
  MoveTo(dialog.TX1[2]);
  QTEST(Said(program->prompter), "said");
  QTEST(dialog.TX2[1]->text(), "drawnBox");
  QTEST(dialog.ZANZAN->text(), "remaining");
  QTEST(dialog.TX3[1]->text(), "naturalBox");
}

// Three kinds of 10 have natural shares of 0.33333, and the last row takes what the others leave:
// 0.3 + 0.3 leaves 0.4, and exactly 1 leaves 0. A value pushing the sum past 1 is warned and the
// old 0.3 kept. The last row refuses typing. Typing 0 empties the box, and the last row then gets
// 1 - 0.33333 = 0.66667.
void TicketCountsTest::manualProbabilities_data() {
  QTest::addColumn<QStringList>("typed");  // row:value, in order
  QTest::addColumn<QStringList>("said");
  QTest::addColumn<QStringList>("manualColumn");
  const QString overOne = Say(QStringLiteral("合計が１以上です！"), MessageIcon::Warning);
  const QString lastRow = Say(QStringLiteral("最終等は変更できません！"), MessageIcon::Warning);
  QTest::newRow("0.3 + 0.3") << QStringList{"0:0.3", "1:0.3"} << QStringList{}
                             << QStringList{"0.30000", "0.30000", "0.40000"};
  QTest::newRow("0.8 refused") << QStringList{"0:0.3", "1:0.3", "1:0.8"} << QStringList{overOne}
                               << QStringList{"0.30000", "0.30000", "0.40000"};
  QTest::newRow("exactly 1") << QStringList{"0:0.3", "1:0.7"} << QStringList{}
                             << QStringList{"0.30000", "0.70000", "0.00000"};
  QTest::newRow("last row") << QStringList{"2:0.5"} << QStringList{lastRow}
                            << QStringList{"0.33333", "0.33333", "0.33333"};
  QTest::newRow("0 empties") << QStringList{"0:0"} << QStringList{}
                             << QStringList{"", "0.33333", "0.66667"};
}

void TicketCountsTest::manualProbabilities() {
  QFETCH(QStringList, typed);
  auto program = ProgramWith({10, 10, 10});
  KAKURITU dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QTest::mouseClick(dialog.Check1, Qt::LeftButton);
  QCOMPARE(dialog.Label9->text(), QStringLiteral("（する）"));
  QCOMPARE(dialog.edited().prob.ManualProbOn, 1);
  for (const QString& entry : typed) {
    // Each entry is row:value. selectAll makes the typed value replace the old one, and moving to
    // CmdUpdate makes the dialog check it.
    const int row = entry.section(u':', 0, 0).toInt();
    dialog.TX4[row]->setFocus(Qt::TabFocusReason);
    dialog.TX4[row]->selectAll();
    QTest::keyClicks(dialog.TX4[row], entry.section(u':', 1));
    MoveTo(dialog.CmdUpdate);
  }
  QTEST(Said(program->prompter), "said");
  QTEST(Column(dialog.TX4, 3), "manualColumn");

  // The manual column is what gets registered; the natural one stays.
  program->prompter.clear();
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUpdate, Qt::LeftButton);
  const ProbabilityData saved = SavedStock(*program);
  QCOMPARE(saved.ManualProbOn, 1);
  QCOMPARE(saved.NaturalProb[0], 0.33333f);
  const QStringList manual = Column(dialog.TX4, 3);
  // An empty manual box is stored as probability 0.
  for (int row = 0; row < 3; ++row)
    QCOMPARE(saved.DrawProb[row], manual[row].isEmpty() ? 0.0f : manual[row].toFloat());
}

// All 2 of row 0's tickets are drawn, so the row shows no natural share; a manual probability
// typed for it is warned and emptied.
void TicketCountsTest::manualProbabilityOfAKindWithoutTicketsIsRefused() {
  auto program = ProgramWith({2, 3, 15}, {2, 0, 0});
  KAKURITU dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.TX3[0]->text(), QString());
  QTest::mouseClick(dialog.Check1, Qt::LeftButton);
  TypeInto(dialog.TX4[0], QStringLiteral("0.1"));
  MoveTo(dialog.TX4[1]);
  QCOMPARE(Said(program->prompter),
           QStringList{Say(QStringLiteral("残り本数がありません！"), MessageIcon::Warning)});
  QCOMPARE(dialog.TX4[0]->text(), QString());
}

void TicketCountsTest::aKindDrawnOutLosesItsManualProbability() {
  // Manual 0.3 on a kind, then its drawn count raised to all its tickets: a
  // stock that still gave it 0.3 would let the draw pick a kind with none left.
  auto program = ProgramWith({2, 3, 15});
  KAKURITU dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QTest::mouseClick(dialog.Check1, Qt::LeftButton);
  TypeInto(dialog.TX4[0], QStringLiteral("0.3"));
  MoveTo(dialog.TX4[1]);
  QCOMPARE(dialog.TX4[0]->text(), QStringLiteral("0.30000"));
  // Drawing both of row 0's 2 tickets clears its manual 0.3, in the box and in the dialog's edited
  // copy, without any prompt.
  QTest::mouseClick(dialog.Check2, Qt::LeftButton);
  TypeInto(dialog.TX2[0], QStringLiteral("2"));
  MoveTo(dialog.TX1[1]);
  QCOMPARE(dialog.TX4[0]->text(), QString());
  QCOMPARE(dialog.edited().prob.DrawProb[0], 0.0f);
  QVERIFY(program->prompter.calls.isEmpty());
}

void TicketCountsTest::clearKeepsSetCountsOnly() {
  // Set counts total 79 and drawn counts 1+2+0+4+0+9 = 16. The stock is saved with manual and
  // drawn editing on, so the dialog opens with both.
  auto program = ProgramWith({1, 3, 5, 10, 10, 50}, {1, 2, 0, 4, 0, 9});
  program->ctx.prob.ManualProbOn = 1;
  program->ctx.prob.DrawnEditOn = 1;
  program->ctx.prob.DrawProb = {0.2f, 0.2f, 0.1f, 0.1f, 0.1f, 0.3f};
  SaveProbabilityData(program->ctx);
  KAKURITU dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.TX4[0]->text(), QStringLiteral("0.20000"));

  program->prompter.yesNoAnswers = {true};
  // One yes answers the clear question, and a notice follows. Set counts stay and every drawn
  // count becomes 0. The manual column falls back to the natural shares, both checks go off with
  // their boxes read-only, and the remaining count returns to the full 79. The file keeps its old
  // drawn counts until 登録.
  QTest::mouseClick(dialog.CmdClr, Qt::LeftButton);
  QCOMPARE(Said(program->prompter),
           QStringList(
               {Ask(QStringLiteral("既当数、任意確率をクリアしますか？"), MessageIcon::Information),
                Say(QStringLiteral("クリアしました。"), MessageIcon::Information)}));
  QCOMPARE(Column(dialog.TX1, 6), QStringList({"1", "3", "5", "10", "10", "50"}));
  QCOMPARE(Column(dialog.TX2, 6), QStringList({"0", "0", "0", "0", "0", "0"}));
  QCOMPARE(Column(dialog.TX4, 6), Column(dialog.TX3, 6));
  QCOMPARE(dialog.TX3[0]->text(), QStringLiteral("0.01266"));
  QVERIFY(!dialog.Check1->isChecked() && !dialog.Check2->isChecked());
  QVERIFY(dialog.TX2[0]->isReadOnly() && dialog.TX4[0]->isReadOnly());
  QCOMPARE(dialog.ZANZAN->text(), QStringLiteral("79"));
  QCOMPARE(QApplication::focusWidget(), dialog.CmdUpdate);
  QCOMPARE(SavedStock(*program).DrawnCount[3], 4);  // nothing saved yet
}

void TicketCountsTest::newThenCloseBoxLeavesTheFileUnchanged() {
  // New, answered yes, zeroes every set count and empties the total, then puts focus on the first
  // count box for fresh entry.
  auto program = ProgramWith({1, 3, 5, 10, 10, 50}, {0, 1});
  const QByteArray before = program->readFile(kProbabilityFileName);
  KAKURITU dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdNew, Qt::LeftButton);
  QCOMPARE(Said(program->prompter),
           QStringList({Ask(QStringLiteral("設定を新規に登録しますか？"), MessageIcon::Information),
                        Say(QStringLiteral("すべてクリアしました。"), MessageIcon::Information)}));
  QCOMPARE(Column(dialog.TX1, 6), QStringList({"0", "0", "0", "0", "0", "0"}));
  QCOMPARE(dialog.TOTAL->text(), QString());
  QCOMPARE(QApplication::focusWidget(), dialog.TX1[0]);

  // The close box on the changed dialog asks as 登録 does; No closes it unstored.
  program->prompter.yesNoAnswers = {false};
  dialog.close();
  QVERIFY(!dialog.isVisible());
  QCOMPARE(program->readFile(kProbabilityFileName), before);
  // Three calls: the New question, its notice, and the register question raised by the close box.
  QCOMPARE(program->prompter.calls.size(), 3);
  QCOMPARE(program->prompter.calls[2].text, QStringLiteral("設定を登録しますか？"));
}

void TicketCountsTest::registerSavesOnYesOnly() {
  auto program = ProgramWith({1, 3, 5, 10, 10, 50});
  const QByteArray before = program->readFile(kProbabilityFileName);
  KAKURITU dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // TypeInto leaves the caret at the start, so 21 types over the 50; the total becomes
  // 1+3+5+10+10+21 = 50.
  TypeInto(dialog.TX1[5], QStringLiteral("21"));
  // The shortcut key does not move the focus itself; the box is still left first.
  program->prompter.yesNoAnswers = {false};
  QTest::keyClick(&dialog, Qt::Key_U, Qt::AltModifier);
  // QTRY waits for the Alt+U shortcut to reach the prompter. By then the total is already
  // recalculated, and the No answer leaves the dialog open and the file as it was.
  QTRY_COMPARE(program->prompter.calls.size(), 1);
  QCOMPARE(dialog.TOTAL->text(), QStringLiteral("50"));
  QVERIFY(dialog.isVisible());
  QCOMPARE(program->readFile(kProbabilityFileName), before);

  program->prompter.clear();
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUpdate, Qt::LeftButton);
  QCOMPARE(Said(program->prompter),
           QStringList({Ask(kRegister, MessageIcon::Information),
                        Say(QStringLiteral("登録しました！"), MessageIcon::Information)}));
  QVERIFY(!dialog.isVisible());
  // Yes stores row 5's 21 of 50 tickets as a natural share of 21/50 = 0.42 and closes the dialog
  // as accepted.
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  const ProbabilityData saved = SavedStock(*program);
  QCOMPARE(saved.SetCount[5], 21);
  QCOMPARE(saved.TotalCount, 50);
  QCOMPARE(saved.RemainingCount, 50);
  QCOMPARE(saved.NaturalProb[5], 0.42f);
}

// Set counts 3, 3 and 10 total 16, and drawing 1 from row 0 leaves 15. Then 5, more than the 3
// set, is typed and the button clicked at once. The warning comes before the register question.
// The drawn count is stored as 0, and the remaining count and row 0's share go back to 16 and 3/16
// = 0.1875 instead of staying at 15.
void TicketCountsTest::refusedDrawnCountDoesNotLeaveStaleTotals() {
  auto program = ProgramWith({3, 3, 10});
  KAKURITU dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QTest::mouseClick(dialog.Check2, Qt::LeftButton);
  TypeInto(dialog.TX2[0], QStringLiteral("1"));
  MoveTo(dialog.TX1[1]);
  QCOMPARE(dialog.ZANZAN->text(), QStringLiteral("15"));
  // Straight from the refused box to the button.
  dialog.TX2[0]->selectAll();
  TypeInto(dialog.TX2[0], QStringLiteral("5"));
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUpdate, Qt::LeftButton);
  QCOMPARE(program->prompter.texts(), QStringList({QStringLiteral("設定数より多い！"), kRegister,
                                                   QStringLiteral("登録しました！")}));
  const ProbabilityData saved = SavedStock(*program);
  QCOMPARE(saved.DrawnCount[0], 0);
  QCOMPARE(saved.RemainingCount, 16);
  QCOMPARE(saved.NaturalProb[0], 0.1875f);
}

void TicketCountsTest::keysMoveBetweenCountBoxes() {
  auto program = ProgramWith({1, 3, 5, 10, 10, 50});
  KAKURITU dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // Each key goes to whichever widget holds focus at that moment, since a press may move it.
  const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
  dialog.TX1[0]->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Down);
  QCOMPARE(QApplication::focusWidget(), dialog.TX1[1]);
  press(Qt::Key_Enter);
  QCOMPARE(QApplication::focusWidget(), dialog.TX1[2]);
  press(Qt::Key_Up);
  QCOMPARE(QApplication::focusWidget(), dialog.TX1[1]);
  press(Qt::Key_Up);
  press(Qt::Key_Up);  // nothing above the first row
  QCOMPARE(QApplication::focusWidget(), dialog.TX1[0]);

  // Type-over only at the very start: after End the digit is appended.
  QTest::keyClicks(dialog.TX1[0], QStringLiteral("7"));
  QCOMPARE(dialog.TX1[0]->text(), QStringLiteral("7"));
  QTest::keyClick(dialog.TX1[0], Qt::Key_End);
  QTest::keyClicks(dialog.TX1[0], QStringLiteral("2"));
  QCOMPARE(dialog.TX1[0]->text(), QStringLiteral("72"));
  // Letters never get into a count box.
  QTest::keyClicks(dialog.TX1[0], QStringLiteral("x"));
  QCOMPARE(dialog.TX1[0]->text(), QStringLiteral("72"));

  // Enter on a check box or a caption box neither registers nor beeps.
  dialog.Check1->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Return);
  QVERIFY(!dialog.Check1->isChecked());
  // The caption box passes the focus to CmdUpdate, and leaving the first count box updates the
  // total to 72+3+5+10+10+50 = 150.
  dialog.TB1[12]->setFocus(Qt::TabFocusReason);
  QCOMPARE(QApplication::focusWidget(), dialog.CmdUpdate);
  QCOMPARE(dialog.TOTAL->text(), QStringLiteral("150"));
  press(Qt::Key_Escape);  // closes nothing unasked
  QVERIFY(dialog.isVisible());
  QVERIFY(program->prompter.calls.isEmpty());

  // From the button, Enter presses it.
  program->prompter.yesNoAnswers = {false};
  press(Qt::Key_Return);
  QCOMPARE(Said(program->prompter), QStringList{Ask(kRegister, MessageIcon::Information)});
}

// The detail button is enabled only while OP3 is chosen. Clicking it stores the edited stock
// without asking, with mode 2 and the first count raised from 1 to 2 (total 80). It then calls the
// opener with mode 2, and the dialog stays open.
void TicketCountsTest::bandButtonSavesAndStaysOpen() {
  auto program = ProgramWith({1, 3, 5, 10, 10, 50});
  KAKURITU dialog(program->ctx);
  QList<int> opened;
  // The lambda only records each mode it is given.
  dialog.setBandDialogOpener([&opened](int mode) { opened << mode; });
  QVERIFY(ShowActive(dialog));
  QVERIFY(dialog.OP1->isChecked());
  QVERIFY(!dialog.CmdDtl->isEnabled());

  QTest::mouseClick(dialog.OP3, Qt::LeftButton, {}, QPoint(8, 12));
  QVERIFY(dialog.CmdDtl->isEnabled());
  TypeInto(dialog.TX1[0], QStringLiteral("2"));
  QTest::mouseClick(dialog.CmdDtl, Qt::LeftButton);
  QCOMPARE(opened, QList<int>{2});
  QVERIFY(dialog.isVisible());
  const ProbabilityData saved = SavedStock(*program);
  QCOMPARE(saved.BandMode, 2);
  QCOMPARE(saved.SetCount[0], 2);
  QCOMPARE(saved.TotalCount, 80);
  QVERIFY(program->prompter.calls.isEmpty());

  QTest::mouseClick(dialog.OP1, Qt::LeftButton, {}, QPoint(8, 12));
  QVERIFY(!dialog.CmdDtl->isEnabled());
}

// Four kinds: rows 4 and up are disabled, and the set count saved in row 6 is not shown. Each
// natural share is 5/20 = 0.25000, and Enter on the last row in use goes to the button.
void TicketCountsTest::unusedRowsAreDisabled() {
  auto program = ProgramWith({5, 5, 5, 5});
  program->ctx.prob.SetCount[6] = 7;  // stale row beyond the kinds in use
  SaveProbabilityData(program->ctx);
  KAKURITU dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QVERIFY(dialog.TX1[3]->isEnabled());
  QVERIFY(!dialog.TX1[4]->isEnabled() && !dialog.TX4[11]->isEnabled());
  QCOMPARE(dialog.TX1[6]->text(), QString());
  QCOMPARE(dialog.TX4[3]->text(), QStringLiteral("0.25000"));
  dialog.TX1[3]->setFocus(Qt::TabFocusReason);
  QTest::keyClick(dialog.TX1[3], Qt::Key_Return);
  QCOMPARE(QApplication::focusWidget(), dialog.CmdUpdate);
}

void TicketCountsTest::kindsEditedButNotRegisteredNeverReachTheStock() {
  // Eight kinds typed in the kinds dialog and closed without 登録: the
  // ticket counts still show six kinds, and a later 登録 stores their stock.
  // (Fewer kinds than rows with tickets are refused by the kinds dialog.)
  auto program = ProgramWith({1, 3, 5, 10, 20, 63}, {0, 1, 0, 2, 4, 9});
  {
    KSET01 kinds(program->ctx);
    QVERIFY(ShowActive(kinds));
    TypeInto(kinds.TX1, QStringLiteral("8"));
    MoveTo(kinds.TONM[0]);
    QCOMPARE(kinds.edited().env.KindCount, 8);
    kinds.reject();
  }
  // Rejecting the kinds dialog leaves the shared kind count at 6.
  QCOMPARE(program->ctx.env.KindCount, 6);

  KAKURITU dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QVERIFY(dialog.TX1[5]->isEnabled() && !dialog.TX1[6]->isEnabled());
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUpdate, Qt::LeftButton);
  const ProbabilityData saved = SavedStock(*program);
  QCOMPARE(saved.SetCount[4], 20);
  QCOMPARE(saved.SetCount[5], 63);
  QCOMPARE(saved.DrawnCount[5], 9);
  // Set counts total 1+3+5+10+20+63 = 102 and drawn counts 0+1+0+2+4+9 = 16, so 86 remain, and the
  // shared context is updated as well as the file.
  QCOMPARE(saved.TotalCount, 102);
  QCOMPARE(program->ctx.prob.RemainingCount, 102 - 16);
}

// QTEST_MAIN creates the application the widgets need and runs every slot; the .moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TicketCountsTest)
#include "kakuritu_ticket_counts_test.moc"
