// The program's help: which page each window gets, the pages and their
// links, F1 in any window, and the message when the pages are missing.
#include "core/help/program_help.h"
#include "core/drum_strip.h"
#include "core/help/help_pages.h"
#include "core/help/help_viewer.h"
#include "engine/data_files.h"
#include "support/test_program.h"
#include "ui/screens/every_screen.h"
#include "ui/screens/screen_fakes.h"

#include <QDialog>
#include <QDir>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Folder where the build puts the help pages; the page and link checks read it directly, and the
// tests that open a viewer copy from it.
const QString kBuiltHelp = QStringLiteral(POMU_PROGRAM_DIR "/help");

// Makes a "help" subfolder first, then copies only the .html pages into HelpFolder(programFolder),
// so the style sheet is left out and a test program folder gets just enough for ProgramHelp to
// find its pages.
void CopyHelpInto(const QString& programFolder) {
  QDir(programFolder).mkpath("help");
  for (const QString& page : QDir(kBuiltHelp).entryList({"*.html"}, QDir::Files))
    QFile::copy(QDir(kBuiltHelp).filePath(page), QDir(HelpFolder(programFolder)).filePath(page));
}

}  // namespace

class ProgramHelpTest : public QObject {
  Q_OBJECT
 private slots:
  void pageOfEachWindow_data();
  void pageOfEachWindow();
  void everyLinkLeadsToAPage();
  void missingHelpIsReported();
  void menuOpensTheContents();
  void f1OpensThePageOfTheActiveWindow_data();
  void f1OpensThePageOfTheActiveWindow();
  void f1OnADrawingScreenOpensItsPage_data();
  void f1OnADrawingScreenOpensItsPage();
};

// Window names paired with the page each should get: screens 1 and 7 share drawing.html, and the
// last two rows show that both an unknown name and an empty name fall back to index.html.
void ProgramHelpTest::pageOfEachWindow_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("page");
  QTest::newRow("main window") << "Kmenu"
                               << "menu.html";
  QTest::newRow("screen 1") << "POMU_M1"
                            << "drawing.html";
  QTest::newRow("screen 7") << "POMU_M7"
                            << "drawing.html";
  QTest::newRow("winning status") << "HITHYO"
                                  << "status.html";
  QTest::newRow("kinds") << "KSET01"
                         << "kinds.html";
  QTest::newRow("count bands") << "RndFRMB"
                               << "tickets.html";
  QTest::newRow("log") << "PMCHK02"
                       << "tools.html";
  QTest::newRow("drum pictures") << "GMSET02"
                                 << "settings.html";
  QTest::newRow("unknown window") << "SomethingNew"
                                  << "index.html";
  QTest::newRow("unnamed window") << ""
                                  << "index.html";
}

// Checks the mapping and also that the named page exists among the built pages, so a mapping to a
// page that was never built fails here with the page name as its message.
void ProgramHelpTest::pageOfEachWindow() {
  QFETCH(QString, window);
  QFETCH(QString, page);
  QCOMPARE(HelpPageFor(window), page);
  QVERIFY2(QFile::exists(QDir(kBuiltHelp).filePath(page)), qPrintable(page));
}

// Requires every href target in every built page to be a file in the help folder. The pattern
// captures only the part before any '#', so "kinds.html#bands" is checked as kinds.html, while
// "#top" has nothing before the '#', does not match and is skipped.
void ProgramHelpTest::everyLinkLeadsToAPage() {
  const QDir help(kBuiltHelp);
  const QStringList pages = help.entryList({"*.html"}, QDir::Files);
  // Taken without a filter so that links to non-page files such as the style sheet pass too.
  const QStringList files = help.entryList(QDir::Files);  // pages and their style sheet
  // index.html must exist because it is the fallback for any window without its own page.
  QVERIFY(pages.contains("index.html"));
  const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)(#[^\"]*)?\""));
  for (const QString& page : pages) {
    QFile file(help.filePath(page));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(file.readAll());
    for (const QRegularExpressionMatch& match : link.globalMatch(html))
      QVERIFY2(files.contains(match.captured(1)),
               qPrintable(page + QStringLiteral(" links to ") + match.captured(1)));
  }
}

// No pages are copied into the fresh program folder, so both the contents and a window's page fail
// and return false; each failure shows the message once, giving two texts for two calls, and the
// message has no icon.
void ProgramHelpTest::missingHelpIsReported() {
  TestProgram program;
  ProgramHelp help(program.ctx);
  QVERIFY(!help.openContents());
  QVERIFY(!help.openFor("KSET01"));
  QCOMPARE(program.prompter.texts(),
           QStringList({"ヘルプファイルが見つかりません！", "ヘルプファイルが見つかりません！"}));
  QCOMPARE(program.prompter.calls.first().icon, MessageIcon::None);
}

// With the pages copied, the contents open in a visible viewer on index.html that is not modal, so
// the rest of the program stays usable beside it, and no message is shown.
void ProgramHelpTest::menuOpensTheContents() {
  TestProgram program;
  CopyHelpInto(program.folder.path());
  ProgramHelp help(program.ctx);
  QVERIFY(help.openContents());
  QVERIFY(help.viewer()->isVisible());
  QVERIFY(!help.viewer()->isModal());
  QCOMPARE(help.viewer()->currentPage(), QStringLiteral("index.html"));
  QCOMPARE(program.prompter.texts(), QStringList());
}

void ProgramHelpTest::f1OpensThePageOfTheActiveWindow_data() {
  QTest::addColumn<QString>("window");
  QTest::addColumn<QString>("page");
  QTest::newRow("a dialog with a page") << "KSET01"
                                        << "kinds.html";
  QTest::newRow("a window without one") << "UNLISTED"
                                        << "index.html";
}

// F1 is caught by the key installed through installF1Key, not by the dialog itself, and the page
// comes from the object name of the active window; the test waits for activation before pressing
// the key.
void ProgramHelpTest::f1OpensThePageOfTheActiveWindow() {
  QFETCH(QString, window);
  QFETCH(QString, page);
  TestProgram program;
  CopyHelpInto(program.folder.path());
  ProgramHelp help(program.ctx);
  help.installF1Key();
  QDialog dialog;
  dialog.setObjectName(window);
  dialog.show();
  dialog.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&dialog));
  QTest::keyClick(&dialog, Qt::Key_F1);
  QVERIFY(help.viewer());
  QCOMPARE(help.viewer()->currentPage(), page);
  QVERIFY(help.viewer()->isVisible());
  // Other keys pass by.
  QTest::keyClick(&dialog, Qt::Key_F2);
  QCOMPARE(help.viewer()->currentPage(), page);
}

namespace {

// F1 on a loaded, active drawing screen: the help page it opens.
template <class Screen>
QString PageOfF1On() {
  TestProgram program;
  CopyHelpInto(program.folder.path());
  // Factory settings must be saved and factory probability data set before the screen is built;
  // each early return gives a text that is no page name, so the caller's comparison shows where it
  // stopped.
  ApplyEnvironmentFactoryValues(program.ctx.env, program.ctx.programFolder);
  if (!SaveEnvironment(program.ctx)) return "settings not saved";
  program.ctx.prob = FactoryProbabilityData();
  ProgramHelp help(program.ctx);
  help.installF1Key();
  PointerRecord pointer;
  // The screen gets a recording sound player and a fake cursor control writing into pointer, so no
  // real sound or cursor is used.
  Screen screen(program.ctx,
                DrawScreenServices{[] { return true; }, std::make_unique<RecordingSoundPlayer>(),
                                   std::make_unique<FakeCursorControl>(pointer), true});
  // Builds 14 solid dark-cyan cells of the given size, held in memory, so loading needs no picture
  // files.
  const auto cells = [](StripDirection drum, QSize size) {
    QList<QImage> list;
    for (int i = 0; i < 14; ++i) {
      QImage cell(size, QImage::Format_RGB32);
      cell.fill(Qt::darkCyan);
      list << cell;
    }
    return std::make_unique<MemoryDrumCells>(drum, list);
  };
  // if constexpr compiles each call only for classes with that form of setStripOpener: POMU_M4
  // takes an opener with no arguments and gets vertical cells the size of the screen, while
  // screens derived from DrumScreen get the asked direction in 8x6 cells.
  if constexpr (std::is_same_v<Screen, POMU_M4>)
    screen.setStripOpener([&] { return cells(StripDirection::Vertical, screen.size()); });
  if constexpr (std::is_base_of_v<DrumScreen, Screen>)
    screen.setStripOpener([&](StripDirection drum, QString*) { return cells(drum, {8, 6}); });
  if (!screen.load()) return "not loaded";
  screen.show();
  screen.activateWindow();
  if (!QTest::qWaitForWindowActive(&screen)) return "not active";
  QTest::keyClick(&screen, Qt::Key_F1);
  // "no help" when F1 opened no viewer at all.
  return help.viewer() ? help.viewer()->currentPage() : QString("no help");
}

}  // namespace

void ProgramHelpTest::f1OnADrawingScreenOpensItsPage_data() {
  QTest::addColumn<int>("screenNo");
  for (int screen = 1; screen <= 7; ++screen) QTest::addRow("screen %d", screen) << screen;
}

void ProgramHelpTest::f1OnADrawingScreenOpensItsPage() {
  // Screens 5 to 7 share one class; the form's name must still find the page.
  QFETCH(int, screenNo);
  QString page;
  // The lambda takes the screen class as its template argument and stores the page F1 opened on
  // that class.
  OnScreenClass(screenNo, [&]<class Screen>() { page = PageOfF1On<Screen>(); });
  QCOMPARE(page, QStringLiteral("drawing.html"));
}

QTEST_MAIN(ProgramHelpTest)
#include "program_help_test.moc"
