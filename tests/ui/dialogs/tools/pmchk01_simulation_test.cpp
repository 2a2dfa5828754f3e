/*
 * Drives the simulation dialog PMCHK01 through a scripted prompter. A run draws the stock into the
 * dialog's list and into the stored stock. Closing puts the stock file back to its opening bytes,
 * unless the registration mode, toggled by right presses on CmdA, is on. Program() writes the
 * factory settings and a given stock and switches the simulation on. Run() queues a yes, clicks
 * CmdA and waits until runGoing() is false. Each test then compares the prompts, the list lines,
 * the stock file and the log with what its path must leave behind.
 */
#include "dialogs/tools/pmchk01_simulation.h"
#include "../dialog_driver.h"
#include "engine/data_files.h"
#include "engine/drawing_log.h"
#include "engine/log_chain.h"
#include "engine/record_file.h"
#include "support/stopping_file_calls.h"
#include "support/test_program.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <memory>

using namespace dialog_driver;

namespace {

// Every run opens with this question.
const QString kAskRun = QStringLiteral("抽選をテストしますか？");
// This message follows only a run whose draws were drawn and stored.
const QString kMade = QStringLiteral("作成しました。");

// Factory settings and the given stock in the program folder, opened from the
// menu's entry (which switches the simulation on).
std::unique_ptr<TestProgram> Program(const ProbabilityData& p = FactoryProbabilityData()) {
  auto program = std::make_unique<TestProgram>();
  ApplyEnvironmentFactoryValues(program->ctx.env, program->ctx.programFolder);
  ApplyEnvironmentFactoryTail(program->ctx.env);
  SaveEnvironment(program->ctx);
  program->ctx.prob = p;
  SaveProbabilityData(program->ctx);
  program->ctx.run.SimulationOn = -1;
  // Clearing the prompter after the setup means the prompt lists hold only what the dialog says.
  program->prompter.clear();
  return program;
}

// Reads the stock file rather than ctx.prob, so a test sees what the dialog wrote to disk.
ProbabilityData Stored(const TestProgram& program) {
  ProbabilityData p;
  ReadProbabilityFile(program.path(kProbabilityFileName), p);
  return p;
}

// Five kinds get a tenth of the tickets each and the sixth gets the rest. For 3000000 that is
// 300000 five times plus 1500000. Nothing is drawn yet, so total equals remaining.
ProbabilityData BigStock(qint32 tickets) {
  ProbabilityData p;
  p.SetCount = {tickets / 10, tickets / 10, tickets / 10,
                tickets / 10, tickets / 10, tickets - 5 * (tickets / 10)};
  p.TotalCount = p.RemainingCount = tickets;
  RecomputeProbabilities(p, 6, 0);
  return p;
}

// Runs the simulation to its end (or its stop) as the operator does.
void Run(PMCHK01& dialog, TestProgram& program) {
  // The yes answer is appended rather than assigned, so yes or no answers a test queued earlier
  // keep their place.
  program.prompter.yesNoAnswers.push_back(true);
  QTest::mouseClick(dialog.CmdA, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!dialog.runGoing(), 60000);
}

}  // namespace

class SimulationDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void runListsTheWholeStockAndClosingPutsItBack();
  void registrationModeKeepsTheDraws();
  void timeBandAnswersDecideTheRun_data();
  void timeBandAnswersDecideTheRun();
  void declinedAtTheStartClosesWithoutWriting();
  void stopEndsTheRunAndKeepsWhatWasDrawn();
  void clearPutsTheStockBackAndEmptiesTheList();
  void textExportWritesTheListQuoted();
  void failedStoreSaysSoAndNothingElse();
  void onlyRegisteredDrawsReachTheLog_data();
  void onlyRegisteredDrawsReachTheLog();
};

// The factory stock yields 79 lines, numbered 1 to 79 and right-aligned in seven columns. LB1 is
// hidden before and after the run, and the stored remaining count drops to 0.
void SimulationDialogTest::runListsTheWholeStockAndClosingPutsItBack() {
  auto program = Program();
  const QByteArray opening = program->readFile(kProbabilityFileName);
  PMCHK01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  QVERIFY(!dialog.LB1->isVisible());
  QVERIFY(!dialog.CmdStp->isVisible());

  Run(dialog, *program);
  QCOMPARE(dialog.lines().size(), 79);
  QCOMPARE(dialog.lines().first().left(7), QStringLiteral("      1"));
  QCOMPARE(dialog.lines().last().left(7), QStringLiteral("     79"));
  QCOMPARE(Said(program->prompter), QStringList({Ask(kAskRun, MessageIcon::Information),
                                                 Say(kMade, MessageIcon::Information)}));
  QVERIFY(!dialog.LB1->isVisible());
  QCOMPARE(Stored(*program).RemainingCount, 0);

  // A second run finds no stock: it draws nothing and is never called made.
  program->prompter.clear();
  Run(dialog, *program);
  QCOMPARE(dialog.lines().size(), 79);
  QCOMPARE(
      program->prompter.texts(),
      QStringList({kAskRun, QStringLiteral("残りの本数がないため、シュミレーションできません。")}));

  // Closing writes back the opening stock, byte for byte.
  dialog.close();
  QCOMPARE(program->readFile(kProbabilityFileName), opening);
}

void SimulationDialogTest::registrationModeKeepsTheDraws() {
  auto program = Program();
  PMCHK01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // Each right press toggles LB2. After three presses the registration mode is on, and no prompt
  // has been shown.
  QTest::mousePress(dialog.CmdA, Qt::RightButton);
  QVERIFY(dialog.LB2->isVisible());
  QTest::mousePress(dialog.CmdA, Qt::RightButton);
  QVERIFY(!dialog.LB2->isVisible());
  QTest::mousePress(dialog.CmdA, Qt::RightButton);
  QVERIFY(dialog.registrationMode());
  QVERIFY(program->prompter.calls.isEmpty());  // the right button runs nothing

  Run(dialog, *program);
  dialog.close();
  const ProbabilityData stored = Stored(*program);
  QCOMPARE(stored.RemainingCount, 0);
  // When the dialog is closed in the registration mode, the drawn counts on disk match the set
  // counts: all 79 tickets are kept.
  QCOMPARE(stored.DrawnCount, stored.SetCount);
}

void SimulationDialogTest::timeBandAnswersDecideTheRun_data() {
  QTest::addColumn<QList<std::optional<QString>>>("answers");
  QTest::addColumn<QStringList>("said");
  QTest::addColumn<int>("lines");
  const QString tooMany = QStringLiteral("トータルの本数より多い!\n設定をやり直してください。");
  // Five draws before band 1 and three inside it. The list gets the 79 draws plus the band's start
  // and end lines.
  QTest::newRow("5 and 3") << QList<std::optional<QString>>{QStringLiteral("5"),
                                                            QStringLiteral("3")}
                           << QStringList{kAskRun, kMade} << 79 + 2;
  // An empty answer or a cancel ends the run after the first question. No lines are listed and the
  // stock file is unchanged.
  QTest::newRow("empty answer") << QList<std::optional<QString>>{QString()} << QStringList{kAskRun}
                                << 0;
  QTest::newRow("cancel at the second box")
      << QList<std::optional<QString>>{QStringLiteral("5"), std::nullopt} << QStringList{kAskRun}
      << 0;
  // A negative count left its band out of the run without a word.
  QTest::newRow("negative count refused, then 5 and 3")
      << QList<std::optional<QString>>{QStringLiteral("-5"), QStringLiteral("5"),
                                       QStringLiteral("3")}
      << QStringList{kAskRun, QStringLiteral("本数は0以上で入力してください！"), kMade} << 79 + 2;
  // 50 + 30 = 80 exceeds the total of 79, so the run stops with the tooMany message.
  QTest::newRow("more than the total")
      << QList<std::optional<QString>>{QStringLiteral("50"), QStringLiteral("30")}
      << QStringList{kAskRun, tooMany} << 0;
}

void SimulationDialogTest::timeBandAnswersDecideTheRun() {
  QFETCH(QList<std::optional<QString>>, answers);
  QFETCH(QStringList, said);
  QFETCH(int, lines);
  ProbabilityData p = FactoryProbabilityData();
  // Band 1 is on in BandMode 1, from 10:00:00 to 10:59:59, so the run asks how many draws come
  // before the band and how many fall inside it.
  p.BandMode = 1;
  p.TimeBand1On = 1;
  p.TimeBand1Start = QTime(10, 0, 0);
  p.TimeBand1End = QTime(10, 59, 59);
  auto program = Program(p);
  const QByteArray opening = program->readFile(kProbabilityFileName);
  PMCHK01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  // Each entry answers one text box in turn. std::nullopt stands for a cancel.
  program->prompter.textAnswers.assign(answers.begin(), answers.end());
  Run(dialog, *program);

  QCOMPARE(program->prompter.texts(), said);
  QCOMPARE(dialog.lines().size(), lines);
  if (lines > 0) {
    QList<ScriptedPrompter::Call> asked;
    for (const ScriptedPrompter::Call& call : program->prompter.calls)
      if (call.kind == ScriptedPrompter::Kind::Text) asked << call;
    // Every queued answer was asked for. In the negative row the first box is asked again, making
    // three.
    QCOMPARE(asked.size(), answers.size());
    QCOMPARE(asked.first().text, QStringLiteral("抽選開始から任意１の開始(10:00:00)までの\n"
                                                "抽選本数を入力してください。"));
    QCOMPARE(asked.first().title, QStringLiteral("任意１までの本数(時間帯)"));
    QCOMPARE(
        asked.last().text,
        QStringLiteral("任意１の時間中の(10:00:00～10:59:59)の\n抽選本数を入力してください。"));
    QCOMPARE(dialog.lines()[5], QStringLiteral("任意設定確率１(時間帯開始)10:00:00"));
    QCOMPARE(dialog.lines()[9], QStringLiteral("任意設定確率１(時間帯終了)10:59:59"));
  } else {
    QCOMPARE(program->readFile(kProbabilityFileName), opening);
  }
}

void SimulationDialogTest::declinedAtTheStartClosesWithoutWriting() {
  // Five kind-6 draws leave 74 of the 79 tickets, so the stock is already part-drawn when the
  // dialog opens. Showing it asks one question. With no yes queued, the dialog closes by itself
  // and writes nothing.
  ProbabilityData p = FactoryProbabilityData();
  p.DrawnCount[5] = 5;
  p.RemainingCount = 74;
  auto program = Program(p);
  const QByteArray opening = program->readFile(kProbabilityFileName);
  PMCHK01 dialog(program->ctx);
  dialog.show();
  QTRY_VERIFY(!dialog.isVisible());
  QCOMPARE(program->prompter.calls.size(), 1);
  QCOMPARE(program->prompter.calls[0].text,
           QStringLiteral("抽選が途中です。\n抽選テストは今の残りの本数で行います。\n"
                          "この画面を閉じると、本数は今の状態に戻ります。\nよろしいですか？"));
  QCOMPARE(program->prompter.calls[0].title, QStringLiteral("確認"));
  QCOMPARE(program->readFile(kProbabilityFileName), opening);
}

void SimulationDialogTest::stopEndsTheRunAndKeepsWhatWasDrawn() {
  // A stock large enough that the run is still going when CmdStp is clicked.
  auto program = Program(BigStock(3000000));
  PMCHK01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdA, Qt::LeftButton);
  QVERIFY(dialog.runGoing());
  // Waiting until the counter label moves off 0 ensures at least one draw happens before the stop.
  QTRY_VERIFY(dialog.LB1->text() != QStringLiteral("件数  0"));
  QVERIFY(dialog.CmdStp->isVisible());
  QVERIFY(!dialog.CmdA->isEnabled());
  QTest::mouseClick(dialog.CmdStp, Qt::LeftButton);
  QTRY_VERIFY(!dialog.runGoing());

  QCOMPARE(program->prompter.texts().last(), QStringLiteral("中断しました!"));
  const qsizetype drawn = dialog.lines().size();
  QVERIFY(drawn > 0 && drawn < 3000000);
  // Each listed draw was stored: remaining = 3000000 minus the number of lines.
  QCOMPARE(Stored(*program).RemainingCount, 3000000 - drawn);
  QVERIFY(!dialog.CmdStp->isVisible());
  QVERIFY(dialog.CmdA->isEnabled());
}

void SimulationDialogTest::clearPutsTheStockBackAndEmptiesTheList() {
  auto program = Program();
  const QByteArray opening = program->readFile(kProbabilityFileName);
  PMCHK01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  Run(dialog, *program);
  program->prompter.clear();
  program->prompter.yesNoAnswers = {true};
  // クリア asks first, reports the clear, empties the list and restores the opening stock file.
  QTest::mouseClick(dialog.CmdC, Qt::LeftButton);
  QCOMPARE(program->prompter.texts(),
           QStringList({QStringLiteral("データをクリアします。よろしいですか？"),
                        QStringLiteral("クリアしました！")}));
  QVERIFY(dialog.lines().isEmpty());
  QCOMPARE(program->readFile(kProbabilityFileName), opening);

  // The counter starts again from 1.
  Run(dialog, *program);
  QCOMPARE(dialog.lines().first().left(7), QStringLiteral("      1"));
}

void SimulationDialogTest::textExportWritesTheListQuoted() {
  ProbabilityData p = FactoryProbabilityData();
  p.BandMode = 2;
  // Count band 1 runs from draw 2 to draw 3 and is capped at 100 for each kind.
  p.CountBand1On = 1;
  p.CountBand1Start = 2;
  p.CountBand1End = 3;
  p.CountBand1Cap.fill(100);
  auto program = Program(p);
  PMCHK01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  program->prompter.yesNoAnswers = {true};
  // With nothing run yet, the export reports that there is no data. The file answer is never
  // needed.
  program->prompter.fileAnswers = {std::nullopt};
  QTest::mouseClick(dialog.CmdTXT, Qt::LeftButton);
  QCOMPARE(program->prompter.texts().last(), QStringLiteral("データがありません！"));

  Run(dialog, *program);
  program->prompter.clear();
  program->prompter.yesNoAnswers = {true};
  program->prompter.fileAnswers = {program->path(QStringLiteral("result"))};
  QTest::mouseClick(dialog.CmdTXT, Qt::LeftButton);
  QCOMPARE(program->prompter.texts().last(), QStringLiteral("作成しました!"));
  // Call 0 is the yes question and call 1 is the file chooser, which opens in the program folder.
  const ScriptedPrompter::Call& chooser = program->prompter.calls[1];
  QCOMPARE(chooser.title, QStringLiteral("テキストファイルの保存"));
  QCOMPARE(chooser.text, program->ctx.programFolder);

  const QByteArray text = program->readFile(QStringLiteral("result.TXT"));
  const QList<QByteArray> lines = text.split('\n');
  // 79 draws and 2 band lines give 81 lines. Each line is quoted, encoded as CP932 and ends with
  // CR LF.
  QCOMPARE(lines.size(), 79 + 2 + 1);  // the last CR LF ends the last line
  QCOMPARE(lines[1],
           QByteArray("\"") + EncodeCp932(QStringLiteral("任意設定確率１(本数帯開始)2")) + "\"\r");
  QVERIFY(lines[0].startsWith("\"      1    ") && lines[0].endsWith("*\"\r"));

  // A file that cannot be written is reported, never called made.
  program->prompter.clear();
  program->prompter.yesNoAnswers = {true};
  // A path inside a folder that does not exist, so the write fails.
  program->prompter.fileAnswers = {program->path(QStringLiteral("missing/result"))};
  QTest::mouseClick(dialog.CmdTXT, Qt::LeftButton);
  QVERIFY(program->prompter.texts().last().startsWith(
      QStringLiteral("ファイルを保存できませんでした！")));
}

// A run whose store fails says why, once, naming the journal's file, and no
// "作成しました。" follows; its lines leave the list (they were not kept),
// and the stock on disk is the opening one.
void SimulationDialogTest::failedStoreSaysSoAndNothingElse() {
  auto program = Program();
  program->ctx.env.LogOn = -1;
  const QByteArray opening = program->readFile(kProbabilityFileName);
  StoppingFileCalls calls;
  // Every write to the journal file fails with ENOSPC.
  calls.failWhen([](const QString& call) { return call == "write .pomudraw.journal"; }, ENOSPC);
  program->ctx.fileCalls = &calls;
  PMCHK01 dialog(program->ctx);
  QVERIFY(ShowActive(dialog));
  Run(dialog, *program);
  const QStringList texts = program->prompter.texts();
  QVERIFY(!texts.contains(kMade));
  QVERIFY2(texts.last().startsWith(QStringLiteral("抽選データを保存できません！\n")),
           qPrintable(texts.last()));
  // The single error names the folder, the journal's file and the reason.
  QVERIFY(texts.last().contains(QDir::toNativeSeparators(program->folder.path())));
  QVERIFY2(texts.last().contains(
               QStringLiteral("「.pomudraw.journal」: ディスクの空き容量が足りません")),
           qPrintable(texts.last()));
  // The list is empty, the stock file has its opening bytes, and the log is empty.
  QCOMPARE(dialog.lines(), QStringList());
  QCOMPARE(program->readFile(kProbabilityFileName), opening);
  QVERIFY(program->readFile(kLogFileName).isEmpty());
  // The failing file calls are removed before reject(), so closing can write. The stock must still
  // be the opening one.
  program->ctx.fileCalls = nullptr;
  dialog.reject();
  QCOMPARE(program->readFile(kProbabilityFileName), opening);
}

void SimulationDialogTest::onlyRegisteredDrawsReachTheLog_data() {
  QTest::addColumn<bool>("clearFirst");
  QTest::addColumn<bool>("registration");
  QTest::addColumn<int>("records");
  QTest::newRow("run, closed") << false << false << 0;
  QTest::newRow("run, cleared, closed") << true << false << 0;
  QTest::newRow("run, closed in the registration mode") << false << true << 79;
  QTest::newRow("run, cleared, run again, closed in the registration mode") << true << true << 79;
}

// With logging on, rehearsals leave the event's log, its chain and its code
// alone and the stock agrees with the log after クリア and after closing;
// closed in the registration mode, the draws are real and logged once each.
void SimulationDialogTest::onlyRegisteredDrawsReachTheLog() {
  QFETCH(bool, clearFirst);
  QFETCH(bool, registration);
  QFETCH(int, records);
  auto program = Program();
  program->ctx.env.LogOn = -1;
  SaveEnvironment(program->ctx);
  const QString logPath = program->path(kLogFileName);
  // The chain's head code before any run. Rehearsals must leave it exactly as it is.
  const QString code = LogChainHeadCode(logPath);
  // No log file and no chain file exist, and the head code is unchanged.
  const auto expectUnlogged = [&] {
    QVERIFY(!QFile::exists(logPath));
    QVERIFY(!QFile::exists(program->path(kLogChainFileName)));
    QCOMPARE(LogChainHeadCode(logPath), code);
  };
  {
    PMCHK01 dialog(program->ctx);
    QVERIFY(ShowActive(dialog));
    // One right press before the run switches the registration mode on.
    if (registration) QTest::mousePress(dialog.CmdA, Qt::RightButton);
    Run(dialog, *program);
    QCOMPARE(dialog.lines().size(), 79);
    expectUnlogged();
    if (clearFirst) {
      program->prompter.yesNoAnswers = {true};
      QTest::mouseClick(dialog.CmdC, Qt::LeftButton);
      // After クリア the stored stock holds all 79 tickets again.
      QCOMPARE(Stored(*program).RemainingCount, 79);
      expectUnlogged();
      // Only the registration rows run again, so the close has draws to keep.
      if (registration) Run(dialog, *program);
    }
    dialog.close();
  }
  const ProbabilityData stored = Stored(*program);
  // The tickets drawn on disk must equal the records expected in the log: 0 or 79.
  QCOMPARE(stored.TotalCount - stored.RemainingCount, records);
  const ChainVerdict verdict = VerifyLogChainFiles(logPath);
  // The chain verifies as Ok and holds exactly that many records.
  QCOMPARE(verdict.status, ChainStatus::Ok);
  QCOMPARE(verdict.records, qint64(records));
  if (records == 0) {
    expectUnlogged();
    return;
  }
  const QByteArray log = program->readFile(kLogFileName);
  QCOMPARE(log.left(6), QByteArray("1     "));
  // The 79th record starts at byte 78 × kLogRecordSize and holds number 79. The head code ends in
  // -79.
  QCOMPARE(log.mid(78 * kLogRecordSize, 6), QByteArray("79    "));
  QVERIFY(LogChainHeadCode(logPath).endsWith(QStringLiteral("-79")));
}

QTEST_MAIN(SimulationDialogTest)
#include "pmchk01_simulation_test.moc"
