/*
 * Drives the KSET01 prize-kinds dialog through typed keys, input-method commits, pastes, clicks
 * and list choices. It checks the kind count's limits and refusals, each row's name, class and
 * flags, and what registering writes to the environment file. Each test opens a dialog on a
 * factory-settings program. Edits reach the dialog's edited() copy at once, but the shared context
 * and the file change only through 登録 answered yes. Most checks follow MoveTo, because leaving a
 * box is when the dialog checks it. Yes/no answers are queued in the scripted prompter before the
 * click that asks.
 */
#include "dialogs/configuration/kset01_prize_kinds.h"
#include "dialog_driver.h"
#include "dialogs/common/number_box.h"
#include "engine/data_files.h"
#include "support/factory_program.h"
#include "support/test_program.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace dialog_driver;

namespace {

const QString kNoKind = QString();
// The three class choices in list order, so a stored class index picks its text.
const QStringList kClasses{QStringLiteral("大当"), QStringLiteral("小当"),
                           QStringLiteral("ハズレ")};

// Types the count and then leaves the box, which is when the dialog applies or refuses it.
void SetKindCount(KSET01& dialog, const QString& typed) {
  TypeInto(dialog.TX1, typed);
  MoveTo(dialog.TONM[0]);
}

// Queues one yes and clicks 登録, answering the register question so that the dialog saves and
// closes.
void Register(KSET01& dialog, TestProgram& program) {
  program.prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUpdate, Qt::LeftButton);
}

QWidget* Focused() { return QApplication::focusWidget(); }

}  // namespace

// Each _data slot fills a table whose rows run the slot of the same name once.
class PrizeKindsTest : public QObject {
  Q_OBJECT

 private slots:
  void loadShowsTheKindsInUse();
  void kindCountIsKeptWithinThreeAndTwelve_data();
  void kindCountIsKeptWithinThreeAndTwelve();
  void fewerKindsThanTheStockHoldsAreRefused();
  void boxCountFollowsTheKindCount_data();
  void boxCountFollowsTheKindCount();
  void registerStoresClassesFlagsAndNames();
  void classNotInTheListIsRefused();
  void nameTheFileCannotHoldIsRefused_data();
  void nameTheFileCannotHoldIsRefused();
  void lookAlikesAreStoredAsWindowsCharacters();
  void nameBoxSaysHowMuchIsLeft_data();
  void nameBoxSaysHowMuchIsLeft();
  void longNameInTheFileIsKeptWhole();
  void defaultNames();
  void keysMoveThroughTheRows();
};

// Factory settings use six kinds. A name planted in row 6 is not shown and that row's controls are
// disabled, while row 5 stays enabled. Every class list holds the three entries, and opening asks
// nothing.
void PrizeKindsTest::loadShowsTheKindsInUse() {
  auto program = FactorySettingsProgram();
  program->ctx.env.KindName[6] = QStringLiteral("残り");  // beyond the kinds in use
  KSET01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.TX1->text(), QStringLiteral("6"));
  QCOMPARE(dialog.TONM[0]->text(), program->ctx.env.KindName[0]);
  QCOMPARE(dialog.CB1[0]->count(), 3);
  QCOMPARE(dialog.CB1[0]->currentText(), kClasses[program->ctx.env.KindClass[0]]);
  QCOMPARE(dialog.TONM[6]->text(), QString());
  QCOMPARE(dialog.CB1[6]->currentText(), QString());
  QVERIFY(dialog.TONM[5]->isEnabled() && dialog.CK2[5]->isEnabled());
  QVERIFY(!dialog.TONM[6]->isEnabled() && !dialog.CB1[6]->isEnabled() &&
          !dialog.CK1[6]->isEnabled());
  QVERIFY(program->prompter.calls.isEmpty());
}

// Typed counts are held within 3 to 12: 15 becomes 12, 1 and non-digits become 3, 9 stays, and a
// full-width digit is read as its number.
void PrizeKindsTest::kindCountIsKeptWithinThreeAndTwelve_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("kinds");
  QTest::newRow("15") << "15" << 12;
  QTest::newRow("1") << "1" << 3;
  QTest::newRow("letters") << "ab" << 3;
  QTest::newRow("9") << "9" << 9;
  QTest::newRow("full-width 8") << "８" << 8;
}

void PrizeKindsTest::kindCountIsKeptWithinThreeAndTwelve() {
  QFETCH(QString, typed);
  QFETCH(int, kinds);
  auto program = FactorySettingsProgram();
  const QByteArray before = program->readFile(kEnvironmentFileName);
  KSET01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  SetKindCount(dialog, typed);
  QCOMPARE(dialog.TX1->text(), QString::number(kinds));
  QCOMPARE(dialog.edited().env.KindCount, kinds);  // in the dialog's copy at once
  QCOMPARE(program->ctx.env.KindCount, 6);         // the shared record waits for 登録
  // Exactly the first kinds name boxes are enabled.
  for (int row = 0; row < 12; ++row) QCOMPARE(dialog.TONM[row]->isEnabled(), row < kinds);
  QCOMPARE(program->readFile(kEnvironmentFileName), before);  // but not saved
}

// The factory stock has tickets in six kinds: three kinds would leave 70 of
// them out of the draw (or, before, hand out ３等 that do not exist).
void PrizeKindsTest::fewerKindsThanTheStockHoldsAreRefused() {
  auto program = FactorySettingsProgram();
  program->ctx.prob = FactoryProbabilityData();
  const QByteArray before = program->readFile(kEnvironmentFileName);
  KSET01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // Three kinds are refused with a single message that names each row beyond kind 3 still holding
  // tickets, with its count, and the count returns to 6 in the box and in the edited copy.
  SetKindCount(dialog, QStringLiteral("3"));
  QCOMPARE(dialog.TX1->text(), QStringLiteral("6"));
  QCOMPARE(dialog.edited().env.KindCount, 6);
  const QStringList texts = program->prompter.texts();
  QCOMPARE(texts.size(), 1);
  QVERIFY2(texts[0].startsWith(QStringLiteral("種類数を 3 にすると")), qPrintable(texts[0]));
  QVERIFY(texts[0].contains(QStringLiteral("№4「４等」 10本、№5「５等」 10本、№6「はずれ」 50本")));
  QCOMPARE(program->readFile(kEnvironmentFileName), before);

  // More kinds take nothing away; and once kinds 4 to 6 hold no tickets, fewer are fine.
  program->prompter.clear();
  SetKindCount(dialog, QStringLiteral("8"));
  QCOMPARE(dialog.TX1->text(), QStringLiteral("8"));
  // Once rows 3 to 5 of the shared stock hold no tickets, a new dialog accepts 3 kinds and
  // registers them with just the question and its notice.
  for (int i = 3; i < 6; ++i) program->ctx.prob.SetCount[i] = 0;
  KSET01 again(program->ctx);
  QVERIFY(ShowActive(again));
  SetKindCount(again, QStringLiteral("3"));
  QCOMPARE(again.TX1->text(), QStringLiteral("3"));
  Register(again, *program);
  QCOMPARE(SavedEnvironment(*program).KindCount, 3);
  QCOMPARE(program->prompter.texts(),
           QStringList({QStringLiteral("設定を登録しますか？"), QStringLiteral("登録しました！")}));
}

// The stored box count equals the kind count for 4 and 6. It is 9 for 7 and 8, and 12 for 10 and
// 12.
void PrizeKindsTest::boxCountFollowsTheKindCount_data() {
  QTest::addColumn<QString>("kinds");
  QTest::addColumn<int>("boxes");
  QTest::newRow("4") << "4" << 4;
  QTest::newRow("6") << "6" << 6;
  QTest::newRow("7") << "7" << 9;
  QTest::newRow("8") << "8" << 9;
  QTest::newRow("10") << "10" << 12;
  QTest::newRow("12") << "12" << 12;
}

void PrizeKindsTest::boxCountFollowsTheKindCount() {
  QFETCH(QString, kinds);
  auto program = FactorySettingsProgram();
  KSET01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  SetKindCount(dialog, kinds);
  Register(dialog, *program);
  QCOMPARE(program->prompter.texts(),
           QStringList({QStringLiteral("設定を登録しますか？"), QStringLiteral("登録しました！")}));
  const EnvironmentData saved = SavedEnvironment(*program);
  QCOMPARE(saved.KindCount, kinds.toInt());
  QTEST(int(saved.BoxCount), "boxes");
  QVERIFY(!dialog.isVisible());
}

// With 8 kinds, row 6 takes a name, class index 2 and the CK1 flag, and CK2 on row 1 flips
// whatever reach value it had. Rows whose list shows nothing store class 99, whether in use (row
// 7) or not (row 11), and unused rows store empty names.
void PrizeKindsTest::registerStoresClassesFlagsAndNames() {
  auto program = FactorySettingsProgram();
  KSET01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  SetKindCount(dialog, QStringLiteral("8"));
  TypeInto(dialog.TONM[6], QStringLiteral("７等"));
  dialog.CB1[6]->setFocus(Qt::TabFocusReason);
  dialog.CB1[6]->setCurrentIndex(2);
  QTest::mouseClick(dialog.CK1[6], Qt::LeftButton);
  QTest::mouseClick(dialog.CK2[1], Qt::LeftButton);
  const bool reachBefore = program->ctx.env.KindReach[1] != 0;
  Register(dialog, *program);

  const EnvironmentData saved = SavedEnvironment(*program);
  QCOMPARE(saved.KindName[6], QStringLiteral("７等"));
  QCOMPARE(saved.KindClass[6], 2);
  QCOMPARE(saved.KindFlash[6], 1);
  QCOMPARE(saved.KindReach[1], reachBefore ? 0 : 1);
  QCOMPARE(saved.KindClass[7], 99);   // in use, list left showing nothing
  QCOMPARE(saved.KindClass[11], 99);  // not in use
  QCOMPARE(saved.KindName[11], QString());
  QCOMPARE(saved.KindClass[0], program->ctx.env.KindClass[0]);
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void PrizeKindsTest::classNotInTheListIsRefused() {
  auto program = FactorySettingsProgram();
  KSET01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  const QString before = dialog.CB1[1]->currentText();
  dialog.CB1[1]->setFocus(Qt::TabFocusReason);
  // Selecting the combo box's line edit makes the typed keys replace the current class.
  dialog.CB1[1]->lineEdit()->selectAll();
  TypeKeys(dialog.CB1[1], QStringLiteral("中当"));
  QCOMPARE(dialog.CB1[1]->currentText(), QStringLiteral("中当"));
  // Opening and closing the list is no new entry into the box.
  dialog.CB1[1]->showPopup();
  // The short wait lets the popup appear before it is hidden.
  QTest::qWait(50);
  dialog.CB1[1]->hidePopup();
  QTRY_COMPARE(QApplication::focusWidget(), dialog.CB1[1]);
  QVERIFY(program->prompter.calls.isEmpty());
  QCOMPARE(dialog.CB1[1]->currentText(), QStringLiteral("中当"));
  MoveTo(dialog.TONM[2]);
  // A class outside the three entries is warned only when focus moves to another control, and the
  // previous class comes back.
  QCOMPARE(Said(program->prompter),
           QStringList{Say(QStringLiteral("リストから選択してください！"), MessageIcon::Warning)});
  QCOMPARE(dialog.CB1[1]->currentText(), before);

  // A class typed in full matches the list and passes.
  program->prompter.clear();
  dialog.CB1[1]->setFocus(Qt::TabFocusReason);
  dialog.CB1[1]->lineEdit()->selectAll();
  // 小当 matches the second entry, so index 1 is stored.
  TypeKeys(dialog.CB1[1], QStringLiteral("小当"));
  MoveTo(dialog.TONM[2]);
  QVERIFY(program->prompter.calls.isEmpty());
  Register(dialog, *program);
  QCOMPARE(SavedEnvironment(*program).KindClass[1], 1);
}

// Each row gives a name the environment file cannot hold, with the part of it the warning must
// quote: the double quote, or the character missing from CP932.
void PrizeKindsTest::nameTheFileCannotHoldIsRefused_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");  // what the warning names
  QTest::newRow("double quote") << QStringLiteral("A\"B") << QStringLiteral("\"");
  QTest::newRow("no CP932 character")
      << QStringLiteral("景品\u2661") << QStringLiteral("「\u2661」");
}

void PrizeKindsTest::nameTheFileCannotHoldIsRefused() {
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  auto program = FactorySettingsProgram();
  KSET01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  const QString before = dialog.TONM[2]->text();
  dialog.TONM[2]->setFocus(Qt::TabFocusReason);
  dialog.TONM[2]->selectAll();
  // The box takes every key; the refusal comes on leaving, restores the earlier name, and 登録
  // stores that name.
  TypeKeys(dialog.TONM[2], typed);
  QCOMPARE(dialog.TONM[2]->text(), typed);
  MoveTo(dialog.CB1[2]);
  QCOMPARE(program->prompter.calls.size(), 1);
  QCOMPARE(program->prompter.calls[0].icon, MessageIcon::Warning);
  QVERIFY2(program->prompter.calls[0].text.contains(shown),
           qPrintable(program->prompter.calls[0].text));
  QCOMPARE(dialog.TONM[2]->text(), before);

  Register(dialog, *program);
  QCOMPARE(SavedEnvironment(*program).KindName[2], before);
}

// U+301C is turned into U+FF5E on leaving, without a warning. That form is what is stored, and the
// file must hold the exact bytes the test lists.
void PrizeKindsTest::lookAlikesAreStoredAsWindowsCharacters() {
  auto program = FactorySettingsProgram();
  KSET01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  dialog.TONM[1]->setFocus(Qt::TabFocusReason);
  dialog.TONM[1]->selectAll();
  // What a Linux input method gives for the wave dash.
  TypeKeys(dialog.TONM[1], QStringLiteral("10時\u301C11時"));
  MoveTo(dialog.CB1[1]);
  QCOMPARE(program->prompter.calls.size(), 0);
  QCOMPARE(dialog.TONM[1]->text(), QStringLiteral("10時\uFF5E11時"));

  Register(dialog, *program);
  QCOMPARE(SavedEnvironment(*program).KindName[1], QStringLiteral("10時\uFF5E11時"));
  QVERIFY(program->readFile(kEnvironmentFileName).contains(QByteArray::fromHex("8e9e8160")));
}

void PrizeKindsTest::nameBoxSaysHowMuchIsLeft_data() {
  // How the name reaches the box: key by key, committed at once by an input
  // method, or pasted.
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("kept");
  QTest::addColumn<QString>("room");  // what the line under the rows begins with
  QTest::addColumn<bool>("warned");   // told in red that characters did not go in
  // The limit is eight characters: 5 used leaves 3, and 8 leaves 0. An eleven-character name is
  // cut to its first eight whether typed, committed or pasted, and the room line then says so.
  QTest::newRow("five of eight") << "keys" << QStringLiteral("商品券３千")
                                 << QStringLiteral("商品券３千")
                                 << QStringLiteral("№2 の名称　5/8文字（あと3文字）") << false;
  QTest::newRow("exactly eight") << "keys" << QStringLiteral("12345678")
                                 << QStringLiteral("12345678")
                                 << QStringLiteral("№2 の名称　8/8文字（あと0文字）") << false;
  QTest::newRow("keys past the end")
      << "keys" << QStringLiteral("2等　商品券3000円") << QStringLiteral("2等　商品券30")
      << QStringLiteral("№2 の名称　8/8文字　8文字までです。") << true;
  QTest::newRow("input method past the end")
      << "input method" << QStringLiteral("参加賞　オリジナルポケットティッシュ２個")
      << QStringLiteral("参加賞　オリジナ") << QStringLiteral("№2 の名称　8/8文字　8文字までです。")
      << true;
  QTest::newRow("pasted past the end")
      << "paste" << QStringLiteral("2等　商品券3000円") << QStringLiteral("2等　商品券30")
      << QStringLiteral("№2 の名称　8/8文字　8文字までです。") << true;
}

// A name longer than the box was cut without a word, and the cut name saved.
// The box takes its eight characters, and the line under the rows says how
// many are used and, when more came, that they did not go in.
void PrizeKindsTest::nameBoxSaysHowMuchIsLeft() {
  QFETCH(QString, entry);
  QFETCH(QString, typed);
  QFETCH(QString, kept);
  QFETCH(QString, room);
  QFETCH(bool, warned);
  auto program = FactorySettingsProgram();
  KSET01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QLineEdit* box = dialog.TONM[1];
  box->setFocus(Qt::TabFocusReason);
  box->clear();
  // An input method commit arrives as one event carrying the whole string; paste goes through the
  // clipboard and Ctrl+V; other rows are typed key by key.
  if (entry == "input method") {
    QInputMethodEvent commit;
    commit.setCommitString(typed);
    QApplication::sendEvent(box, &commit);
  } else if (entry == "paste") {
    QApplication::clipboard()->setText(typed);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
  } else {
    TypeKeys(box, typed);
  }
  // Handling pending events lets the dialog update the box and the room line before they are read.
  QCoreApplication::processEvents();
  QCOMPARE(box->text(), kept);
  QVERIFY2(dialog.NameRoom->text().startsWith(room), qPrintable(dialog.NameRoom->text()));
  // The room line's text is red exactly when characters were cut.
  QCOMPARE(dialog.NameRoom->palette().color(QPalette::WindowText) == QColor(Qt::red), warned);

  MoveTo(dialog.CB1[1]);
  Register(dialog, *program);
  QCOMPARE(SavedEnvironment(*program).KindName[1], kept);
}

// A name the file already holds is never cut by opening the dialog and
// registering: the box shows it whole and says it is over the length.
void PrizeKindsTest::longNameInTheFileIsKeptWhole() {
  // A 20-character name from the file is shown and stored whole, with the room line reading 20/8.
  // In a second dialog, 14 backspaces leave 6 characters. Of the three typed next only two fit,
  // which gives 8.
  auto program = FactorySettingsProgram();
  const QString longName = QStringLiteral("参加賞　オリジナルポケットティッシュ２個");
  program->ctx.env.KindName[5] = longName;
  KSET01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.TONM[5]->text(), longName);
  MoveTo(dialog.TONM[5]);
  QVERIFY2(dialog.NameRoom->text().startsWith(QStringLiteral("№6 の名称　20/8文字（")),
           qPrintable(dialog.NameRoom->text()));
  MoveTo(dialog.CB1[5]);
  Register(dialog, *program);
  QCOMPARE(SavedEnvironment(*program).KindName[5], longName);

  // Shortened, the box takes no more than eight again.
  KSET01 again(program->ctx);
  QVERIFY(ShowActive(again));
  again.TONM[5]->setFocus(Qt::TabFocusReason);
  again.TONM[5]->setCursorPosition(longName.size());
  for (int i = 0; i < 14; ++i) QTest::keyClick(again.TONM[5], Qt::Key_Backspace);
  QCOMPARE(again.TONM[5]->text(), QStringLiteral("参加賞　オリ"));
  TypeKeys(again.TONM[5], QStringLiteral("ジナル"));
  QCOMPARE(again.TONM[5]->text(), QStringLiteral("参加賞　オリジナ"));
}

void PrizeKindsTest::defaultNames() {
  auto program = FactorySettingsProgram();
  // Every name is set to the same placeholder, so that default names can be told apart from it.
  for (QString& name : program->ctx.env.KindName) name = QStringLiteral("旧");
  const QByteArray before = program->readFile(kEnvironmentFileName);
  KSET01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));

  // No keeps the names. Yes fills the six rows in use with defaults and empties the other six. At
  // 12 kinds another yes fills row 11 too, and none of it reaches the file.
  program->prompter.yesNoAnswers = {false};
  QTest::mouseClick(dialog.CmdUsl, Qt::LeftButton);
  QCOMPARE(dialog.TONM[0]->text(), QStringLiteral("旧"));

  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUsl, Qt::LeftButton);
  QCOMPARE(Said(program->prompter),
           QStringList(2, Ask(QStringLiteral("表示を既定値にしますか？"), MessageIcon::None)));
  QStringList names;
  for (QLineEdit* name : dialog.TONM) names << name->text();
  QCOMPARE(names,
           QStringList({"１等", "２等", "３等", "４等", "５等", "６等", "", "", "", "", "", ""}));

  // With twelve kinds every row keeps its default name.
  SetKindCount(dialog, QStringLiteral("12"));
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUsl, Qt::LeftButton);
  QCOMPARE(dialog.TONM[11]->text(), QStringLiteral("１２等"));
  QCOMPARE(program->readFile(kEnvironmentFileName), before);  // nothing saved
}

// Enter goes from the kind count to the first name, from a name to its class list, and from a
// class list to the next row's name; Up and Down step back along the same path. The 4 typed at the
// start replaces the count, and Enter applies it.
void PrizeKindsTest::keysMoveThroughTheRows() {
  auto program = FactorySettingsProgram();
  KSET01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  const auto press = [](Qt::Key key) { QTest::keyClick(Focused(), key); };

  // Type-over in the kind count, then Enter to the first name.
  dialog.TX1->setFocus(Qt::TabFocusReason);
  TypeKeys(dialog.TX1, QStringLiteral("4"));
  QCOMPARE(dialog.TX1->text(), QStringLiteral("4"));
  press(Qt::Key_Return);
  QCOMPARE(Focused(), dialog.TONM[0]);
  QCOMPARE(dialog.edited().env.KindCount, 4);
  press(Qt::Key_Up);
  QCOMPARE(Focused(), dialog.TX1);
  press(Qt::Key_Down);
  QCOMPARE(Focused(), dialog.TONM[0]);
  press(Qt::Key_Return);
  QCOMPARE(Focused(), dialog.CB1[0]);
  press(Qt::Key_Return);
  QCOMPARE(Focused(), dialog.TONM[1]);
  press(Qt::Key_Up);
  QCOMPARE(Focused(), dialog.CB1[0]);

  // Enter in the last row in use goes to the button, and does not press it.
  dialog.CB1[3]->setFocus(Qt::TabFocusReason);
  press(Qt::Key_Return);
  QCOMPARE(Focused(), dialog.CmdUpdate);
  QVERIFY(dialog.isVisible());
  // A caption box hands the focus on.
  dialog.DTB[7]->setFocus(Qt::TabFocusReason);
  QCOMPARE(Focused(), dialog.CmdUpdate);
  QVERIFY(program->prompter.calls.isEmpty());
}

// QTEST_MAIN creates the application and runs every slot; the .moc include supplies the Q_OBJECT
// code for this .cpp-declared class.
QTEST_MAIN(PrizeKindsTest)
#include "kset01_prize_kinds_test.moc"
