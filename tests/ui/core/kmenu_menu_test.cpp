// The menu bar of the main window: its entries, the customisation that hides
// them, the captions and what each entry does before its window opens.
#include "core/kmenu_main_window.h"
#include "core/kmenu_menu_table.h"
#include "engine/data_files.h"
#include "support/test_program.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

#include <memory>

namespace {

using Hidden = QList<int>;

// Every entry, separator and menu of the bar by control name.
QStringList AllNames() {
  // Names come out in table order, each menu's name followed by its entries' names, separators
  // included. hiddenNames and unwiredEntriesAreDisabled both walk this list, so a name added to
  // the table is checked by both without further change.
  QStringList names;
  for (const KmenuMenuDef& menu : KmenuMenus()) {
    names << QString::fromLatin1(menu.name);
    for (const KmenuEntryDef& entry : menu.entries) names << QString::fromLatin1(entry.name);
  }
  return names;
}

// ctx is a reference into program, and window is declared after program, so the Kmenu built from
// ctx is destroyed before the TestProgram that owns the context.
struct MenuProgram {
  TestProgram program;
  ProgramContext& ctx = program.ctx;
  std::unique_ptr<Kmenu> window;

  // The prompter is cleared last, so anything said while the default data was being built is not
  // counted by tests that compare prompter.calls or prompter.texts().
  MenuProgram() {
    BuildDefaultEnvironment(ctx);
    BuildDefaultProbabilityData(ctx);
    program.prompter.clear();
  }
  // Each call builds a new Kmenu from the current ctx.env, so a test sets the environment first. A
  // second call replaces the earlier window, which is how withoutCustomisationNothingHides opens
  // the bar twice with different settings.
  Kmenu& open() {
    window = std::make_unique<Kmenu>(ctx);
    window->ApplyCaption();
    window->ApplyCustomisation();
    return *window;
  }
  // CustomiseOn -1 turns customisation on, and each listed index gets the value 1 in MenuHidden;
  // indices that are not listed keep whatever the flags held before. The data rows use indices 0
  // to 25.
  Kmenu& openCustomised(const Hidden& hidden) {
    ctx.env.CustomiseOn = -1;
    for (int i : hidden) ctx.env.MenuHidden[static_cast<size_t>(i)] = 1;
    return open();
  }
  // The names whose entry, separator or menu is not shown.
  QStringList hiddenNames() const {
    QStringList names;
    for (const QString& name : AllNames()) {
      const QAction* action =
          window->menu(name) ? window->menu(name)->menuAction() : window->entry(name);
      if (!action->isVisible()) names << name;
    }
    names.sort();
    return names;
  }
  // Reads the settings file back from the program folder, so a test checks what was written to
  // disk and not only ctx.env in memory.
  EnvironmentData savedEnvironment() const {
    EnvironmentData saved;
    ReadEnvironmentFile(program.path(kEnvironmentFileName), saved);
    return saved;
  }
};

// Takes the list by value and sorts that copy, so a fetched data row is compared without being
// changed.
QStringList Sorted(QStringList names) {
  names.sort();
  return names;
}

}  // namespace

class KmenuMenuTest : public QObject {
  Q_OBJECT
 private slots:
  void barHoldsEveryCaptionInOrder();
  void accessKeysAreUniqueInTheBarAndEachMenu();
  void altAndLetterOpensItsMenu_data();
  void altAndLetterOpensItsMenu();
  void customisationHides_data();
  void customisationHides();
  void withoutCustomisationNothingHides();
  void caption_data();
  void caption();
  void displayModeQuestion_data();
  void displayModeQuestion();
  void entriesPrepareTheRunBeforeTheirWindow_data();
  void entriesPrepareTheRunBeforeTheirWindow();
  void simulationIsRefusedInDisplayMode();
  void customisationPasswordGate_data();
  void customisationPasswordGate();
  void unwiredEntriesAreDisabled();
  void quitAndCloseBoxEndTheProgram();
};

// The bar's top-level captions are compared in order. Inside F00, separators are recorded as "-",
// so their positions between the draw entries, the status entry and the last entry are checked as
// well.
void KmenuMenuTest::barHoldsEveryCaptionInOrder() {
  MenuProgram p;
  Kmenu& window = p.open();
  QStringList menus;
  for (QAction* action : window.menuBar()->actions()) menus << action->text();
  QCOMPARE(menus,
           QStringList({"プレイ(&A)", "共通(&B)", "特殊(&C)", "設定1(&K)", "設定2(&D)", "設定3(&E)",
                        "設定4(&F)", "設定5(&G)", "設定6(&H)", "設定7(&I)", "ヘルプ(&J)"}));
  QStringList play;
  for (QAction* action : window.menu("F00")->actions())
    play << (action->isSeparator() ? QStringLiteral("-") : action->text());
  QCOMPARE(play, QStringList({"抽選１(&A)", "抽選２(&B)", "抽選３(&C)", "抽選４(&D)", "抽選５(&E)",
                              "抽選６(&F)", "抽選７(&G)", "-", "当選状況(&H)", "-", "終了(&Q)"}));
  QCOMPARE(window.entry("SP15")->text(), QStringLiteral("ｼｭﾐﾚｰｼｮﾝ(&A)"));
  QCOMPARE(window.entry("S35")->text(), QStringLiteral("ｻｳﾝﾄﾞ(&D)"));
  QCOMPARE(window.entry("SS42")->text(), QStringLiteral("画像(&B)"));
  QCOMPARE(window.entry("H02")->text(), QStringLiteral("バージョン表示(&A)"));
  // entry() also returns separators: S25 and SP30 are separator entries, and the customisation
  // rows below hide them.
  QVERIFY(window.entry("S25")->isSeparator());
  QVERIFY(window.entry("SP30")->isSeparator());
  QCOMPARE(window.windowTitle(), QStringLiteral("ぽむりか４"));
}

// The letter after '&' in a caption, upper-cased; a null character when there is none.
static QChar AccessKey(const char* caption) {
  // Example: for "設定1(&K)" the '&' is at index 4 and the result is 'K'. A trailing '&' gives a
  // null QChar, because at + 1 then equals the size. Upper-casing makes "&a" and "&A" count as the
  // same key.
  const QString text = QString::fromUtf8(caption);
  const qsizetype at = text.indexOf(u'&');
  return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toUpper() : QChar();
}

// The whole table: a caption without a key, or two captions sharing one in the
// bar or in a menu, sends Alt and that letter to the wrong place.
void KmenuMenuTest::accessKeysAreUniqueInTheBarAndEachMenu() {
  // Every clash is collected and they are reported together, so one run lists all of them instead
  // of stopping at the first.
  QStringList faults;
  const auto check = [&](const QString& where, const QList<const char*>& captions) {
    // seen is new for each call, so a key only has to be unique within one menu or within the bar.
    // &A can appear both as the bar's プレイ key and inside its own menu.
    QHash<QChar, QString> seen;
    for (const char* caption : captions) {
      const QChar key = AccessKey(caption);
      const QString text = QString::fromUtf8(caption);
      if (key.isNull())
        faults << QStringLiteral("%1: %2 has no key").arg(where, text);
      else if (seen.contains(key))
        faults << QStringLiteral("%1: %2 and %3 share %4").arg(where, seen[key], text, key);
      else
        seen.insert(key, text);
    }
  };
  QList<const char*> bar;
  for (const KmenuMenuDef& menu : KmenuMenus()) {
    bar << menu.caption;
    QList<const char*> entries;
    // Entries whose caption is null are skipped: they are neither required to have a key nor
    // counted as using one.
    for (const KmenuEntryDef& entry : menu.entries)
      if (entry.caption) entries << entry.caption;
    check(QString::fromUtf8(menu.caption), entries);
  }
  // The bar is checked last, using the menu captions gathered during the loop.
  check(QStringLiteral("menu bar"), bar);
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void KmenuMenuTest::altAndLetterOpensItsMenu_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("menu");
  QTest::newRow("alt+C: 特殊") << int(Qt::Key_C) << QStringLiteral("SP10");
  QTest::newRow("alt+K: 設定1") << int(Qt::Key_K) << QStringLiteral("SS10");
  QTest::newRow("alt+A: プレイ") << int(Qt::Key_A) << QStringLiteral("F00");
}

// The window is shown, exposed and activated because Alt plus a letter only reaches the menu bar
// of an active window. QTRY_VERIFY polls because the popup opens through the event loop. The loop
// that follows checks that exactly one menu opened.
void KmenuMenuTest::altAndLetterOpensItsMenu() {
  QFETCH(int, key);
  QFETCH(QString, menu);
  MenuProgram p;
  Kmenu& window = p.open();
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();
  QTest::keyClick(&window, Qt::Key(key), Qt::AltModifier);
  QTRY_VERIFY(window.menu(menu)->isVisible());
  for (const KmenuMenuDef& other : KmenuMenus())
    if (QString::fromLatin1(other.name) != menu)
      QVERIFY2(!window.menu(other.name)->isVisible(), other.name);
  // Closes the popup before the window is destroyed at the end of the row.
  window.menu(menu)->close();
}

void KmenuMenuTest::customisationHides_data() {
  QTest::addColumn<Hidden>("hidden");
  QTest::addColumn<QStringList>("expected");
  // One index at a time: each hides its own entry and nothing else.
  const char* const single[] = {"F08", "F01", "F30", "F31", "F32", "F33", "F34"};
  // Indices 0 to 6 map one to one onto the names in single. For example, index 2 hides F30 and
  // nothing else.
  for (int i = 0; i < 7; ++i) QTest::addRow("index %d", i) << Hidden{i} << QStringList{single[i]};
  // One index can cover more than one entry: index 7 hides both F07 and F09.
  QTest::addRow("index 7") << Hidden{7} << QStringList{"F07", "F09"};
  QTest::addRow("index 8") << Hidden{8} << QStringList{"S05"};
  QTest::addRow("index 9") << Hidden{9} << QStringList{"S10"};
  QTest::addRow("index 10") << Hidden{10} << QStringList{"S30"};
  QTest::addRow("index 11") << Hidden{11} << QStringList{"S35"};
  QTest::addRow("index 12") << Hidden{12} << QStringList{"SP15"};
  QTest::addRow("index 13") << Hidden{13} << QStringList{"SP20"};
  QTest::addRow("index 14") << Hidden{14} << QStringList{"SP25"};
  QTest::addRow("index 15") << Hidden{15} << QStringList{"SP27"};
  // Index 16 hides SP40 together with the SP30 separator. The four-tool row below shows that SP30
  // also goes when indices 12 to 15 are all hidden.
  QTest::addRow("index 16 takes its separator") << Hidden{16} << QStringList{"SP30", "SP40"};
  const char* const settings[] = {"SS10", "SS20", "SS30", "SS40", "SS50", "SS60", "SS70"};
  for (int i = 0; i < 7; ++i)
    QTest::addRow("index %d", 17 + i) << Hidden{17 + i} << QStringList{settings[i]};
  QTest::addRow("index 24") << Hidden{24} << QStringList{"H01"};
  QTest::addRow("index 25") << Hidden{25} << QStringList{"H02"};
  // Separators and whole menus.
  QTest::addRow("kinds and counts") << Hidden{8, 9} << QStringList{"S05", "S10", "S25"};
  QTest::addRow("behaviour and sound") << Hidden{10, 11} << QStringList{"S25", "S30", "S35"};
  QTest::addRow("one of each pair keeps the separator")
      << Hidden{8, 10} << QStringList{"S05", "S30"};
  // When all four entries of menu S00 are hidden, the menu itself (S00) disappears from the bar as
  // well.
  QTest::addRow("whole common menu")
      << Hidden{8, 9, 10, 11} << QStringList{"S00", "S05", "S10", "S25", "S30", "S35"};
  QTest::addRow("all four tools") << Hidden{12, 13, 14, 15}
                                  << QStringList{"SP15", "SP20", "SP25", "SP27", "SP30"};
  QTest::addRow("three tools keep the separator")
      << Hidden{12, 13, 14} << QStringList{"SP15", "SP20", "SP25"};
  QTest::addRow("whole help menu") << Hidden{24, 25} << QStringList{"H00", "H01", "H02"};
  // F00 is not expected to be hidden, so the play menu stays on the bar. Its entry F05 has no
  // customisation index in these rows.
  QTest::addRow("all play entries")
      << Hidden{0, 1, 2, 3, 4, 5, 6, 7}
      << QStringList{"F01", "F07", "F08", "F09", "F30", "F31", "F32", "F33", "F34"};
}

void KmenuMenuTest::customisationHides() {
  QFETCH(Hidden, hidden);
  QFETCH(QStringList, expected);
  MenuProgram p;
  p.openCustomised(hidden);
  QCOMPARE(p.hiddenNames(), Sorted(expected));
}

// With CustomiseOn 0, MenuHidden is ignored even when every flag is 1.
void KmenuMenuTest::withoutCustomisationNothingHides() {
  MenuProgram p;
  p.ctx.env.MenuHidden.fill(1);
  p.ctx.env.CustomiseOn = 0;
  p.open();
  QCOMPARE(p.hiddenNames(), QStringList());
  // Only 1 hides: a value the dialog never writes leaves the entry alone.
  p.ctx.env.MenuHidden.fill(2);
  // An empty list turns customisation on without marking anything, so the 2s written by fill
  // remain in MenuHidden.
  p.openCustomised({});
  QCOMPARE(p.hiddenNames(), QStringList());
}

void KmenuMenuTest::caption_data() {
  QTest::addColumn<int>("customiseOn");
  QTest::addColumn<int>("displayMode");
  QTest::addColumn<int>("demoOnly");
  QTest::addColumn<QString>("expected");
  // DisplayMode -1 appends a mode marker: DisplayDemoOnly -1 gives Mode 2 and 0 gives Mode 1. With
  // CustomiseOn -1 the custom title replaces the whole caption, and the marker is left off even in
  // display mode.
  QTest::newRow("plain") << 0 << 0 << -1 << "ぽむりか４";
  QTest::newRow("display mode, draws not stored") << 0 << -1 << -1 << "ぽむりか４ [DisPlay Mode 2]";
  QTest::newRow("display mode, draws stored") << 0 << -1 << 0 << "ぽむりか４ [DisPlay Mode 1]";
  QTest::newRow("customised") << -1 << 0 << -1 << "春の感謝祭 抽選会";
  QTest::newRow("customised in display mode") << -1 << -1 << -1 << "春の感謝祭 抽選会";
}

void KmenuMenuTest::caption() {
  QFETCH(int, customiseOn);
  QFETCH(int, displayMode);
  QFETCH(int, demoOnly);
  QFETCH(QString, expected);
  MenuProgram p;
  p.ctx.env.CustomiseOn = static_cast<qint16>(customiseOn);
  p.ctx.env.DisplayMode = static_cast<qint16>(displayMode);
  p.ctx.env.DisplayDemoOnly = static_cast<qint16>(demoOnly);
  p.ctx.env.CustomTitle = QStringLiteral("春の感謝祭 抽選会");
  QCOMPARE(p.open().windowTitle(), expected);
}

void KmenuMenuTest::displayModeQuestion_data() {
  QTest::addColumn<QString>("entryName");
  QTest::addColumn<int>("screenNo");
  QTest::addColumn<bool>("answer");
  QTest::newRow("screen 1, No") << "F08" << 1 << false;
  QTest::newRow("screen 1, Yes") << "F08" << 1 << true;
  QTest::newRow("screen 2, No") << "F01" << 2 << false;
  QTest::newRow("screen 2, Yes") << "F01" << 2 << true;
}

// The environment is saved while DisplayMode is -1, so the file check in the No branch proves that
// nothing was written. ScreenNo 5 and SimulationOn -1 are starting values that show whether the
// entry changed them. The replaced entry action records ScreenNo at the moment the window would
// open.
void KmenuMenuTest::displayModeQuestion() {
  QFETCH(QString, entryName);
  QFETCH(int, screenNo);
  QFETCH(bool, answer);
  MenuProgram p;
  p.ctx.env.DisplayMode = -1;
  SaveEnvironment(p.ctx);
  p.ctx.run.ScreenNo = 5;
  p.ctx.run.SimulationOn = -1;
  Kmenu& window = p.open();
  QCOMPARE(window.windowTitle(), QStringLiteral("ぽむりか４ [DisPlay Mode 2]"));
  int opened = 0;
  qint16 screenAtOpen = 0;
  window.setEntryAction(entryName, [&] {
    ++opened;
    screenAtOpen = p.ctx.run.ScreenNo;
  });
  // One scripted answer is queued, and the test expects exactly one question to use it.
  p.program.prompter.yesNoAnswers = {answer};

  window.entry(entryName)->trigger();

  QCOMPARE(p.program.prompter.calls.size(), 1);
  const ScriptedPrompter::Call& question = p.program.prompter.calls.first();
  QCOMPARE(question.kind, ScriptedPrompter::Kind::YesNo);
  QCOMPARE(question.text, QStringLiteral("ﾃﾞｨｽﾌﾟﾚｲﾓｰﾄﾞは抽選3～7だけで利用できます!\n"
                                         "設定を解除して、抽選%1を起動しますか？")
                              .arg(screenNo));
  QCOMPARE(question.icon, MessageIcon::Information);
  QCOMPARE(question.title, QStringLiteral("起動条件"));
  // On No nothing changes: the window does not open, and the mode, the file, the run values and
  // the caption stay as they were.
  if (!answer) {
    QCOMPARE(opened, 0);
    QCOMPARE(p.ctx.env.DisplayMode, qint16(-1));
    QCOMPARE(p.savedEnvironment().DisplayMode, qint16(-1));
    QCOMPARE(p.ctx.run.ScreenNo, qint16(5));
    QCOMPARE(p.ctx.run.SimulationOn, qint16(-1));
    QCOMPARE(window.windowTitle(), QStringLiteral("ぽむりか４ [DisPlay Mode 2]"));
    return;
  }
  // On Yes, ScreenNo is already the entry's screen when the action runs, simulation is off,
  // display mode is cleared both in memory and in the saved file, and the caption loses its
  // marker.
  QCOMPARE(opened, 1);
  QCOMPARE(screenAtOpen, qint16(screenNo));
  QCOMPARE(p.ctx.run.SimulationOn, qint16(0));
  QCOMPARE(p.ctx.env.DisplayMode, qint16(0));
  QCOMPARE(p.savedEnvironment().DisplayMode, qint16(0));
  QCOMPARE(window.windowTitle(), QStringLiteral("ぽむりか４"));
}

// Tracing the rows: F07 sets only StatusFromMenu to 1, keeping ScreenNo 9 and SimulationOn 5. SP15
// sets only SimulationOn to -1. S05 leaves all three values alone. Each play entry sets its screen
// number and sets the other two to 0.
void KmenuMenuTest::entriesPrepareTheRunBeforeTheirWindow_data() {
  QTest::addColumn<QString>("entryName");
  QTest::addColumn<int>("screenNo");
  QTest::addColumn<int>("statusFromMenu");
  QTest::addColumn<int>("simulationOn");
  // Starting values: ScreenNo 9, StatusFromMenu 7, SimulationOn 5 (none of them real).
  QTest::newRow("screen 1") << "F08" << 1 << 0 << 0;
  QTest::newRow("screen 2") << "F01" << 2 << 0 << 0;
  QTest::newRow("screen 3") << "F30" << 3 << 0 << 0;
  QTest::newRow("screen 4") << "F31" << 4 << 0 << 0;
  QTest::newRow("screen 5") << "F32" << 5 << 0 << 0;
  QTest::newRow("screen 6") << "F33" << 6 << 0 << 0;
  QTest::newRow("screen 7") << "F34" << 7 << 0 << 0;
  QTest::newRow("winning status") << "F07" << 9 << 1 << 5;
  QTest::newRow("simulation") << "SP15" << 9 << 7 << -1;
  QTest::newRow("kinds") << "S05" << 9 << 7 << 5;
}

void KmenuMenuTest::entriesPrepareTheRunBeforeTheirWindow() {
  QFETCH(QString, entryName);
  QFETCH(int, screenNo);
  QFETCH(int, statusFromMenu);
  QFETCH(int, simulationOn);
  MenuProgram p;
  Kmenu& window = p.open();
  RuntimeValues& run = p.ctx.run;
  run.ScreenNo = 9;
  run.StatusFromMenu = 7;
  run.SimulationOn = 5;
  RuntimeValues seen;
  int opened = 0;
  window.setEntryAction(entryName, [&] {
    ++opened;
    // The whole RuntimeValues is copied when the action runs, so the checks see what the entry
    // prepared before its window, not anything changed later.
    seen = run;
  });
  window.entry(entryName)->trigger();
  QCOMPARE(opened, 1);
  QCOMPARE(seen.ScreenNo, qint16(screenNo));
  QCOMPARE(seen.StatusFromMenu, qint16(statusFromMenu));
  QCOMPARE(seen.SimulationOn, qint16(simulationOn));
  QCOMPARE(p.program.prompter.calls.size(), 0);
}

// In display mode SP15 shows one information message and does not run its action. SimulationOn is
// 0 afterwards, not the -1 the entry sets outside display mode.
void KmenuMenuTest::simulationIsRefusedInDisplayMode() {
  MenuProgram p;
  p.ctx.env.DisplayMode = -1;
  Kmenu& window = p.open();
  int opened = 0;
  window.setEntryAction("SP15", [&] { ++opened; });
  window.entry("SP15")->trigger();
  QCOMPARE(opened, 0);
  QCOMPARE(p.ctx.run.SimulationOn, qint16(0));
  QCOMPARE(p.program.prompter.texts(),
           QStringList{"ディスプレイモード時はシュミレーションはできません！"});
  QCOMPARE(p.program.prompter.calls.first().icon, MessageIcon::Information);
}

void KmenuMenuTest::customisationPasswordGate_data() {
  QTest::addColumn<int>("customiseOn");
  QTest::addColumn<bool>("hasPasswordDialog");
  QTest::addColumn<int>("passwordAnswer");
  QTest::addColumn<int>("dialogsAsked");
  QTest::addColumn<bool>("opens");
  QTest::newRow("not customised: no password") << 0 << true << 0 << 0 << true;
  QTest::newRow("right password") << -1 << true << -1 << 1 << true;
  QTest::newRow("wrong password") << -1 << true << 0 << 1 << false;
  QTest::newRow("no password dialog stays shut") << -1 << false << 0 << 0 << false;
}

void KmenuMenuTest::customisationPasswordGate() {
  QFETCH(int, customiseOn);
  QFETCH(bool, hasPasswordDialog);
  QFETCH(int, passwordAnswer);
  QFETCH(int, dialogsAsked);
  QFETCH(bool, opens);
  MenuProgram p;
  p.ctx.env.CustomiseOn = static_cast<qint16>(customiseOn);
  Kmenu& window = p.open();
  QVERIFY(window.entry("SP35")->isVisible());
  // The password dialog lambda checks that PasswordOk was reset to 0 before it was asked, so an
  // earlier pass cannot open the window without a new question.
  p.ctx.run.PasswordOk = -1;  // left over from an earlier opening
  int asked = 0;
  int opened = 0;
  // When customisation is on and no password dialog is installed, the entry stays shut. When
  // customisation is off, it opens without asking.
  if (hasPasswordDialog)
    window.setPasswordDialog([&] {
      ++asked;
      QCOMPARE(p.ctx.run.PasswordOk, qint16(0));
      p.ctx.run.PasswordOk = static_cast<qint16>(passwordAnswer);
    });
  window.setEntryAction("SP35", [&] { ++opened; });
  window.entry("SP35")->trigger();
  QCOMPARE(asked, dialogsAsked);
  QCOMPARE(opened, opens ? 1 : 0);
}

// Every entry that is not a separator starts disabled until setEntryAction gives it an action; F05
// is the one exception. Menu names return null from entry() and are skipped.
void KmenuMenuTest::unwiredEntriesAreDisabled() {
  MenuProgram p;
  Kmenu& window = p.open();
  for (const QString& name : AllNames()) {
    QAction* action = window.entry(name);
    if (!action || action->isSeparator()) continue;
    QCOMPARE(action->isEnabled(), name == QLatin1String("F05"));
  }
  window.setEntryAction("S10", [] {});
  QVERIFY(window.entry("S10")->isEnabled());
  // An empty function counts as no action and disables the entry again.
  window.setEntryAction("S10", {});
  QVERIFY(!window.entry("S10")->isEnabled());
}

// Triggering F05 asks for the program to end without showing any message. Closing the shown window
// is accepted (close returns true) and also asks for the end.
void KmenuMenuTest::quitAndCloseBoxEndTheProgram() {
  MenuProgram p;
  Kmenu& window = p.open();
  window.entry("F05")->trigger();
  QVERIFY(p.program.prompter.endRequested);
  QVERIFY(p.program.prompter.texts().isEmpty());
  p.program.prompter.clear();
  window.show();
  QVERIFY(window.close());
  QVERIFY(p.program.prompter.endRequested);
}

QTEST_MAIN(KmenuMenuTest)
#include "kmenu_menu_test.moc"
