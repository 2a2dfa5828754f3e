/*
 * Drives the time-band dialog RndFRMA and the count-band dialog RndFRMB through their shared
 * BandGridDialog base, against programs built by ProgramWith from per-kind ticket stocks and a
 * scripted prompter. Entries are written as "column.row=text", found with Control and typed with
 * TypeEntries, which leaves each field for CmdUpd so that its check runs at once. Each case then
 * compares the prompter's messages, the cells, the dialog's edited record, the stock file and the
 * shared ctx.prob. The last two cases draw with the saved count band and open the count-band
 * dialog from KAKURITU.
 */
#include "dialog_driver.h"
#include "dialogs/common/number_box.h"
#include "dialogs/configuration/kakuritu_ticket_counts.h"
#include "dialogs/configuration/rndfrma_time_bands.h"
#include "dialogs/configuration/rndfrmb_count_bands.h"
#include "engine/data_files.h"
#include "engine/draw.h"
#include "stock_program.h"
#include "support/scripted_random.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace dialog_driver;

namespace {

// Mode numbers as tests and KAKURITU's band opener pass them; 2 is also the BandMode stored for
// count bands.
constexpr int kTimeBands = 1;
constexpr int kCountBands = 2;

// Any mode other than kTimeBands opens the count-band dialog.
std::unique_ptr<BandGridDialog> OpenBands(int mode, ProgramContext& ctx) {
  if (mode == kTimeBands) return std::make_unique<RndFRMA>(ctx);
  return std::make_unique<RndFRMB>(ctx);
}

// Texts of the first rows cells; rows must not exceed the twelve cells.
QStringList Column(const std::array<QLineEdit*, 12>& cells, int rows) {
  QStringList texts;
  for (int i = 0; i < rows; ++i) texts << cells[i]->text();
  return texts;
}

// A control by the name a table gives it: "TX3.2", "TJ1.0", "CmdUpd".
QWidget* Control(const BandGridDialog& d, const QString& name) {
  if (name == u"CmdUpd") return d.CmdUpd;
  const QString column = name.section(u'.', 0, 0);
  const int index = name.section(u'.', 1).toInt();
  if (column == u"TJ1") return d.TJ1[index];
  if (column == u"TJ2") return d.TJ2[index];
  const std::array<QLineEdit*, 12>& cells = column == u"TX3"   ? d.TX3
                                            : column == u"NX3" ? d.NX3
                                            : column == u"TX4" ? d.TX4
                                                               : d.NX4;
  return cells[index];
}

// Types each "name=text" into its control and leaves it for the button.
void TypeEntries(const BandGridDialog& dialog, const QStringList& entries) {
  for (const QString& entry : entries) {
    QWidget* control = Control(dialog, entry.section(u'=', 0, 0));
    // Everything after the first '=' is typed; an empty text types nothing, yet the field is still
    // left below.
    TypeInto(control, entry.section(u'=', 1));
    // Leaving for CmdUpd runs the field's check before the next entry, so messages come in entry
    // order.
    MoveTo(dialog.CmdUpd);
  }
}

void StoreTimes(ProbabilityData& p, const char* b1s, const char* b1e, const char* b2s,
                const char* b2e) {
  // QTime::fromString with the default format reads "HH:mm:ss" texts; text it cannot read gives an
  // invalid time.
  const auto time = [](const char* text) { return QTime::fromString(QString::fromLatin1(text)); };
  p.TimeBand1Start = time(b1s);
  p.TimeBand1End = time(b1e);
  p.TimeBand2Start = time(b2s);
  p.TimeBand2End = time(b2e);
}

QString Warn(const char* text) { return Say(QString::fromUtf8(text), MessageIcon::Warning); }

const QString kAskRegister = Ask(QStringLiteral("設定を登録しますか？"), MessageIcon::Information);
// Ends differently from the picture dialogs' registered message; the band dialogs' exact text is
// this one.
const QString kRegistered = Say(QStringLiteral("登録しました。"), MessageIcon::Information);

}  // namespace

class BandDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void switchingABandCopiesTheStockAndOffBlanksIt_data();
  void switchingABandCopiesTheStockAndOffBlanksIt();
  void probabilityCells_data();
  void probabilityCells();
  void capCannotExceedTheSetCount();
  void timeLimits_data();
  void timeLimits();
  void onlyMidnightBlanksATimeFieldOnEntry();
  void countLimits_data();
  void countLimits();
  void keysMoveAsTheOperatorsExpect_data();
  void keysMoveAsTheOperatorsExpect();
  void saveStoresTheBandsAndSwitchesTheOtherKindOff_data();
  void saveStoresTheBandsAndSwitchesTheOtherKindOff();
  void saveRefusesABandThatEndsBeforeItStarts_data();
  void saveRefusesABandThatEndsBeforeItStarts();
  void closeOrFailedSaveLeavesFileAndRecordsAsTheyWere_data();
  void closeOrFailedSaveLeavesFileAndRecordsAsTheyWere();
  void clearBlanksAndSwitchesBothBandsOff_data();
  void clearBlanksAndSwitchesBothBandsOff();
  void countBandSetHereDecidesTheDrawsInsideIt();
  void ticketCountsRegisterKeepsTheBandsJustSaved();
};

void BandDialogsTest::switchingABandCopiesTheStockAndOffBlanksIt_data() {
  QTest::addColumn<int>("mode");
  QTest::newRow("time bands") << kTimeBands;
  QTest::newRow("count bands") << kCountBands;
}

void BandDialogsTest::switchingABandCopiesTheStockAndOffBlanksIt() {
  QFETCH(int, mode);
  // Band 2 is stored on with values of its own; band 1 is off.
  auto program = ProgramWith({2, 3, 15}, {0, 1}, [](ProbabilityData& p) {
    p.TimeBand2On = p.CountBand2On = 1;
    p.TimeBand2Prob = p.CountBand2Prob = {0.2f, 0.1f, 0.7f};
    p.TimeBand2Cap = p.CountBand2Cap = {1, 2, 0};
  });
  auto dialog = OpenBands(mode, program->ctx);
  QVERIFY(ShowActive(*dialog));
  // Focus starts on band 1's switch.
  QCOMPARE(QApplication::focusWidget(), dialog->CK2);
  QCOMPARE(Column(dialog->NX0, 3), QStringList({"2", "3", "15"}));
  QCOMPARE(Column(dialog->NX1, 3), QStringList({"0", "1", "0"}));
  QCOMPARE(Column(dialog->TX1, 3), QStringList({"0.10526", "0.10526", "0.78947"}));
  // A band stored on shows its own values, editable.
  QCOMPARE(Column(dialog->TX4, 3), QStringList({"0.20000", "0.10000", "0.70000"}));
  // A stored cap of 0 shows as a blank cell.
  QCOMPARE(Column(dialog->NX4, 3), QStringList({"1", "2", ""}));
  QVERIFY(dialog->CK3->isChecked() && !dialog->TX4[0]->isReadOnly());
  QCOMPARE(dialog->LBX3->text(), QStringLiteral("（する）"));
  // The starting off label uses ASCII parentheses; the one set on switching off uses full-width
  // ones, and the test pins both.
  QCOMPARE(dialog->LBX2->text(), QStringLiteral("(しない)"));
  QVERIFY(dialog->TX3[0]->isReadOnly() && dialog->TJ1[0]->isReadOnly());
  // Row 3 is disabled because only three kinds exist.
  QVERIFY(!dialog->TX3[3]->isEnabled());

  // Switching band 1 on copies the natural shares into TX3 and the stock into NX3, and unlocks its
  // cells and limits.
  QTest::mouseClick(dialog->CK2, Qt::LeftButton);
  QCOMPARE(dialog->LBX2->text(), QStringLiteral("（する）"));
  QCOMPARE(Column(dialog->TX3, 3), Column(dialog->TX1, 3));
  QCOMPARE(Column(dialog->NX3, 3), Column(dialog->NX0, 3));
  QVERIFY(!dialog->TX3[2]->isReadOnly() && !dialog->NX3[0]->isReadOnly());
  QVERIFY(!dialog->TJ1[1]->isReadOnly());
  QCOMPARE(dialog->TX3[3]->text(), QString());  // rows beyond the kinds stay empty

  // Switching both bands off blanks all four band columns and locks them again, without a message.
  for (QCheckBox* check : {dialog->CK2, dialog->CK3}) QTest::mouseClick(check, Qt::LeftButton);
  QCOMPARE(dialog->LBX2->text(), QStringLiteral("（しない）"));
  for (const auto* column : {&dialog->TX3, &dialog->NX3, &dialog->TX4, &dialog->NX4})
    QCOMPARE(Column(*column, 3), QStringList({"", "", ""}));
  QVERIFY(dialog->TX4[1]->isReadOnly() && dialog->TJ2[0]->isReadOnly());
  QVERIFY(program->prompter.calls.isEmpty());

  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog->CmdUpd, Qt::LeftButton);
  const ProbabilityData saved = SavedStock(*program);
  // A default-constructed record stands for the blanked values; time and count band arrays are
  // compared against its time-band members.
  const ProbabilityData none;
  QCOMPARE(mode == kTimeBands ? saved.TimeBand2Prob : saved.CountBand2Prob, none.TimeBand2Prob);
  QCOMPARE(mode == kTimeBands ? saved.TimeBand2Cap : saved.CountBand2Cap, none.TimeBand2Cap);
  QCOMPARE(mode == kTimeBands ? saved.TimeBand2On : saved.CountBand2On, 0);
}

void BandDialogsTest::probabilityCells_data() {
  QTest::addColumn<int>("kinds");
  QTest::addColumn<QStringList>("typed");
  QTest::addColumn<QStringList>("said");
  QTest::addColumn<QStringList>("column");
  const QString overOne = Warn("合計が１以上です！");
  const QString lastRow = Warn("最終等は変更できません！");
  const QString outOfRange = Warn("確率は0～1の範囲で入力してください！");
  // A total of exactly 1 passes, leaving the last row 0.00000.
  QTest::newRow("0.5 and 0.5") << 3 << QStringList{"TX3.0=0.5", "TX3.1=0.5"} << QStringList{}
                               << QStringList{"0.50000", "0.50000", "0.00000"};
  // 0.6 + 0.5 = 1.1 is refused, so row 1 goes back to 0.33333 and the last row takes 1 - 0.6 -
  // 0.33333 = 0.06667.
  QTest::newRow("0.6 and 0.5") << 3 << QStringList{"TX3.0=0.6", "TX3.1=0.5"} << QStringList{overOne}
                               << QStringList{"0.60000", "0.33333", "0.06667"};
  // A typed 0 shows blank, and the last row takes 1 - 0 - 0.33333 = 0.66667.
  QTest::newRow("0 blanks") << 3 << QStringList{"TX3.0=0"} << QStringList{}
                            << QStringList{"", "0.33333", "0.66667"};
  QTest::newRow("1.5") << 3 << QStringList{"TX3.0=1.5"} << QStringList{outOfRange}
                       << QStringList{"0.33333", "0.33333", "0.33333"};
  QTest::newRow("-0.1") << 3 << QStringList{"TX3.0=-0.1"} << QStringList{outOfRange}
                        << QStringList{"0.33333", "0.33333", "0.33333"};
  // The last row only holds the remainder; typing there is refused and changes nothing.
  QTest::newRow("last row") << 3 << QStringList{"TX3.2=0.5"} << QStringList{lastRow}
                            << QStringList{"0.33333", "0.33333", "0.33333"};
  // With one kind, row 0 is the last row, so it stays 1.00000.
  QTest::newRow("one kind") << 1 << QStringList{"TX3.0=0.5"} << QStringList{lastRow}
                            << QStringList{"1.00000"};
}

void BandDialogsTest::probabilityCells() {
  QFETCH(int, kinds);
  QFETCH(QStringList, typed);
  // Ten tickets of each kind give the starting shares of 0.33333.
  auto program = ProgramWith(QList<int>(kinds, 10));
  RndFRMA dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QTest::mouseClick(dialog.CK2, Qt::LeftButton);
  TypeEntries(dialog, typed);
  QTEST(Said(program->prompter), "said");
  QTEST(Column(dialog.TX3, kinds), "column");
  // The record holds what the cells show, the last row's remainder included.
  const QStringList shown = Column(dialog.TX3, kinds);
  for (int row = 0; row < kinds; ++row)
    QCOMPARE(dialog.edited().prob.TimeBand1Prob[row], shown[row].toFloat());
  // Typing changes only the dialog's own copy; the shared record keeps its default shares.
  QCOMPARE(program->ctx.prob.TimeBand1Prob, ProbabilityData{}.TimeBand1Prob);  // shared: untouched
}

void BandDialogsTest::capCannotExceedTheSetCount() {
  auto program = ProgramWith({2, 3, 15}, {}, [](ProbabilityData& p) {
    p.CountBand1On = p.CountBand2On = 1;
    p.CountBand1Cap = p.CountBand2Cap = {1, 1, 1};
  });
  RndFRMB dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // Against stocks 2, 3 and 15: 3 fits kind 1, 3 exceeds kind 0's 2, 4 exceeds kind 1's 3, and 15
  // equals kind 2's stock; the two refused cells go back to 1.
  TypeEntries(dialog, {"NX3.1=3", "NX3.0=3", "NX4.1=4", "NX4.2=15"});
  const QString tooMany = Warn("設定本数より多い設定はできません！");
  QCOMPARE(Said(program->prompter), QStringList({tooMany, tooMany}));
  QCOMPARE(Column(dialog.NX3, 3), QStringList({"1", "3", "1"}));
  QCOMPARE(Column(dialog.NX4, 3), QStringList({"1", "1", "15"}));
}

void BandDialogsTest::timeLimits_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("said");
  QTest::addColumn<QString>("shown");
  const QString endBeforeStart = Warn("開始時間より前の指定はできません!");
  const QString startAfterEnd = Warn("終了時間より後の指定はできません!");
  // Stored: band 1 10:00:00-11:00:00, band 2 12:00:00-13:00:00.
  QTest::newRow("end before start") << "TJ1.1"
                                    << "09:59:59" << QStringList{endBeforeStart} << "11:00:00";
  // An end equal to its start is allowed.
  QTest::newRow("end equal to start") << "TJ1.1"
                                      << "10:00:00" << QStringList{} << "10:00:00";
  QTest::newRow("band 2 before band 1 ends")
      << "TJ2.0"
      << "10:59:59" << QStringList{Warn("時間帯1の終了時刻より後の時間を指定してください!")}
      << "12:00:00";
  // Band 2 may start exactly at band 1's end.
  QTest::newRow("band 2 from band 1's end") << "TJ2.0"
                                            << "11:00:00" << QStringList{} << "11:00:00";
  QTest::newRow("band 2 end before its start")
      << "TJ2.1"
      << "11:59:59" << QStringList{endBeforeStart} << "13:00:00";
  QTest::newRow("start after end") << "TJ1.0"
                                   << "11:00:01" << QStringList{startAfterEnd} << "10:00:00";
  QTest::newRow("band 2 start after end") << "TJ2.0"
                                          << "13:30:00" << QStringList{startAfterEnd} << "12:00:00";
  // A refused time restores the field's previous text.
  QTest::newRow("not a time") << "TJ1.0"
                              << "25:00:00"
                              << QStringList{Warn("時刻を'10:30:00'のように入力してください。")}
                              << "10:00:00";
  // A time that passes is shown as typed, without being rewritten as HH:mm:ss.
  QTest::newRow("kept as typed") << "TJ1.0"
                                 << "9:30" << QStringList{} << "9:30";
  QTest::newRow("full-width digits") << "TJ1.0" << QStringLiteral("０９:１５:００") << QStringList{}
                                     << QStringLiteral("０９:１５:００");
}

void BandDialogsTest::timeLimits() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  auto program = ProgramWith({5, 5, 5}, {}, [](ProbabilityData& p) {
    p.TimeBand1On = p.TimeBand2On = 1;
    StoreTimes(p, "10:00:00", "11:00:00", "12:00:00", "13:00:00");
  });
  RndFRMA dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // Stored times show as HH:mm:ss.
  QCOMPARE(dialog.TJ2[1]->text(), QStringLiteral("13:00:00"));
  TypeEntries(dialog, {field + u'=' + typed});
  QTEST(Said(program->prompter), "said");
  QTEST(static_cast<QLineEdit*>(Control(dialog, field))->text(), "shown");
}

void BandDialogsTest::onlyMidnightBlanksATimeFieldOnEntry() {
  auto program = ProgramWith({5, 5}, {}, [](ProbabilityData& p) {
    p.TimeBand1On = 1;
    StoreTimes(p, "00:30:00", "00:00:00", "00:00:00", "00:00:00");
  });
  RndFRMA dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  MoveTo(dialog.TJ1[0]);
  // Only exactly midnight blanks a field on entry; 00:30:00 stays.
  QCOMPARE(dialog.TJ1[0]->text(), QStringLiteral("00:30:00"));
  // Leaving the start while the end field is still blank gives no message.
  MoveTo(dialog.TJ1[1]);  // leaving "00:30:00" with the end not typed yet passes
  QCOMPARE(dialog.TJ1[1]->text(), QString());
  QVERIFY(program->prompter.calls.isEmpty());
  // Left blank, it is no time: the message, and the old text comes back.
  MoveTo(dialog.CmdUpd);
  QCOMPARE(Said(program->prompter),
           QStringList{Warn("時刻を'10:30:00'のように入力してください。")});
  // The blank end is refused on leaving and its stored 00:00:00 comes back.
  QCOMPARE(dialog.TJ1[1]->text(), QStringLiteral("00:00:00"));
}

void BandDialogsTest::countLimits_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QStringList>("said");
  QTest::addColumn<QString>("shown");
  const QString atLeastOne = Warn("開始は1以上です！");
  // 79 tickets; band 1 from 11 to 20; band 2 off with no limits.
  QTest::newRow("above the total") << "TJ1.0"
                                   << "80" << QStringList{Warn("合計本数より大きい！")} << "11";
  // The end may equal the total.
  QTest::newRow("the total") << "TJ1.1"
                             << "79" << QStringList{} << "79";
  QTest::newRow("zero") << "TJ1.0"
                        << "0" << QStringList{atLeastOne} << "11";
  QTest::newRow("end before start")
      << "TJ1.1"
      << "10" << QStringList{Warn("開始本数より前の指定はできません!")} << "20";
  QTest::newRow("end equal to start") << "TJ1.1"
                                      << "11" << QStringList{} << "11";
  QTest::newRow("start after end")
      << "TJ1.0"
      << "21" << QStringList{Warn("終了本数より後の指定はできません!")} << "11";
  // Counts are rewritten without leading zeros, unlike times, which are kept as typed.
  QTest::newRow("leading zeros") << "TJ1.0"
                                 << "007" << QStringList{} << "7";
  // Nothing can be typed into a band that is off, yet passing its blank
  // field is checked like any other.
  QTest::newRow("blank passed while off") << "TJ2.0"
                                          << "" << QStringList{atLeastOne} << "";
}

void BandDialogsTest::countLimits() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  auto program = ProgramWith({1, 3, 5, 10, 10, 50}, {}, [](ProbabilityData& p) {
    p.CountBand1On = 1;
    p.CountBand1Start = 11;
    p.CountBand1End = 20;
  });
  RndFRMB dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // TOTAL shows the sum of the six stocks.
  QCOMPARE(dialog.TOTAL->text(), QStringLiteral("79"));
  TypeEntries(dialog, {field + u'=' + typed});
  QTEST(Said(program->prompter), "said");
  QTEST(static_cast<QLineEdit*>(Control(dialog, field))->text(), "shown");
}

void BandDialogsTest::keysMoveAsTheOperatorsExpect_data() {
  QTest::addColumn<QString>("from");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("to");
  const int enter = Qt::Key_Return, down = Qt::Key_Down, up = Qt::Key_Up;
  QTest::newRow("TX3 down") << "TX3.0" << down << "TX3.1";
  // Enter on a column's last used row goes to the top of the next column; here, TX3 row 2 to NX3
  // row 0.
  QTest::newRow("TX3 last enter") << "TX3.2" << enter << "NX3.0";
  QTest::newRow("TX3 first up") << "TX3.0" << up << "TX3.0";
  QTest::newRow("NX3 enter") << "NX3.1" << enter << "NX3.2";
  QTest::newRow("NX3 last down") << "NX3.2" << down << "NX3.2";
  // Up from the top of a column goes to the last used row of the column before; here, NX3 row 0 to
  // TX3 row 2.
  QTest::newRow("NX3 first up") << "NX3.0" << up << "TX3.2";
  QTest::newRow("TX4 up") << "TX4.2" << up << "TX4.1";
  QTest::newRow("TX4 last enter") << "TX4.2" << enter << "CmdUpd";
  // Up from the top of TX4 goes back to TX3's last row, not to NX3.
  QTest::newRow("TX4 first up") << "TX4.0" << up << "TX3.2";
  QTest::newRow("NX4 last down") << "NX4.2" << down << "NX4.2";
  QTest::newRow("NX4 first up") << "NX4.0" << up << "TX4.2";
  QTest::newRow("limit enter") << "TJ1.0" << enter << "TJ1.1";
  // The two limit fields of a band swap with Down as with Up, in either direction.
  QTest::newRow("limit down") << "TJ2.1" << down << "TJ2.0";
  QTest::newRow("limit up") << "TJ2.0" << up << "TJ2.1";
  // Tab skips the stock, which is only shown.
  QTest::newRow("tab along the row") << "NX4.0" << int(Qt::Key_Tab) << "TX3.1";
}

void BandDialogsTest::keysMoveAsTheOperatorsExpect() {
  QFETCH(QString, from);
  QFETCH(int, key);
  QFETCH(QString, to);
  // Three kinds, so that rows 3-11 are disabled; band 2 off: keys move
  // through locked cells all the same.
  auto program = ProgramWith({5, 5, 5}, {}, [](ProbabilityData& p) {
    p.TimeBand1On = 1;
    StoreTimes(p, "10:00:00", "11:00:00", "12:00:00", "13:00:00");
  });
  RndFRMA dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // Focus is set directly, so no leave check of another field takes part.
  Control(dialog, from)->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
  QCOMPARE(QApplication::focusWidget(), Control(dialog, to));
  QVERIFY(dialog.isVisible());  // Enter never registers from a cell
}

void BandDialogsTest::saveStoresTheBandsAndSwitchesTheOtherKindOff_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QStringList>("limits");
  // Time limits as typed: "10:00" is saved as 10:00:00, and 10:59:59 is the end.
  QTest::newRow("time bands") << kTimeBands << QStringList{"TJ1.1=10:59:59", "TJ1.0=10:00"};
  QTest::newRow("count bands") << kCountBands << QStringList{"TJ1.1=20", "TJ1.0=11"};
}

void BandDialogsTest::saveStoresTheBandsAndSwitchesTheOtherKindOff() {
  QFETCH(int, mode);
  QFETCH(QStringList, limits);
  // Both bands of the other kind on; band 2 of this kind off with limits kept.
  auto program = ProgramWith({2, 3, 15}, {}, [mode](ProbabilityData& p) {
    (mode == kTimeBands ? p.CountBand1On : p.TimeBand1On) = 1;
    (mode == kTimeBands ? p.CountBand2On : p.TimeBand2On) = 1;
    // Band 1's limits start at midnight; band 2's 15:00 to 16:00 and the count band 2 limits 30 to
    // 40 must survive the save while band 2 is off.
    StoreTimes(p, "00:00:00", "00:00:00", "15:00:00", "16:00:00");
    p.CountBand2Start = 30;
    p.CountBand2End = 40;
  });
  auto dialog = OpenBands(mode, program->ctx);
  QVERIFY(ShowActive(*dialog));
  QTest::mouseClick(dialog->CK2, Qt::LeftButton);
  TypeEntries(*dialog, QStringList{"TX3.0=0.2", "NX3.0=1"} + limits);
  QVERIFY(program->prompter.calls.isEmpty());

  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog->CmdUpd, Qt::LeftButton);
  QCOMPARE(Said(program->prompter), QStringList({kAskRegister, kRegistered}));
  // The register question has its own title.
  QCOMPARE(program->prompter.calls[0].title, QStringLiteral("確認"));
  QVERIFY(!dialog->isVisible());
  QCOMPARE(dialog->result(), int(QDialog::Accepted));

  const ProbabilityData saved = SavedStock(*program);
  QCOMPARE(program->ctx.prob, saved);  // the shared records took what was saved
  if (mode == kTimeBands) {
    QCOMPARE(saved.TimeBand1Prob[0], 0.2f);
    // Row 1 keeps the natural share copied on switching on: 3 of 20 tickets is 0.15, and the last
    // row takes 1 - 0.2 - 0.15 = 0.65.
    QCOMPARE(saved.TimeBand1Prob[1], 0.15f);  // the copied natural share
    QCOMPARE(saved.TimeBand1Prob[2], 0.65f);  // the remainder
    QCOMPARE(saved.TimeBand1Cap[0], 1);
    // Row 2's cap is the copied stock of 15, and row 0's is the typed 1.
    QCOMPARE(saved.TimeBand1Cap[2], 15);
    QCOMPARE(saved.TimeBand1Start, QTime(10, 0));
    QCOMPARE(saved.TimeBand1End, QTime(10, 59, 59));
    QCOMPARE(saved.TimeBand2Start, QTime(15, 0));  // band off: limits kept
    QCOMPARE(QList<int>({saved.TimeBand1On, saved.TimeBand2On}), QList<int>({1, 0}));
    // Registering one kind switches both bands of the other kind off.
    QCOMPARE(QList<int>({saved.CountBand1On, saved.CountBand2On}), QList<int>({0, 0}));
  } else {
    QCOMPARE(saved.CountBand1Prob[0], 0.2f);
    QCOMPARE(saved.CountBand1Prob[2], 0.65f);
    QCOMPARE(saved.CountBand1Cap[0], 1);
    QCOMPARE(saved.CountBand1Start, 11);
    QCOMPARE(saved.CountBand1End, 20);
    QCOMPARE(saved.CountBand2Start, 30);
    QCOMPARE(QList<int>({saved.CountBand1On, saved.CountBand2On}), QList<int>({1, 0}));
    QCOMPARE(QList<int>({saved.TimeBand1On, saved.TimeBand2On}), QList<int>({0, 0}));
  }
}

void BandDialogsTest::saveRefusesABandThatEndsBeforeItStarts_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("said");
  // The end is still at its stored zero, which lets the start be typed first.
  QTest::newRow("time bands") << kTimeBands << "10:00:00"
                              << Warn("開始時間より前の指定はできません!");
  QTest::newRow("count bands") << kCountBands << "5" << Warn("開始本数より前の指定はできません!");
}

void BandDialogsTest::saveRefusesABandThatEndsBeforeItStarts() {
  QFETCH(int, mode);
  QFETCH(QString, start);
  // Default settings: both bands off, with limits at zero.
  auto program = ProgramWith({2, 3, 15});
  const QByteArray before = program->readFile(kProbabilityFileName);
  auto dialog = OpenBands(mode, program->ctx);
  QVERIFY(ShowActive(*dialog));
  QTest::mouseClick(dialog->CK3, Qt::LeftButton);
  TypeEntries(*dialog, {QStringLiteral("TJ2.0=") + start});
  // The start alone passes when its field is left.
  QVERIFY(program->prompter.calls.isEmpty());
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog->CmdUpd, Qt::LeftButton);
  QFETCH(QString, said);
  QCOMPARE(Said(program->prompter), QStringList({kAskRegister, said}));
  QVERIFY(dialog->isVisible());
  // Registering is refused with the end-before-start warning, focus goes to band 2's end, and the
  // file stays as it was.
  QCOMPARE(QApplication::focusWidget(), dialog->TJ2[1]);
  QCOMPARE(program->readFile(kProbabilityFileName), before);
}

void BandDialogsTest::closeOrFailedSaveLeavesFileAndRecordsAsTheyWere_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("save");
  QTest::addColumn<QStringList>("said");
  // The close box on the changed dialog asks as 登録 does; answered No.
  QTest::newRow("time bands, closed") << kTimeBands << false << QStringList{kAskRegister};
  QTest::newRow("count bands, closed") << kCountBands << false << QStringList{kAskRegister};
  // Clear blanked the limits; a time band on without them cannot be stored.
  QTest::newRow("time bands, save fails")
      << kTimeBands << true << QStringList{kAskRegister, Warn("データが不正です。")};
}

void BandDialogsTest::closeOrFailedSaveLeavesFileAndRecordsAsTheyWere() {
  QFETCH(int, mode);
  QFETCH(bool, save);
  auto program = ProgramWith({2, 3, 15}, {1}, [](ProbabilityData& p) {
    p.TimeBand2On = p.CountBand2On = 1;
    p.TimeBand2Prob = p.CountBand2Prob = {0.2f, 0.1f, 0.7f};
  });
  const QByteArray before = program->readFile(kProbabilityFileName);
  const ProbabilityData shared = program->ctx.prob;
  auto dialog = OpenBands(mode, program->ctx);
  QVERIFY(ShowActive(*dialog));
  program->prompter.yesNoAnswers = {true};
  // Clear blanks the bands and switches both off before band 1 is switched on and edited.
  QTest::mouseClick(dialog->CmdClr, Qt::LeftButton);
  QTest::mouseClick(dialog->CK2, Qt::LeftButton);
  TypeEntries(*dialog, {"TX3.0=0.4"});
  const ProbabilityData& edited = dialog->edited().prob;
  // After Clear, band 2 is off in the dialog's own copy even though it is stored on.
  QCOMPARE(mode == kTimeBands ? edited.TimeBand2On : edited.CountBand2On, 0);
  program->prompter.clear();
  program->prompter.yesNoAnswers = {save};
  if (save)
    QTest::mouseClick(dialog->CmdUpd, Qt::LeftButton);
  else
    dialog->close();
  QVERIFY(!dialog->isVisible());
  QTEST(Said(program->prompter), "said");
  QCOMPARE(program->readFile(kProbabilityFileName), before);
  // In both rows the shared records keep the values they had before the dialog opened.
  QCOMPARE(program->ctx.prob, shared);
}

void BandDialogsTest::clearBlanksAndSwitchesBothBandsOff_data() {
  QTest::addColumn<int>("mode");
  QTest::addColumn<QStringList>("manualColumn");
  QTest::newRow("time bands") << kTimeBands << QStringList{"0.20000", "0.30000", "0.50000"};
  QTest::newRow("count bands") << kCountBands << QStringList{"", "", ""};
}

void BandDialogsTest::clearBlanksAndSwitchesBothBandsOff() {
  QFETCH(int, mode);
  auto program = ProgramWith({2, 3, 5}, {}, [](ProbabilityData& p) {
    // The manual shares, shown in TX2, are on.
    p.ManualProbOn = 1;
    p.DrawProb = {0.2f, 0.3f, 0.5f};
    p.TimeBand1On = p.TimeBand2On = p.CountBand1On = p.CountBand2On = 1;
    p.TimeBand1Cap = p.TimeBand2Cap = p.CountBand1Cap = p.CountBand2Cap = {1, 1, 1};
    StoreTimes(p, "10:00:00", "11:00:00", "12:00:00", "13:00:00");
    p.CountBand1Start = p.CountBand2Start = 2;
    p.CountBand1End = p.CountBand2End = 3;
  });
  const QByteArray before = program->readFile(kProbabilityFileName);
  auto dialog = OpenBands(mode, program->ctx);
  QVERIFY(ShowActive(*dialog));
  QCOMPARE(Column(dialog->TX2, 3), QStringList({"0.20000", "0.30000", "0.50000"}));
  QTest::mouseClick(dialog->CmdClr, Qt::LeftButton);
  // Clear leaves the manual share column shown in the time-band dialog and blanks it in the
  // count-band dialog.
  QTEST(Column(dialog->TX2, 3), "manualColumn");
  for (const auto* column : {&dialog->TX3, &dialog->NX3, &dialog->TX4, &dialog->NX4})
    QCOMPARE(Column(*column, 3), QStringList({"", "", ""}));
  for (QLineEdit* cell : std::initializer_list<QLineEdit*>{dialog->TX3[0], dialog->NX4[2],
                                                           dialog->TJ1[0], dialog->TJ2[1]}) {
    QVERIFY(cell->isReadOnly());
    QCOMPARE(cell->text(), QString());
  }
  QVERIFY(!dialog->CK2->isChecked() && !dialog->CK3->isChecked());
  QCOMPARE(dialog->LBX3->text(), QStringLiteral("（しない）"));
  // Focus goes back to band 1's switch.
  QCOMPARE(QApplication::focusWidget(), dialog->CK2);
  // Clear writes nothing to the file and asks nothing.
  QCOMPARE(program->readFile(kProbabilityFileName), before);  // nothing saved
  QVERIFY(program->prompter.calls.isEmpty());
}

void BandDialogsTest::countBandSetHereDecidesTheDrawsInsideIt() {
  // 10 + 10 + 80 tickets: with the natural shares a random 0.5 wins kind 2.
  auto program = ProgramWith({10, 10, 80}, {}, [](ProbabilityData& p) { p.BandMode = 2; });
  {
    RndFRMB dialog(program->ctx);
    QVERIFY(ShowActive(dialog));
    QTest::mouseClick(dialog.CK2, Qt::LeftButton);
    // Kind 0 takes 0.9 inside draws 1 to 5; kind 1 none; kind 2 the rest.
    TypeEntries(dialog, {"TX3.0=0.9", "TX3.1=0", "TJ1.0=1", "TJ1.1=5"});
    // Row 1's 0 shows blank and the last row takes 1 - 0.9 - 0 = 0.10000.
    QCOMPARE(Column(dialog.TX3, 3), QStringList({"0.90000", "", "0.10000"}));
    program->prompter.yesNoAnswers = {true};
    QTest::mouseClick(dialog.CmdUpd, Qt::LeftButton);
    QCOMPARE(Said(program->prompter), QStringList({kAskRegister, kRegistered}));
  }

  ScriptedRandom random;
  random.fallback = 0.5;
  // A separate context with scripted randomness, so every draw gets 0.5, sharing the program
  // folder and prompter.
  ProgramContext draws(program->ctx.programFolder, program->prompter, program->clock, random);
  draws.env = program->ctx.env;
  // Logging is off for these draws.
  draws.env.LogOn = 0;
  QList<int> won;
  for (int draw = 1; draw <= 6; ++draw) {
    Draw(draws);
    won << draws.run.WinKind;
  }
  // Draws 1 to 5 lie inside the band, with kind 0 at 0.9, and give kind 0; draw 6 is outside it,
  // back on the natural shares, and gives kind 2.
  QCOMPARE(won, QList<int>({0, 0, 0, 0, 0, 2}));
  // The five kind-0 wins are counted in the stock file.
  QCOMPARE(SavedStock(*program).DrawnCount[0], 5);
}

void BandDialogsTest::ticketCountsRegisterKeepsTheBandsJustSaved() {
  auto program = ProgramWith({2, 3, 15}, {}, [](ProbabilityData& p) { p.TimeBand1On = 1; });
  KAKURITU tickets(program->ctx);
  // The ticket-count dialog calls this for its details button; a failed QCOMPARE or QVERIFY here
  // returns from the lambda only.
  tickets.setBandDialogOpener([&program, &tickets](int mode) {
    QCOMPARE(mode, kCountBands);
    // The band dialog is given the ticket dialog as well as the context.
    RndFRMB bands(program->ctx, &tickets);
    QVERIFY(ShowActive(bands));
    QTest::mouseClick(bands.CK2, Qt::LeftButton);
    // Band 1 runs from ticket 4 to ticket 9, end typed first.
    TypeEntries(bands, {"TJ1.1=9", "TJ1.0=4"});
    program->prompter.yesNoAnswers = {true};
    QTest::mouseClick(bands.CmdUpd, Qt::LeftButton);
  });
  QVERIFY(ShowActive(tickets));
  // The click lands at (8, 12) inside the option button, which selects count bands.
  QTest::mouseClick(tickets.OP3, Qt::LeftButton, {}, QPoint(8, 12));
  QTest::mouseClick(tickets.CmdDtl, Qt::LeftButton);
  // The band dialog has already saved count band 1 on before the ticket dialog registers.
  QCOMPARE(SavedStock(*program).CountBand1On, 1);

  program->prompter.yesNoAnswers = {true};
  // Registering the ticket counts keeps the count band just saved and switches the time band off.
  QTest::mouseClick(tickets.CmdUpdate, Qt::LeftButton);
  QVERIFY(!tickets.isVisible());
  const ProbabilityData saved = SavedStock(*program);
  QCOMPARE(saved.BandMode, 2);
  QCOMPARE(saved.CountBand1On, 1);
  QCOMPARE(saved.CountBand1Start, 4);
  QCOMPARE(saved.CountBand1End, 9);
  QCOMPARE(saved.TimeBand1On, 0);
  QCOMPARE(program->ctx.prob, saved);
}

// QTEST_MAIN makes the main function; the moc include supplies the meta-object code for the
// Q_OBJECT class defined in this file.
QTEST_MAIN(BandDialogsTest)
#include "rndfrm_band_dialogs_test.moc"
