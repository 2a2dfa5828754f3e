// "出荷時設定": the lock, the reset scheduled and carried out at the next
// start (also when the stock is used up), and a failed save that schedules
// nothing.
#include "dialogs/system/kansok_factory_settings.h"
#include "../dialog_driver.h"
#include "core/kmenu_main_window.h"
#include "core/kmenu_start_up.h"
#include "engine/data_files.h"
#include "support/fake_platform.h"
#include "support/test_program.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QtTest>

using namespace dialog_driver;

namespace {

// This is the only prompt when the answer is no, and the first prompt when the answer is yes.
const QString kQuestion =
    QStringLiteral("次回の起動時に環境設定と抽選データを出荷時に戻します。\nよろしいですか？");

// A program that has run for a while: nine kinds, its own spin time, every
// ticket drawn, and a drawing log.
struct UsedProgram {
  TestProgram program;
  ProgramContext& ctx = program.ctx;
  // Counts every call of the rebuildDrumPictures hook, so the test can show that the pictures are
  // rebuilt only at the start that carries out the reset.
  int drumRebuilds = 0;

  UsedProgram() {
    ctx.hooks.rebuildDrumPictures = [this] {
      ++drumRebuilds;
      return true;
    };
    BuildDefaultEnvironment(ctx);
    // These non-factory values must survive until the restart and then be replaced: the reset
    // expects KindCount 6 and the factory SpinTime1.
    ctx.env.KindCount = 3;
    ctx.env.SpinTime1 = 9;
    SaveEnvironment(ctx);
    ctx.prob = ProbabilityData{};
    ctx.prob.SetCount[0] = ctx.prob.DrawnCount[0] = 2;
    ctx.prob.SetCount[1] = ctx.prob.DrawnCount[1] = 3;
    ctx.prob.SetCount[2] = ctx.prob.DrawnCount[2] = 5;
    ctx.prob.TotalCount = 10;
    RecomputeProbabilities(ctx.prob, 3, 0);
    SaveProbabilityData(ctx);
    // A log of ten 32-byte records. It must still exist after the request and be gone after the
    // reset start.
    program.writeFile(kLogFileName, QByteArray(10 * 32, ' '));
    // Zeroed again so that only hook calls made after the setup are counted.
    drumRebuilds = 0;
    program.prompter.clear();
  }
  EnvironmentData savedSettings() const {
    EnvironmentData env;
    ReadEnvironmentFile(program.path(kEnvironmentFileName), env);
    return env;
  }
  ProbabilityData savedStock() const {
    ProbabilityData stock;
    ReadProbabilityFile(program.path(kProbabilityFileName), stock);
    return stock;
  }
};

}  // namespace

class KansokTest : public QObject {
  Q_OBJECT
 private slots:
  void runNeedsTheLock();
  void refusedResetChangesNothing();
  void resetRunsAtTheNextStart();
  void failedSaveDoesNotAskForARestart();
};

// CmdUp starts disabled, a click on it asks nothing, and ticking CK1 enables it.
void KansokTest::runNeedsTheLock() {
  UsedProgram p;
  KANSOK dialog(p.ctx);
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("出荷時設定"));
  QVERIFY(!dialog.CmdUp->isEnabled());
  QTest::mouseClick(dialog.CmdUp, Qt::LeftButton);
  QVERIFY(p.program.prompter.calls.isEmpty());
  QTest::mouseClick(dialog.CK1, Qt::LeftButton);
  QVERIFY(dialog.CmdUp->isEnabled());
}

// A refusal leaves one question and no end request. The settings file stays byte for byte the
// same, and the dialog stays open.
void KansokTest::refusedResetChangesNothing() {
  UsedProgram p;
  const QByteArray settings = p.program.readFile(kEnvironmentFileName);
  KANSOK dialog(p.ctx);
  QVERIFY(ShowActive(dialog));
  QTest::mouseClick(dialog.CK1, Qt::LeftButton);
  p.program.prompter.yesNoAnswers = {false};
  QTest::mouseClick(dialog.CmdUp, Qt::LeftButton);
  QCOMPARE(Said(p.program.prompter), QStringList{Ask(kQuestion, MessageIcon::Information)});
  QVERIFY(!p.program.prompter.endRequested);
  QCOMPARE(p.program.readFile(kEnvironmentFileName), settings);
  QVERIFY(dialog.isVisible());
}

void KansokTest::resetRunsAtTheNextStart() {
  UsedProgram p;
  QVERIFY(ProbabilityRuleBroken(p.savedStock(), 3).isEmpty());
  QCOMPARE(p.savedStock().RemainingCount, 0);
  {
    KANSOK dialog(p.ctx);
    QVERIFY(ShowActive(dialog));
    QTest::mouseClick(dialog.CK1, Qt::LeftButton);
    p.program.prompter.yesNoAnswers = {true};
    QTest::mouseClick(dialog.CmdUp, Qt::LeftButton);
    QCOMPARE(p.program.prompter.texts(),
             (QStringList{kQuestion, QStringLiteral("ぽむりか４を再起動してください！")}));
    const QList<ScriptedPrompter::Call>& calls = p.program.prompter.calls;
    // There are three calls: the question, the restart message under the 出荷時設定 title, and the end
    // request.
    QCOMPARE(calls.size(), 3);
    QCOMPARE(calls[1].icon, MessageIcon::Information);
    QCOMPARE(calls[1].title, QStringLiteral("出荷時設定"));
    // The program ends after the message, before anything else runs.
    QCOMPARE(calls[2].kind, ScriptedPrompter::Kind::End);
  }
  // Until the restart only the request is stored: nothing else has changed.
  const EnvironmentData scheduled = p.savedSettings();
  // SetupPending and PictureRebuild at -1 form the stored request. SpinTime1 is still 9, and the
  // stock, log and drum pictures are untouched.
  QCOMPARE(scheduled.SetupPending, qint16(-1));
  QCOMPARE(scheduled.PictureRebuild, qint16(-1));
  QCOMPARE(scheduled.SpinTime1, qint16(9));
  QCOMPARE(p.savedStock().RemainingCount, 0);
  QVERIFY(QFile::exists(p.program.path(kLogFileName)));
  QCOMPARE(p.drumRebuilds, 0);

  // The next start, with the stock still used up.
  p.program.prompter.clear();
  // The in-memory settings and stock are emptied, so StartProgram must take everything from the
  // files, as a fresh start would.
  p.ctx.env = EnvironmentData();
  p.ctx.prob = ProbabilityData();
  FakeSystemQuery system;
  FakeSingleCopyLock lock;
  std::unique_ptr<Kmenu> window = StartProgram(p.ctx, system, lock);
  QVERIFY(window);
  // The start that finds the pending request first shows the install and initial setup notice, and
  // it must not end the program.
  QCOMPARE(p.program.prompter.texts().first(),
           QStringLiteral("<< インストール / 初期設定要求 >>\n"
                          "パソコンの環境にソフトウェアの設定を合わせます。"));
  QVERIFY(!p.program.prompter.endRequested);
  const EnvironmentData reset = p.savedSettings();
  // The reset clears both request flags and writes the factory settings and the factory stock.
  // Nothing is drawn and the draw number is 1. It also deletes the log and rebuilds the drum
  // pictures exactly once.
  QCOMPARE(reset.SetupPending, qint16(0));
  QCOMPARE(reset.PictureRebuild, qint16(0));
  QCOMPARE(reset.KindCount, qint16(6));
  EnvironmentData factory;
  ApplyEnvironmentFactoryValues(factory, p.ctx.programFolder);
  QCOMPARE(reset.SpinTime1, factory.SpinTime1);
  const ProbabilityData stock = p.savedStock();
  QCOMPARE(stock.RemainingCount, FactoryProbabilityData().RemainingCount);
  QCOMPARE(stock.DrawnCount[0], 0);
  QCOMPARE(p.ctx.prob.CurrentDrawNo, 1);
  QVERIFY(!QFile::exists(p.program.path(kLogFileName)));
  QCOMPARE(p.drumRebuilds, 1);

  // And the start after that is an ordinary one.
  p.program.prompter.clear();
  // A third start shows no prompt at all, which proves that the request was cleared on disk.
  window = StartProgram(p.ctx, system, lock);
  QVERIFY(window);
  QCOMPARE(p.program.prompter.texts(), QStringList());
}

// With the settings file replaced by a folder, the answer yes yields the question and a save
// error. There is no end request, SetupPending stays 0 in memory, and the dialog stays open.
void KansokTest::failedSaveDoesNotAskForARestart() {
  UsedProgram p;
  KANSOK dialog(p.ctx);
  QVERIFY(ShowActive(dialog));
  // A folder in the settings file's place: the save is refused.
  QVERIFY(QFile::remove(p.program.path(kEnvironmentFileName)));
  QVERIFY(QDir(p.program.folder.path()).mkdir(kEnvironmentFileName));
  QTest::mouseClick(dialog.CK1, Qt::LeftButton);
  p.program.prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUp, Qt::LeftButton);
  const QStringList said = p.program.prompter.texts();
  QCOMPARE(said.size(), 2);
  QVERIFY(said[1].startsWith(QStringLiteral("環境データを保存できません！")));
  QVERIFY(!p.program.prompter.endRequested);
  QCOMPARE(p.ctx.env.SetupPending, qint16(0));
  QVERIFY(dialog.isVisible());
}

QTEST_MAIN(KansokTest)
#include "kansok_factory_settings_test.moc"
