// "ディスプレイモード": the lock, the confirmed and the refused switch, what is
// stored, and the main window's caption in each case.
#include "dialogs/system/kanplay_display_mode.h"
#include "../dialog_driver.h"
#include "core/kmenu_main_window.h"
#include "engine/data_files.h"
#include "support/test_program.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QtTest>

using namespace dialog_driver;

namespace {

// The operator's own title. It is stored as CustomTitle, and the "customised, display" row expects
// it as the caption after the switch, so it must differ from every caption built from the name.
const QString kCustomTitle = QStringLiteral("春の感謝祭 抽選会");

// Builds a program whose settings file already holds the given display mode, demonstration flag
// and customisation, then opens the main window. The flags use -1 for on and 0 for off, as the
// CustomiseOn line shows.
struct ModeProgram {
  TestProgram program;
  ProgramContext& ctx = program.ctx;
  std::unique_ptr<Kmenu> window;

  ModeProgram(qint16 displayMode, qint16 demoOnly, bool customised) {
    BuildDefaultEnvironment(ctx);
    ctx.env.DisplayMode = displayMode;
    ctx.env.DisplayDemoOnly = demoOnly;
    ctx.env.CustomiseOn = customised ? -1 : 0;
    ctx.env.CustomTitle = kCustomTitle;
    // The flags are written to disk before the window opens, so the dialog and saved() both start
    // from these values rather than from the defaults.
    SaveEnvironment(ctx);
    // Clearing the prompter here means each test counts only the dialog's own prompts;
    // runNeedsTheLock relies on the count being zero.
    program.prompter.clear();
    // As at start: the caption, then the customisation.
    window = std::make_unique<Kmenu>(ctx);
    window->ApplyCaption();
    window->ApplyCustomisation();
  }
  // Reads the settings file afresh on every call, so it shows what reached the disk, not what
  // ctx.env holds in memory.
  EnvironmentData saved() const {
    EnvironmentData env;
    ReadEnvironmentFile(program.path(kEnvironmentFileName), env);
    return env;
  }
};

}  // namespace

class KanplayTest : public QObject {
  Q_OBJECT
 private slots:
  void runNeedsTheLock();
  void switchAndCaption_data();
  void switchAndCaption();
  void failedSaveSwitchesNothing();
};

// CmdUp stays disabled until CK1 is ticked, and a second tick disables it again. A click on the
// disabled button must reach no prompter, and the change callback must never run.
void KanplayTest::runNeedsTheLock() {
  ModeProgram p(0, -1, false);
  int changed = 0;
  // The callback only counts its calls. A count of zero at the end shows that nothing was reported
  // as switched.
  KANPLAY dialog(p.ctx, [&changed] { ++changed; });
  QVERIFY(ShowActive(dialog));
  QCOMPARE(dialog.windowTitle(), QStringLiteral("ディスプレイモード"));
  QVERIFY(!dialog.CmdUp->isEnabled());
  QTest::mouseClick(dialog.CmdUp, Qt::LeftButton);
  QCOMPARE(p.program.prompter.calls.size(), 0);
  QTest::mouseClick(dialog.CK1, Qt::LeftButton);
  QVERIFY(dialog.CmdUp->isEnabled());
  QTest::mouseClick(dialog.CK1, Qt::LeftButton);
  QVERIFY(!dialog.CmdUp->isEnabled());
  QCOMPARE(changed, 0);
}

// Each row gives the stored flags, the options to click and the yes or no answer, then the mode,
// flag and caption expected afterwards. Example: mode 0, OP2 then OP3, yes gives mode -1,
// demonstration 0 and "[DisPlay Mode 1]"; OP4 instead of OP3 gives -1, -1 and "Mode 2".
void KanplayTest::switchAndCaption_data() {
  QTest::addColumn<int>("displayMode");  // stored before the dialog opens
  QTest::addColumn<int>("demoOnly");
  QTest::addColumn<bool>("customised");
  QTest::addColumn<bool>("chooseDisplay");  // OP2, else OP1
  QTest::addColumn<bool>("chooseStored");   // OP3, else OP4
  QTest::addColumn<bool>("answer");
  QTest::addColumn<int>("displayModeAfter");
  QTest::addColumn<int>("demoOnlyAfter");
  QTest::addColumn<QString>("captionAfter");

  const QString plain = QStringLiteral("ぽむりか４");
  const QString mode1 = QStringLiteral("ぽむりか４ [DisPlay Mode 1]");
  const QString mode2 = QStringLiteral("ぽむりか４ [DisPlay Mode 2]");
  QTest::newRow("display, draws stored")
      << 0 << -1 << false << true << true << true << -1 << 0 << mode1;
  QTest::newRow("display, demonstration")
      << 0 << -1 << false << true << false << true << -1 << -1 << mode2;
  QTest::newRow("back to drawing")
      << -1 << -1 << false << false << false << true << 0 << -1 << plain;
  QTest::newRow("back to drawing, storing set for later")
      << -1 << -1 << false << false << true << true << 0 << 0 << plain;
  // Refused: the mode stays, and so does whether display-mode draws are stored.
  QTest::newRow("display refused") << 0 << -1 << false << true << true << false << 0 << -1 << plain;
  // In display mode with demonstration -1, a refusal keeps both values and the "Mode 2" caption,
  // even though OP3 was clicked before the question.
  QTest::newRow("drawing refused")
      << -1 << -1 << false << false << true << false << -1 << -1 << mode2;
  // The operator's own title stays in display mode.
  QTest::newRow("customised, display")
      << 0 << -1 << true << true << true << true << -1 << 0 << kCustomTitle;
}

void KanplayTest::switchAndCaption() {
  QFETCH(int, displayMode);
  QFETCH(int, demoOnly);
  QFETCH(bool, customised);
  QFETCH(bool, chooseDisplay);
  QFETCH(bool, chooseStored);
  QFETCH(bool, answer);
  QFETCH(int, displayModeAfter);
  QFETCH(int, demoOnlyAfter);
  QFETCH(QString, captionAfter);

  ModeProgram p(static_cast<qint16>(displayMode), static_cast<qint16>(demoOnly), customised);
  const QString captionBefore = p.window->windowTitle();
  // After a confirmed change the callback reapplies the caption, so captionAfter checks what
  // ApplyCaption makes from the new flags.
  KANPLAY dialog(p.ctx, [&p] { p.window->ApplyCaption(); });
  QVERIFY(ShowActive(dialog));
  // The options show the stored flags.
  QCOMPARE(dialog.OP2->isChecked(), displayMode == -1);
  QCOMPARE(dialog.OP4->isChecked(), demoOnly == -1);

  QTest::mouseClick(chooseDisplay ? dialog.OP2 : dialog.OP1, Qt::LeftButton);
  QTest::mouseClick(chooseStored ? dialog.OP3 : dialog.OP4, Qt::LeftButton);
  QTest::mouseClick(dialog.CK1, Qt::LeftButton);
  // The answer is queued before the click, because the prompter answers the dialog's question from
  // this list at the moment it is asked.
  p.program.prompter.yesNoAnswers = {answer};
  QTest::mouseClick(dialog.CmdUp, Qt::LeftButton);

  const QString question = chooseDisplay
                               ? QStringLiteral("ディスプレイモードにします。\nよろしいですか?")
                               : QStringLiteral("抽選モードにします。\nよろしいですか?");
  // The question always comes first. A confirmation message follows only when the answer is yes,
  // so a refusal leaves exactly one prompt.
  QStringList said{Ask(question, MessageIcon::Information)};
  if (answer)
    said << Say(chooseDisplay ? QStringLiteral("ディスプレイモードにしました。（自動実行モード）")
                              : QStringLiteral("抽選モードにしました。（メーマルモード）"),
                MessageIcon::Information);
  QCOMPARE(Said(p.program.prompter), said);
  QCOMPARE(p.program.prompter.calls.first().title, QStringLiteral("確認"));
  // The dialog closes only after a confirmed switch. When the answer is no, it stays open for
  // another try.
  QCOMPARE(dialog.isVisible(), !answer);

  QCOMPARE(p.ctx.env.DisplayMode, qint16(displayModeAfter));
  QCOMPARE(p.ctx.env.DisplayDemoOnly, qint16(demoOnlyAfter));
  QCOMPARE(p.saved().DisplayMode, qint16(displayModeAfter));
  QCOMPARE(p.saved().DisplayDemoOnly, qint16(demoOnlyAfter));
  QCOMPARE(p.window->windowTitle(), captionAfter);
  // After a refusal, saving the settings must still write the original demonstration flag. This
  // shows that the clicked options never reached ctx.env.
  if (!answer) {
    QCOMPARE(p.window->windowTitle(), captionBefore);
    // A later save of the settings by anybody keeps the flags as they were.
    QVERIFY(SaveEnvironment(p.ctx));
    QCOMPARE(p.saved().DisplayDemoOnly, qint16(demoOnly));
  }
}

// The settings file is replaced by a folder, so the save fails. The test expects two prompts, the
// question and the save error. The mode in memory must stay 0, the callback must not run, the
// caption must stay plain and the dialog must stay open.
void KanplayTest::failedSaveSwitchesNothing() {
  ModeProgram p(0, -1, false);
  int changed = 0;
  KANPLAY dialog(p.ctx, [&changed] { ++changed; });
  QVERIFY(ShowActive(dialog));
  // A folder in the settings file's place: the save is refused.
  QVERIFY(QFile::remove(p.program.path(kEnvironmentFileName)));
  QVERIFY(QDir(p.program.folder.path()).mkdir(kEnvironmentFileName));
  QTest::mouseClick(dialog.OP2, Qt::LeftButton);
  QTest::mouseClick(dialog.CK1, Qt::LeftButton);
  p.program.prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUp, Qt::LeftButton);

  const QStringList said = p.program.prompter.texts();
  QCOMPARE(said.size(), 2);
  QVERIFY(said[1].startsWith(QStringLiteral("環境データを保存できません！")));
  QCOMPARE(p.ctx.env.DisplayMode, qint16(0));
  QCOMPARE(changed, 0);
  QCOMPARE(p.window->windowTitle(), QStringLiteral("ぽむりか４"));
  QVERIFY(dialog.isVisible());
}

QTEST_MAIN(KanplayTest)
#include "kanplay_display_mode_test.moc"
