// The drawing screens and the winning-status table on the display the
// operator chose, with two displays side by side: a laptop's "DP-1"
// (1024 x 768, primary, where the main window opens) and a projector's
// "HDMI-1" (1920 x 1080) to its right.
#include "core/audience_screen.h"
#include "core/japanese_fonts.h"
#include "core/qt_prompter.h"
#include "dialogs/settings/kset04_behaviour.h"
#include "engine/audience_display.h"
#include "engine/data_files.h"
#include "screens/hithyo_status_table.h"
#include "screens/pomu_m1_text_reel.h"
#include "support/factory_program.h"
#include "ui/dialogs/dialog_driver.h"
#include "ui/screens/screen_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// Looks a display up by its platform name among those the offscreen configuration in main sets up.
// It returns null when no display has that name, which drawingScreenFillsTheChosenDisplay checks
// with QVERIFY before using the result.
QScreen* ScreenNamed(const QString& name) {
  for (QScreen* screen : QGuiApplication::screens())
    if (screen->name() == name) return screen;
  return nullptr;
}

// The choice as "pomumonitor.ini" holds it, read as at start-up; the screen
// size the start-up takes from the hook.
void StartWithChoice(TestProgram& t, const QString& stored) {
  // The file must be on disk before InstallAudienceDisplay runs, because the install reads the
  // choice from it just as start-up does.
  t.writeFile(kAudienceDisplayFileName, AudienceDisplayFileBytes(stored));
  InstallAudienceDisplay(t.ctx);
  // The size is read only after the choice is installed, as at start-up. Both the current and the
  // start-up sizes get it, so later code sees the two agree.
  const QSize size = t.ctx.screenSize();
  t.ctx.env.ScreenWidth = t.ctx.env.StartScreenWidth = size.width();
  t.ctx.env.ScreenHeight = t.ctx.env.StartScreenHeight = size.height();
}

}  // namespace

// QtTest runs these slots in the order they are declared. Each slot with a _data partner runs once
// per row that the partner adds.
class AudienceScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void drawingScreenFillsTheChosenDisplay_data();
  void drawingScreenFillsTheChosenDisplay();
  void statusTableFollowsTheDisplay_data();
  void statusTableFollowsTheDisplay();
  void behaviourDialogListsTheDisplays();
  void registerMovesTheScreensAndRebuildsForTheNewSize();
  void closingWithoutRegisterLeavesTheChoice();
  void messagesOpenOnTheOperatorsDisplay_data();
  void messagesOpenOnTheOperatorsDisplay();
};

// Every later slot depends on the two-display layout from main being in effect. DP-1 is the
// primary because the offscreen configuration lists it first.
void AudienceScreenTest::initTestCase() {
  InstallJapaneseFontSubstitutes();
  QCOMPARE(QGuiApplication::screens().size(), 2);
  QCOMPARE(QGuiApplication::primaryScreen()->name(), QStringLiteral("DP-1"));
}

// The main window opens on the primary DP-1, so "automatic" picks HDMI-1. A stored name that
// matches no connected display falls back to the same automatic choice.
void AudienceScreenTest::drawingScreenFillsTheChosenDisplay_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<QString>("expected");
  QTest::newRow("automatic: the display without the main window") << ""
                                                                  << "HDMI-1";
  QTest::newRow("the projector by name") << "HDMI-1"
                                         << "HDMI-1";
  QTest::newRow("the laptop by name") << "DP-1"
                                      << "DP-1";
  QTest::newRow("a display that is gone: automatic") << "DP-7"
                                                     << "HDMI-1";
}

void AudienceScreenTest::drawingScreenFillsTheChosenDisplay() {
  QFETCH(QString, stored);
  QFETCH(QString, expected);
  ScreenFixture<POMU_M1> f([](EnvironmentData& e) {
    e.CursorVisible = -1;
    e.CursorClip = -1;
    // A name for the first kind, so that the label LB[0] has text to fit and centre.
    e.KindName[0] = QStringLiteral("特賞");
  });
  StartWithChoice(f.t, stored);
  QScreen* display = ScreenNamed(expected);
  QVERIFY(display);
  const QRect area = display->geometry();

  // The screen must load before it is shown. processEvents lets the pending layout and fitting
  // finish before any geometry is read.
  QVERIFY(f.screen->load());
  f.screen->showFullScreen();
  QVERIFY(QTest::qWaitForWindowExposed(f.screen.get()));
  QCoreApplication::processEvents();

  QCOMPARE(f.screen->screen(), display);
  QCOMPARE(f.screen->geometry(), area);
  // The name is fitted to this display and stands in its middle.
  const QPoint middle = f.screen->LB[0]->geometry().center();
  QVERIFY2(qAbs(middle.x() - area.width() / 2) <= 1 && qAbs(middle.y() - area.height() / 2) <= 1,
           qPrintable(QStringLiteral("name centred at %1,%2").arg(middle.x()).arg(middle.y())));
  QVERIFY(f.screen->fittedSizes()[0] > 0);
  // The pointer band lies near the bottom of this display, across most of it.
  const QRect band = f.cursor.clip;
  QVERIFY2(area.contains(band), qPrintable(QStringLiteral("band %1,%2 %3x%4")
                                               .arg(band.x())
                                               .arg(band.y())
                                               .arg(band.width())
                                               .arg(band.height())));
  // On the laptop the width is 1024 × 22 / 24 = 938.67, rounded to 939. On the projector it is
  // 1920 × 22 / 24 = 1760.
  QCOMPARE(band.width(), qRound(area.width() * 22 / 24.0));
  // On the laptop this asks for a bottom edge below 767 − 76 = 691.
  QVERIFY(band.bottom() > area.bottom() - area.height() / 10);
  // The fitted size grows with the display: the projector's is the larger.
  static QMap<QString, int> fitted;
  fitted[expected] = f.screen->fittedSizes()[0];
  if (fitted.size() == 2) QVERIFY(fitted["HDMI-1"] > fitted["DP-1"]);
  f.screen->close();
}

void AudienceScreenTest::statusTableFollowsTheDisplay_data() {
  QTest::addColumn<QString>("stored");
  // Six kinds and the headings and total in the space above the pointer's
  // band: 1920 x 1080 rows of 109.3 pixels, 1024 x 768 of 76.8 (0.62 of a row).
  QTest::addColumn<int>("rowPointSize");
  QTest::newRow("projector") << "HDMI-1" << 51;
  QTest::newRow("laptop") << "DP-1" << 36;
}

void AudienceScreenTest::statusTableFollowsTheDisplay() {
  QFETCH(QString, stored);
  QFETCH(int, rowPointSize);
  // Factory settings and probability data give the table its kinds to list.
  TestProgram t;
  ApplyEnvironmentFactoryValues(t.ctx.env, t.ctx.programFolder);
  t.ctx.env.CursorClip = -1;
  t.ctx.prob = FactoryProbabilityData();
  StartWithChoice(t, stored);
  // Both rows name a display that is present, so the lookup finds one here.
  const QRect area = ScreenNamed(stored)->geometry();
  PointerRecord pointer;

  // The fake cursor control writes the band into pointer, where the checks below read it.
  HITHYO table(t.ctx, true, std::make_unique<FakeCursorControl>(pointer));
  table.setWindowState(Qt::WindowFullScreen);
  table.show();
  QVERIFY(QTest::qWaitForWindowExposed(&table));
  QCoreApplication::processEvents();

  // Full screen puts the table on the chosen display, filling exactly its geometry.
  QCOMPARE(table.geometry(), area);
  QCOMPARE(table.rowPointSize(), rowPointSize);
  QVERIFY(area.contains(pointer.clip));
  QCOMPARE(pointer.clip.width(), qRound(area.width() * 22 / 24.0));
  table.reject();
}

void AudienceScreenTest::behaviourDialogListsTheDisplays() {
  auto program = FactorySettingsProgram();
  StartWithChoice(*program, "HDMI-1");
  {
    // This dialog lives in its own block, so it is destroyed before the second one is built from
    // the changed context.
    KSET04 dialog(program->ctx);
    QStringList items;
    for (int i = 0; i < dialog.CboMonitor->count(); ++i) items << dialog.CboMonitor->itemText(i);
    // "自動" comes first, then each display with its size, in the order the platform lists them.
    QCOMPARE(items, (QStringList{"自動", "DP-1 (1024×768)", "HDMI-1 (1920×1080)"}));
    QCOMPARE(dialog.CboMonitor->currentText(), QStringLiteral("HDMI-1 (1920×1080)"));
  }
  // Unplugged during the run: still chosen, and said to be missing.
  program->ctx.audienceDisplay = QStringLiteral("DP-7");
  KSET04 dialog(program->ctx);
  QCOMPARE(dialog.CboMonitor->count(), 4);
  QCOMPARE(dialog.CboMonitor->currentText(), QStringLiteral("DP-7 (未接続)"));
}

void AudienceScreenTest::registerMovesTheScreensAndRebuildsForTheNewSize() {
  auto program = FactorySettingsProgram();
  StartWithChoice(*program, "DP-1");
  // Saving first stores 1024 × 768 as the saved size. Choosing the projector then counts as a
  // change of resolution.
  QVERIFY(SaveEnvironment(program->ctx));  // strips and saved size for 1024 x 768
  int rebuilds = 0;
  // The hook counts calls instead of building strips. Since it increments first, it always reports
  // success.
  program->ctx.hooks.rebuildDrumPictures = [&rebuilds] { return ++rebuilds > 0; };

  KSET04 dialog(program->ctx);
  QVERIFY(dialog_driver::ShowActive(dialog));
  // The item data is the bare display name, while the visible text adds the size. That is why the
  // lookup uses findData.
  dialog.CboMonitor->setCurrentIndex(dialog.CboMonitor->findData(QStringLiteral("HDMI-1")));
  // One scripted "yes" for the question the register step asks.
  program->prompter.yesNoAnswers = {true};
  QTest::mouseClick(dialog.CmdUpdate, Qt::LeftButton);

  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(program->readFile(kAudienceDisplayFileName), AudienceDisplayFileBytes("HDMI-1"));
  QCOMPARE(program->ctx.audienceDisplay, QStringLiteral("HDMI-1"));
  QCOMPARE(AudienceScreen(program->ctx), ScreenNamed("HDMI-1"));
  // The projector is larger: the strips are rebuilt for it as after a change
  // of resolution, and its size is the one stored.
  QVERIFY(program->prompter.texts().contains(
      QStringLiteral("画面の解像度が変わりました。\n画像データの解像度を画面に合わせます。")));
  QCOMPARE(rebuilds, 1);
  QCOMPARE(program->ctx.env.ScreenWidth, 1920);
  QCOMPARE(program->ctx.env.StartScreenHeight, 1080);
  // The environment is read back from the file, not from memory. This shows the new size was
  // actually written.
  const EnvironmentData saved = SavedEnvironment(*program);
  QCOMPARE(saved.SavedScreenSize[0], qint16(1920));
  QCOMPARE(saved.SavedScreenSize[1], qint16(1080));
}

void AudienceScreenTest::closingWithoutRegisterLeavesTheChoice() {
  auto program = FactorySettingsProgram();
  StartWithChoice(*program, "DP-1");
  const QByteArray file = program->readFile(kAudienceDisplayFileName);

  KSET04 dialog(program->ctx);
  QVERIFY(dialog_driver::ShowActive(dialog));
  dialog.CboMonitor->setCurrentIndex(dialog.CboMonitor->findData(QStringLiteral("HDMI-1")));
  // Rejecting after changing the combo must not save anything. The file bytes, the context, the
  // resolved display and the prompter are all checked unchanged.
  dialog.reject();

  QCOMPARE(program->readFile(kAudienceDisplayFileName), file);
  QCOMPARE(program->ctx.audienceDisplay, QStringLiteral("DP-1"));
  QCOMPARE(AudienceScreen(program->ctx), ScreenNamed("DP-1"));
  QVERIFY(program->prompter.calls.isEmpty());
}

// The owner is the display of the active full-screen window. In every row the box is expected on
// the laptop.
void AudienceScreenTest::messagesOpenOnTheOperatorsDisplay_data() {
  QTest::addColumn<QString>("owner");
  QTest::addColumn<bool>("question");
  QTest::newRow("message over a screen on the projector") << "HDMI-1" << false;
  QTest::newRow("question over a screen on the projector") << "HDMI-1" << true;
  QTest::newRow("message over a window on the laptop") << "DP-1" << false;
}

void AudienceScreenTest::messagesOpenOnTheOperatorsDisplay() {
  QFETCH(QString, owner);
  QFETCH(bool, question);
  // A full-screen window, as a drawing screen, active on the owner's display;
  // the main window is not shown, so the operator's display is the primary.
  QWidget screen;
  // The screen is set before the geometry so that the window is placed on the owner's display and
  // then fills it.
  screen.setScreen(ScreenNamed(owner));
  screen.setGeometry(ScreenNamed(owner)->geometry());
  screen.showFullScreen();
  screen.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&screen));
  QRect shownAt;
  // A zero timer fires inside the blocking box's own event loop. It records where the box stands
  // and closes it, so the prompter call returns. If no modal box is found, shownAt stays null and
  // the containment check fails.
  QTimer::singleShot(0, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (!box) return;
    shownAt = box->geometry();
    box->close();
  });
  QtPrompter prompter;
  if (question)
    prompter.askYesNo(QStringLiteral("強制終了しますか？"), MessageIcon::Error);
  else
    prompter.message(QStringLiteral("残り本数がなくなりました。"), MessageIcon::Warning);
  // The main window is not shown, so the operator's display is the primary laptop.
  const QRect laptop = ScreenNamed("DP-1")->geometry();
  QVERIFY2(laptop.contains(shownAt), qPrintable(QStringLiteral("box at %1,%2 %3x%4")
                                                    .arg(shownAt.x())
                                                    .arg(shownAt.y())
                                                    .arg(shownAt.width())
                                                    .arg(shownAt.height())));
}

// The platform plugin is chosen when QApplication is constructed. The configuration file and the
// environment variable must therefore exist before it.
int main(int argc, char* argv[]) {
  // The offscreen platform with two displays; the first listed is the primary.
  QTemporaryDir folder;
  const QString config = folder.filePath(QStringLiteral("two_displays.json"));
  QFile file(config);
  // A failed open or write makes the run exit with 2 before any test starts. HDMI-1 begins at x
  // 1024, directly to the right of DP-1.
  if (!file.open(QIODevice::WriteOnly) || file.write(R"({"screens": [
        {"name": "DP-1", "x": 0, "y": 0, "width": 1024, "height": 768},
        {"name": "HDMI-1", "x": 1024, "y": 0, "width": 1920, "height": 1080}]})") < 0)
    return 2;
  file.close();
  // Points the offscreen platform at the two-display file written above.
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
  QApplication app(argc, argv);
  AudienceScreenTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "audience_screen_test.moc"
