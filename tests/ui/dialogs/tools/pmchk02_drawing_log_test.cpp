/*
 * Tests the drawing-log dialog PMCHK02 against a TestProgram that holds the environment file, the
 * log file and a prompter which records every message and hands out scripted answers. Each test
 * builds its files on disk first, because the dialog reads the context and files when it is
 * constructed. The tests then check the listed rows, CSV export, storing of the logging settings,
 * clearing of the log, the chain verdict label and the message for an unreadable log.
 */
#include "dialogs/tools/pmchk02_drawing_log.h"
#include "../dialog_driver.h"
#include "engine/data_files.h"
#include "engine/drawing_log.h"
#include "engine/log_chain.h"
#include "support/failing_file_calls.h"
#include "support/test_program.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace dialog_driver;

namespace {

// Each record is 32 bytes. The CSV below shows it split into fields of 6, 2, 20, 2 and 2 bytes.
const QByteArray kFirst("1     6 2015/03/01 9:05:07      ");
const QByteArray kSecond("2     1 2015/03/01 9:06:10  R 2 ");
// The dialog asks this first on every export, even when there is nothing to export.
const QString kAskCsv = QStringLiteral("ＣＳＶファイルに保存しますか？");

// Saves the factory environment with the given LogOn so the dialog reads it from disk. A null
// array writes no log file at all, which is not the same as an empty one. The prompter is cleared
// so that only the dialog's own messages are checked.
std::unique_ptr<TestProgram> Program(qint16 logOn, const QByteArray& log) {
  auto program = std::make_unique<TestProgram>();
  ApplyEnvironmentFactoryValues(program->ctx.env, program->ctx.programFolder);
  ApplyEnvironmentFactoryTail(program->ctx.env);
  program->ctx.env.LogOn = logOn;
  SaveEnvironment(program->ctx);
  if (!log.isNull()) program->writeFile(kLogFileName, log);
  program->prompter.clear();
  return program;
}

// Reads the environment back from disk, so the stored values can be compared with those held in
// memory.
EnvironmentData Saved(const TestProgram& program) {
  EnvironmentData saved;
  ReadEnvironmentFile(program.path(kEnvironmentFileName), saved);
  return saved;
}

// Clears the prompter, answers yes to the CSV question and supplies the path for the save dialog.
// The prompter texts therefore always start with kAskCsv.
void ExportTo(PMCHK02& dialog, TestProgram& program, const QString& name) {
  program.prompter.clear();
  program.prompter.yesNoAnswers = {true};
  program.prompter.fileAnswers = {program.path(name)};
  QTest::mouseClick(dialog.CmdTXT, Qt::LeftButton);
}

}  // namespace

class DrawingLogDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void listShowsTheRecordsOnlyWhenLogging_data();
  void listShowsTheRecordsOnlyWhenLogging();
  void csvIsWrittenFromTheLogFile();
  void settingsAreStoredOnlyByRegistering_data();
  void settingsAreStoredOnlyByRegistering();
  void clearSaysClearedOnlyWhenTheLogIsGone();
  void verdictIsShownAboveTheList_data();
  void verdictIsShownAboveTheList();
  void unreadableLogIsNamed();
};

void DrawingLogDialogTest::listShowsTheRecordsOnlyWhenLogging_data() {
  QTest::addColumn<int>("logOn");
  QTest::addColumn<QByteArray>("log");
  QTest::addColumn<int>("rows");
  // The records are present but LogOn is 0, so the list stays empty; only -1 turns logging on.
  QTest::newRow("logging off") << 0 << kFirst + kSecond << 0;
  QTest::newRow("no log") << -1 << QByteArray() << 0;
  QTest::newRow("two records") << -1 << kFirst + kSecond << 2;
  // Only whole records are listed: a torn tail is overwritten by the next draw.
  QTest::newRow("two and a half") << -1 << kFirst + kSecond + kFirst.left(16) << 2;
  // Twenty bytes of a third record are still short of 32, so it is not listed.
  QTest::newRow("two and most of a third") << -1 << kFirst + kSecond + kFirst.left(20) << 2;
}

void DrawingLogDialogTest::listShowsTheRecordsOnlyWhenLogging() {
  QFETCH(int, logOn);
  QFETCH(QByteArray, log);
  QFETCH(int, rows);
  auto program = Program(static_cast<qint16>(logOn), log);
  PMCHK02 dialog(program->ctx);
  QCOMPARE(dialog.OP2->isChecked(), logOn == -1);
  QCOMPARE(dialog.OP1->isChecked(), logOn == 0);
  QCOMPARE(dialog.CB1->count(), 13);
  QCOMPARE(dialog.CB1->itemText(0), QStringLiteral("すべて"));
  QCOMPARE(dialog.CB1->itemText(12), QStringLiteral("12以上"));
  QCOMPARE(dialog.rowCount(), rows);
  if (rows >= 2) {
    // Draw number 6, kind 3, two spaces and the date-time as stored (20), reach 3 and 3,
    // then the kind's name.
    const EnvironmentData& e = program->ctx.env;
    // The kind name comes from the second field minus one: 6 picks KindName[5] here, and 1 picks
    // KindName[0] for the second record.
    QCOMPARE(dialog.line(0), QStringLiteral("     1  6  2015/03/01 9:05:07  ") + "   " + "   " +
                                 "  " + e.KindName[5]);
    QCOMPARE(dialog.line(1), QStringLiteral("     2  1  2015/03/01 9:06:10  ") + "  R" + "  2" +
                                 "  " + e.KindName[0]);
  }
  if (rows == 0) {
    // Nothing listed, nothing to export, whatever the file holds.
    ExportTo(dialog, *program, QStringLiteral("out"));
    QCOMPARE(program->prompter.texts(),
             QStringList({kAskCsv, QStringLiteral("データがありません！")}));
    QVERIFY(!QFile::exists(program->path(QStringLiteral("out.CSV"))));
  }
}

void DrawingLogDialogTest::csvIsWrittenFromTheLogFile() {
  // This third record is also 32 bytes and holds a quote, a CR and an LF. The expected CSV shows
  // the quote doubled and the CR and LF turned into spaces, so the row stays on one line.
  const QByteArray odd("3\"    2 2015/03/01\r9:07:00\n     ");
  auto program = Program(-1, kFirst + kSecond + odd);
  PMCHK02 dialog(program->ctx);
  QCOMPARE(dialog.rowCount(), 3);

  ExportTo(dialog, *program, QStringLiteral("log"));
  QCOMPARE(program->prompter.texts(), QStringList({kAskCsv, QStringLiteral("作成しました!")}));
  QCOMPARE(program->prompter.calls[1].title, QStringLiteral("ＣＳＶファイルの保存"));
  // Every field is quoted and each line ends in CRLF. ".CSV" is appended to a name that has no
  // extension.
  QCOMPARE(program->readFile(QStringLiteral("log.CSV")),
           QByteArray("\"1     \",\"6 \",\"2015/03/01 9:05:07  \",\"  \",\"  \"\r\n"
                      "\"2     \",\"1 \",\"2015/03/01 9:06:10  \",\"R \",\"2 \"\r\n"
                      "\"3\"\"    \",\"2 \",\"2015/03/01 9:07:00  \",\"  \",\"  \"\r\n"));
  // After the save, the working folder is the program folder.
  QCOMPARE(QDir::currentPath(), QDir(program->ctx.programFolder).canonicalPath());

  // A name that already ends in the extension, in any case, stays as it is.
  ExportTo(dialog, *program, QStringLiteral("again.csv"));
  QVERIFY(QFile::exists(program->path(QStringLiteral("again.csv"))));
  // A bare extension leaves an empty name, so nothing is written and the missing-name message
  // appears.
  ExportTo(dialog, *program, QStringLiteral(".csv"));
  QCOMPARE(program->prompter.texts().last(), QStringLiteral("ﾌｧｨﾙ名がありません！"));
  // The folder does not exist, so the write fails and the failure message is shown.
  ExportTo(dialog, *program, QStringLiteral("missing/log"));
  QVERIFY(program->prompter.texts().last().startsWith(
      QStringLiteral("ファイルを保存できませんでした！")));
}

void DrawingLogDialogTest::settingsAreStoredOnlyByRegistering_data() {
  QTest::addColumn<bool>("logging");
  QTest::addColumn<int>("item");
  QTest::addColumn<bool>("yes");
  // When true, writes fail with ENOSPC through the context's file calls.
  QTest::addColumn<bool>("fullDisk");
  QTest::newRow("logging, 12 and up") << true << 12 << true << false;
  QTest::newRow("not logging, all") << false << 0 << true << false;
  QTest::newRow("declined") << true << 5 << false << false;
  QTest::newRow("full disk") << true << 12 << true << true;
}

void DrawingLogDialogTest::settingsAreStoredOnlyByRegistering() {
  QFETCH(bool, logging);
  QFETCH(int, item);
  QFETCH(bool, yes);
  QFETCH(bool, fullDisk);
  // Starts from LogOn 0 and filter 3. A choice that is not stored therefore shows up as exactly
  // these values.
  auto program = Program(0, {});
  program->ctx.env.LogKindFilter = 3;
  SaveEnvironment(program->ctx);
  program->prompter.clear();
  FailingFileCalls full(FailingFileCalls::Step::Write, ENOSPC);
  if (fullDisk) program->ctx.fileCalls = &full;
  {
    PMCHK02 dialog(program->ctx);
    QCOMPARE(dialog.CB1->currentIndex(), 3);
    (logging ? dialog.OP2 : dialog.OP1)->setChecked(true);
    dialog.CB1->setCurrentIndex(item);
    program->prompter.yesNoAnswers = {yes};
    QTest::mouseClick(dialog.CmdUpd, Qt::LeftButton);
    QCOMPARE(program->prompter.calls[0].title, QStringLiteral("確認"));
    if (yes && !fullDisk)
      QCOMPARE(program->prompter.texts().last(), QStringLiteral("登録しました。"));
    if (fullDisk) {
      // One message, with the file, the folder and the cause; nothing after it,
      // and the dialog stays open with the choice not stored.
      const QStringList texts = program->prompter.texts();
      QCOMPARE(texts.size(), 2);
      QVERIFY2(texts[1].startsWith(QStringLiteral("環境データを保存できません！\n"
                                                  "原因: ディスクの空き容量が足りません")),
               qPrintable(texts[1]));
      QVERIFY(texts[1].contains(QDir::toNativeSeparators(program->folder.path())));
      // A failed save leaves the dialog without an accepted result.
      QCOMPARE(dialog.result(), int(QDialog::Rejected));
      QVERIFY(dialog.OP2->isChecked());
    }
  }
  program->ctx.fileCalls = nullptr;
  const bool stored = yes && !fullDisk;
  // Values are stored only when confirmed and written. For example, "declined" keeps 0 and 3,
  // while "logging, 12 and up" expects -1 and 12.
  const qint16 logOn = stored ? (logging ? -1 : 0) : 0;
  const qint16 filter = static_cast<qint16>(stored ? item : 3);
  QCOMPARE(Saved(*program).LogOn, logOn);
  QCOMPARE(Saved(*program).LogKindFilter, filter);
  // The in-memory environment must match the disk, so a failed save must not leave the choice in
  // memory either.
  QCOMPARE(program->ctx.env.LogOn, logOn);
  QCOMPARE(program->ctx.env.LogKindFilter, filter);

  // A new dialog shows exactly what was stored.
  PMCHK02 again(program->ctx);
  QCOMPARE(again.CB1->currentIndex(), static_cast<int>(filter));
  QCOMPARE(again.OP2->isChecked(), logOn == -1);
}

void DrawingLogDialogTest::clearSaysClearedOnlyWhenTheLogIsGone() {
  auto program = Program(-1, kFirst + kSecond);
  PMCHK02 dialog(program->ctx);
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdC, Qt::LeftButton);
  QCOMPARE(program->prompter.texts(),
           QStringList({QStringLiteral("データをクリアします。よろしいですか？"),
                        QStringLiteral("クリアしました！")}));
  QCOMPARE(dialog.rowCount(), 0);
  QVERIFY(!QFile::exists(program->path(kLogFileName)));

  // A log that cannot be deleted (here a folder in its place) keeps its list
  // and is never called cleared.
  auto stuck = Program(-1, {});
  // A folder with that name cannot be removed as a file, so the clear fails.
  QVERIFY(QDir(stuck->ctx.programFolder).mkpath(kLogFileName + QStringLiteral("/inside")));
  PMCHK02 stuckDialog(stuck->ctx);
  stuck->prompter.yesNoAnswers = {true};
  QTest::mouseClick(stuckDialog.CmdC, Qt::LeftButton);
  QVERIFY(stuck->prompter.texts().last().startsWith(QStringLiteral("ﾛｸﾞのｸﾘｱができません！\n")));
  // The message names the log file in corner brackets.
  QVERIFY(stuck->prompter.texts().last().contains(QStringLiteral("「pomulog.dat」")));
  QVERIFY(!stuck->prompter.texts().contains(QStringLiteral("クリアしました！")));
}

void DrawingLogDialogTest::verdictIsShownAboveTheList_data() {
  QTest::addColumn<QString>("touch");
  QTest::addColumn<QString>("verdict");
  QTest::newRow("as written") << QString() << QStringLiteral("検証OK: 3件");
  QTest::newRow("a byte changed") << QStringLiteral("byte")
                                  << QStringLiteral("記録 2 が一致しません");
  QTest::newRow("no chain") << QStringLiteral("no chain")
                            << QStringLiteral("検証用の記録がありません");
}

void DrawingLogDialogTest::verdictIsShownAboveTheList() {
  QFETCH(QString, touch);
  QFETCH(QString, verdict);
  auto program = Program(-1, {});
  for (int n = 1; n <= 3; ++n) QVERIFY(WriteLogRecord(program->ctx, n, 1, 0));
  if (touch == QLatin1String("byte")) {
    QByteArray log = program->readFile(kLogFileName);
    // Offset 6 of the second record is the first byte of its 2-byte second field, so only record 2
    // stops matching its chain entry.
    log[kLogRecordSize + 6] = '4';
    program->writeFile(kLogFileName, log);
  } else if (touch == QLatin1String("no chain")) {
    QVERIFY(QFile::remove(program->path(kLogChainFileName)));
  }
  // A chain that verifies is shown with the code it leads to.
  if (verdict.startsWith(QStringLiteral("検証OK")))
    verdict += QStringLiteral("　検証コード ") + LogChainHeadCode(program->path(kLogFileName));
  PMCHK02 dialog(program->ctx);
  // QTRY_COMPARE polls, so the verdict may arrive after the constructor has returned.
  QTRY_COMPARE(dialog.LabelVerdict->text(), verdict);
  // A failed verdict still lists every record.
  QCOMPARE(dialog.rowCount(), 3);

  // Cleared, the log starts a new chain that verifies.
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdC, Qt::LeftButton);
  // An empty log gives a fixed zero-record verdict.
  QTRY_COMPARE(dialog.LabelVerdict->text(), QStringLiteral("検証OK: 0件　検証コード 00000000-0"));
}

// A log the viewer cannot open lists nothing and says which file, where and why.
void DrawingLogDialogTest::unreadableLogIsNamed() {
  auto program = Program(-1, {});
  QVERIFY(QDir(program->ctx.programFolder).mkpath(kLogFileName + QStringLiteral("/inside")));
  PMCHK02 dialog(program->ctx);
  QCOMPARE(dialog.rowCount(), 0);
  // Exactly one message, shown during construction.
  QCOMPARE(program->prompter.texts().size(), 1);
  const QString text = program->prompter.texts()[0];
  QVERIFY2(text.startsWith(QStringLiteral("ログ「pomulog.dat」を読めません。\n原因: ")),
           qPrintable(text));
  // The message carries the folder in the platform's native separators.
  QVERIFY(text.contains(QDir::toNativeSeparators(program->folder.path())));
}

QTEST_MAIN(DrawingLogDialogTest)
#include "pmchk02_drawing_log_test.moc"
