/*
 * Tests the shared pieces the settings dialogs are built from: a scroll bar paired with a masked
 * label, a two-button flag, sound test playback and sound file choice, the stored colour format,
 * font choice, and an edit session whose commits go through failing file calls. Each test builds
 * its own TestProgram or widgets, so no state passes from one test to the next. Prompter answers
 * are queued before the call that consumes them in order, and the prompter's recorded calls are
 * counted afterwards to show how many dialogs and refusal messages were raised.
 */
#include "core/stored_colour.h"
#include "dialogs/common/colour_swatch.h"
#include "dialogs/common/edit_session.h"
#include "dialogs/common/font_picker.h"
#include "dialogs/common/option_pair.h"
#include "dialogs/common/scroll_value.h"
#include "dialogs/common/sound_chooser.h"
#include "support/failing_file_calls.h"
#include "support/test_program.h"
#include "ui/screens/screen_fakes.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

class DialogKitTest : public QObject {
  Q_OBJECT

 private slots:
  void scrollValueShowsStoredValues_data();
  void scrollValueShowsStoredValues();
  void movingTheBarUpdatesTheLabel();
  void labelTexts_data();
  void labelTexts();
  void optionPairFollowsTheFlag_data();
  void optionPairFollowsTheFlag();
  void testPlayClosesOpensAndPlays();
  void chooseSoundFile_data();
  void chooseSoundFile();
  void storedColours_data();
  void storedColours();
  void swatchTakesTheChosenColour();
  void fontChoiceGoesIntoTheFields();
  void previewFontFillsAnEmptyFace();
  void failedCommitKeepsTheSharedRecords();
};

void DialogKitTest::scrollValueShowsStoredValues_data() {
  QTest::addColumn<int>("stored");
  QTest::addColumn<QString>("label");
  QTest::addColumn<int>("bar");
  // Range 1..10: a value the bar cannot reach leaves it where it stood (1).
  QTest::newRow("in range") << 7 << "  7" << 7;
  QTest::newRow("lowest") << 1 << "  1" << 1;
  // The label shows 15 padded to three places by the ##0 mask, while the bar stays at 1 because 15
  // lies outside 1..10; shown() still returns the stored 15, not the bar's position.
  QTest::newRow("above the range") << 15 << " 15" << 1;
  QTest::newRow("below the range") << 0 << "  0" << 1;
  QTest::newRow("negative") << -3 << " -3" << 1;
}

void DialogKitTest::scrollValueShowsStoredValues() {
  QFETCH(int, stored);
  QFETCH(QString, label);
  QFETCH(int, bar);
  QWidget parent;
  ScrollValue value(&parent, 1, 10, 2, MaskedText(u"##0", 3));
  value.show(stored);
  QCOMPARE(value.label->text(), label);
  QCOMPARE(value.bar->value(), bar);
  QCOMPARE(value.shown(), stored);
}

void DialogKitTest::movingTheBarUpdatesTheLabel() {
  QWidget parent;
  ScrollValue value(&parent, 0, 100, 10, MaskedText(u"##0", 3));
  QList<int> moves;
  value.onMoved([&moves](int v) { moves << v; });
  value.show(150);  // out of range: no move reported, the bar stays
  QCOMPARE(moves, QList<int>());
  value.bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCOMPARE(value.bar->value(), 11);
  QCOMPARE(value.label->text(), QStringLiteral(" 11"));
  QCOMPARE(value.shown(), 11);
  value.bar->triggerAction(QAbstractSlider::SliderToMaximum);
  QCOMPARE(value.label->text(), QStringLiteral("100"));
  // moves holds only 11 and 100: the out-of-range show() reported nothing, and each bar action
  // reported the value it landed on.
  QCOMPARE(moves, (QList<int>{11, 100}));
}

void DialogKitTest::labelTexts_data() {
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("expected");
  // MaskedText(mask, width) yields a callable, so each row calls it at once and the column holds
  // the finished string; the trailing 0 forces a digit for zero and the text is padded on the left
  // to the width, e.g. 0 under ##0 with width 3 gives two blanks and 0.
  QTest::newRow("##0 zero") << MaskedText(u"##0", 3)(0) << "  0";
  QTest::newRow("#0 one digit") << MaskedText(u"#0", 2)(5) << " 5";
  QTest::newRow("#0 two digits") << MaskedText(u"#0", 2)(99) << "99";
  // HundredthsText puts one blank before the number whatever its digit count, as the 5 and 100
  // rows show, then the /100 and the seconds unit inside parentheses.
  QTest::newRow("hundredths one digit") << HundredthsText(5) << "( 5/100 秒)";
  QTest::newRow("hundredths three digits") << HundredthsText(100) << "( 100/100 秒)";
}

void DialogKitTest::labelTexts() {
  QFETCH(QString, shown);
  QFETCH(QString, expected);
  QCOMPARE(shown, expected);
}

void DialogKitTest::optionPairFollowsTheFlag_data() {
  QTest::addColumn<int>("stored");
  QTest::addColumn<bool>("trueChecked");
  QTest::addColumn<int>("readBack");
  // The stored flag uses -1 for true and 0 for false; flag() reads back from the checked button,
  // so a stored 1 comes back as 0.
  QTest::newRow("true") << -1 << true << -1;
  QTest::newRow("false") << 0 << false << 0;
  // Only -1 means true in the settings file.
  QTest::newRow("other value") << 1 << false << 0;
}

void DialogKitTest::optionPairFollowsTheFlag() {
  OptionPair pair(QStringLiteral("マウス"), QStringLiteral("表示"), QStringLiteral("非表示"),
                  nullptr);
  QFETCH(int, stored);
  QFETCH(bool, trueChecked);
  QFETCH(int, readBack);
  pair.setFlag(static_cast<qint16>(stored));
  QCOMPARE(pair.whenTrue->isChecked(), trueChecked);
  QCOMPARE(pair.whenFalse->isChecked(), !trueChecked);
  QCOMPARE(int(pair.flag()), readBack);
  // The operator's choice flips the flag.
  (trueChecked ? pair.whenFalse : pair.whenTrue)->click();
  // After clicking the other button the flag reads -1 if whenTrue was chosen and 0 if whenFalse
  // was.
  QCOMPARE(int(pair.flag()), trueChecked ? 0 : -1);
}

void DialogKitTest::testPlayClosesOpensAndPlays() {
  auto player = std::make_unique<RecordingSoundPlayer>();
  // The player is handed over as a unique_ptr, so a plain reference is taken first to read its log
  // after the tester has used it.
  RecordingSoundPlayer& log = *player;
  SoundTester tester(std::move(player));
  tester.stop();  // nothing open: nothing to close
  tester.play(QStringLiteral("/p/start.wav"));
  tester.play(QStringLiteral("/p/hit1.wav"));
  tester.stop();
  // Each play closes the file opened before it and then opens the next; the first stop adds no
  // entry because nothing was open yet.
  QCOMPARE(log.log, (QStringList{"open /p/start.wav", "play", "close", "open /p/hit1.wav", "play",
                                 "close"}));
}

void DialogKitTest::chooseSoundFile_data() {
  QTest::addColumn<std::optional<QString>>("answer");
  QTest::addColumn<bool>("taken");
  QTest::addColumn<bool>("refused");
  QTest::newRow("cancel") << std::optional<QString>() << false << false;
  QTest::newRow("chosen") << std::optional<QString>(QStringLiteral("/s/ファンファーレ.wav")) << true
                          << false;
  // A path with a character the settings file cannot store is refused: the old path stays and a
  // second prompter call shows the refusal.
  QTest::newRow("not storable") << std::optional<QString>(QStringLiteral("/s/\U0001F3B5.wav"))
                                << false << true;
}

void DialogKitTest::chooseSoundFile() {
  QFETCH(std::optional<QString>, answer);
  QFETCH(bool, taken);
  QFETCH(bool, refused);
  TestProgram program;
  QWidget parent;
  const SoundFileRow row = MakeSoundFileRow(QStringLiteral("動作音"), &parent);
  row.path->setText(QStringLiteral("/old/start.wav"));
  program.prompter.fileAnswers = {answer};
  QDir::setCurrent(QDir::tempPath());  // where a file dialog might have left it

  QCOMPARE(ChooseSoundFile(program.ctx, row.path), taken);

  QCOMPARE(row.path->text(), taken ? *answer : QStringLiteral("/old/start.wav"));
  // Whatever the file dialog did to the working folder, ChooseSoundFile leaves it at the program
  // folder; canonical paths are compared so links and trailing separators do not matter.
  QCOMPARE(QDir::current().canonicalPath(), QDir(program.ctx.programFolder).canonicalPath());
  QCOMPARE(program.prompter.calls.first().title, QStringLiteral("サウンドファイルの指定"));
  // One call for the file dialog, plus one more only when the chosen name is refused.
  QCOMPARE(program.prompter.calls.size(), refused ? 2 : 1);
}

void DialogKitTest::storedColours_data() {
  QTest::addColumn<int>("stored");
  QTest::addColumn<QColor>("colour");
  // Stored colours keep red in the low byte and blue in the high byte, so 0x0000FF is red;
  // StoredColourValue must turn each colour back into the same int.
  QTest::newRow("red is the low byte") << 0x0000FF << QColor(255, 0, 0);
  QTest::newRow("blue is the high byte") << 0xFF0000 << QColor(0, 0, 255);
  QTest::newRow("navy 8388608") << 8388608 << QColor(0, 0, 128);
  QTest::newRow("light yellow 8454143") << 8454143 << QColor(255, 255, 128);
  QTest::newRow("white") << 16777215 << QColor(255, 255, 255);
}

void DialogKitTest::storedColours() {
  QFETCH(int, stored);
  QFETCH(QColor, colour);
  QCOMPARE(StoredColour(stored), colour);
  QCOMPARE(StoredColourValue(colour), stored);
}

void DialogKitTest::swatchTakesTheChosenColour() {
  TestProgram program;
  ColourSwatch swatch;
  swatch.setValue(0x0000FF);
  // Answers are consumed in order: the first call gets the cancel, the second gets 0x00C0FFC0,
  // whose low byte C0 is red, FF green and high C0 blue, matching the palette check below.
  program.prompter.colourAnswers = {std::nullopt, 0x00C0FFC0u};
  QVERIFY(!ChooseSwatchColour(program.prompter, &swatch));  // cancelled
  QCOMPARE(swatch.value(), 0x0000FF);
  QVERIFY(ChooseSwatchColour(program.prompter, &swatch));
  QCOMPARE(swatch.value(), 0x00C0FFC0);
  QCOMPARE(swatch.palette().color(QPalette::Window), QColor(0xC0, 0xFF, 0xC0));
}

void DialogKitTest::fontChoiceGoesIntoTheFields() {
  TestProgram program;
  QString name = QStringLiteral("ＭＳ ゴシック");
  qint16 bold = -1;
  qint16 italic = 0;
  // StoredFontFields refers to name, bold and italic, so a successful ChooseStoredFont writes the
  // chosen font back into these locals and a failed one leaves them untouched.
  const StoredFontFields fields{name, bold, italic};
  program.prompter.fontAnswers = {std::nullopt,
                                  FontChoice{QStringLiteral("\U0001F600体"), 9.0, false, true},
                                  FontChoice{QStringLiteral("ＭＳ 明朝"), 9.0, false, true}};
  QVERIFY(!ChooseStoredFont(program.prompter, fields));  // cancelled
  QVERIFY(!ChooseStoredFont(program.prompter, fields));  // a face the file cannot hold
  QCOMPARE(name, QStringLiteral("ＭＳ ゴシック"));
  QCOMPARE(bold, -1);
  QVERIFY(ChooseStoredFont(program.prompter, fields));
  QCOMPARE(name, QStringLiteral("ＭＳ 明朝"));
  // The chosen font is not bold but italic, written as the file's flags: bold 0 and italic -1.
  QCOMPARE(bold, 0);
  QCOMPARE(italic, -1);
  QCOMPARE(program.prompter.calls.size(), 4);  // three dialogs and the refusal
}

void DialogKitTest::previewFontFillsAnEmptyFace() {
  QString name;
  qint16 bold = -1;
  qint16 italic = -1;
  QLabel preview;
  // An empty face is filled with ＭＳ ゴシック and written back into name, the -1 flags turn on bold and
  // italic, and 36 becomes the point size.
  ApplyPreviewFont(&preview, {name, bold, italic}, 36);
  QCOMPARE(name, QStringLiteral("ＭＳ ゴシック"));
  QCOMPARE(preview.font().family(), name);
  QVERIFY(preview.font().bold() && preview.font().italic());
  QCOMPARE(preview.font().pointSizeF(), 36.0);
}

// A dialog's save goes through the same file calls as the program's own: a
// disk that fails the rename leaves the records the program runs on as they
// were, and the file on disk too.
void DialogKitTest::failedCommitKeepsTheSharedRecords() {
  TestProgram program;
  // Values the shared context holds before the edit; the session changes its own copy, as the
  // checks after the failed commits show.
  program.ctx.env.KindCount = 6;
  program.ctx.prob.DrawnEditOn = 0;
  // Each write reaches the rename step and fails there with ENOSPC, so neither settings file
  // appears on disk afterwards.
  FailingFileCalls calls(FailingFileCalls::Step::Rename, ENOSPC);
  program.ctx.fileCalls = &calls;

  EditSession session(program.ctx);
  session.ctx().env.KindCount = 3;
  session.ctx().prob.DrawnEditOn = 1;
  // Both commits report failure, and neither copies the session's 3 or 1 back into program.ctx.
  QVERIFY(!session.commitEnvironment());
  QVERIFY(!session.commitProbability());
  QCOMPARE(program.ctx.env.KindCount, 6);
  QCOMPARE(program.ctx.prob.DrawnEditOn, qint16(0));
  QVERIFY(!QFile::exists(program.path(kEnvironmentFileName)));
  QVERIFY(!QFile::exists(program.path(kProbabilityFileName)));
}

QTEST_MAIN(DialogKitTest)
#include "dialog_kit_test.moc"
