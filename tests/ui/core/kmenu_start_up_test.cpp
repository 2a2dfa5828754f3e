// Start-up: the system check, the single copy, the pending factory reset,
// the screen-size check, the start-up picture and the data-file check on
// every activation of the main window.
#include "core/kmenu_start_up.h"
#include "core/kmenu_main_window.h"
#include "engine/data_files.h"
#include "support/failing_file_calls.h"
#include "support/fake_platform.h"
#include "support/test_program.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QtTest>

namespace {

// The expected sequences below are built by concatenating these lists. kEnvironmentRebuilt follows
// each rebuild of the settings, kFollowUp comes after it, and kProbabilityRebuilt follows each
// rebuild of the drawing data.
const QStringList kEnvironmentRebuilt = {"環境設定データを初期設定にしました。"};
// What the window layer does after a rebuild of the settings.
const QStringList kFollowUp = {"抽選画像を作成をします。", "ドラム回転スピードを設定します。"};
const QString kProbabilityRebuilt = QStringLiteral("抽選データを初期設定にしました。");

// The constructor leaves both data files on disk. It then resets drumRebuilds, which
// RunSettingsFollowUp had already raised through the hook, and clears the prompter, so each test
// starts with zero counts. The hook captures this, so a StartUp object must stay where it was
// built.
struct StartUp {
  TestProgram program;
  ProgramContext& ctx = program.ctx;
  FakeSystemQuery system;
  FakeSingleCopyLock lock;
  int drumRebuilds = 0;

  StartUp() {
    ctx.hooks.rebuildDrumPictures = [this] {
      ++drumRebuilds;
      return true;
    };
    BuildDefaultEnvironment(ctx);
    RunSettingsFollowUp(ctx);
    BuildDefaultProbabilityData(ctx);
    drumRebuilds = 0;
    program.prompter.clear();
  }
  // Stores a change of the settings as a previous run would have left it.
  template <class Change>
  void storeSettings(Change change) {
    change(ctx.env);
    SaveEnvironment(ctx);
    ctx.env = EnvironmentData();
  }
  // Returns null when the start is refused, as the system-check and second-copy tests expect.
  std::unique_ptr<Kmenu> start() { return StartProgram(ctx, system, lock); }
  EnvironmentData savedEnvironment() const {
    EnvironmentData saved;
    ReadEnvironmentFile(program.path(kEnvironmentFileName), saved);
    return saved;
  }
};

// Answers like the scripted prompter, but each message box hands the
// activation back to the main window when it closes, as a real one does.
class ActivatingPrompter final : public Prompter {
 public:
  explicit ActivatingPrompter(ScriptedPrompter& inner) : inner_(inner) {}
  QWidget* window = nullptr;

  void message(const QString& text, MessageIcon icon, const QString& title) override {
    inner_.message(text, icon, title);
    if (!window) return;
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window, &activate);
    QCoreApplication::processEvents();
  }
  bool askYesNo(const QString& text, MessageIcon icon, const QString& title) override {
    return inner_.askYesNo(text, icon, title);
  }
  std::optional<QString> askText(const QString& prompt, const QString& title,
                                 const QString& answer) override {
    return inner_.askText(prompt, title, answer);
  }
  std::optional<QString> chooseOpenFile(const QString& title, const QString& filter,
                                        const QString& startName) override {
    return inner_.chooseOpenFile(title, filter, startName);
  }
  std::optional<QString> chooseSaveFile(const QString& title, const QString& filter,
                                        const QString& startName) override {
    return inner_.chooseSaveFile(title, filter, startName);
  }
  std::optional<quint32> chooseColour(quint32 initial) override {
    return inner_.chooseColour(initial);
  }
  std::optional<FontChoice> chooseFont(const FontChoice& initial) override {
    return inner_.chooseFont(initial);
  }
  void endProgram() override { inner_.endProgram(); }

 private:
  ScriptedPrompter& inner_;
};

// Reads the stored screen size from disk, for tests that run without the StartUp fixture.
std::array<qint16, 2> SavedScreenSizeOf(const TestProgram& program) {
  EnvironmentData saved;
  ReadEnvironmentFile(program.path(kEnvironmentFileName), saved);
  return saved.SavedScreenSize;
}

}  // namespace

class KmenuStartUpTest : public QObject {
  Q_OBJECT
 private slots:
  void aPlainStartSaysNothing();
  void firstStartGivesOneWelcome_data();
  void firstStartGivesOneWelcome();
  void systemCheckEndsTheStart_data();
  void systemCheckEndsTheStart();
  void secondCopyIsRefused();
  void pendingSetupRebuildsEverything();
  void pendingSetupSaysWhenTheLogStays();
  void changedScreenSizeRebuildsTheDrumPictures();
  void rebuildWindowsOpenAfterTheSave();
  void failedStripBuildIsTriedOncePerStart();
  void startUpPictureFillsTheWindow_data();
  void startUpPictureFillsTheWindow();
  void unreadableStartUpPictureKeepsTheTitle();
  void activationRecreatesMissingFiles_data();
  void activationRecreatesMissingFiles();
  void activationDuringTheCheckDoesNotCheckAgain();
  void unwritableFolderIsToldOnceAndNeverLoops_data();
  void unwritableFolderIsToldOnceAndNeverLoops();
};

// An empty QByteArray means no settings file is written before the start.
void KmenuStartUpTest::firstStartGivesOneWelcome_data() {
  QTest::addColumn<QByteArray>("settingsThere");
  QTest::addColumn<bool>("welcomed");
  QTest::newRow("fresh folder") << QByteArray() << true;
  QTest::newRow("settings there, damaged") << QByteArray("not a settings file\r\n") << false;
}

void KmenuStartUpTest::firstStartGivesOneWelcome() {
  QFETCH(QByteArray, settingsThere);
  QFETCH(bool, welcomed);
  TestProgram program;
  ProgramContext& ctx = program.ctx;
  FakeSystemQuery system;
  FakeSingleCopyLock lock;
  int stripBuilds = 0;
  QList<int> measured;
  // The hook always returns true (++stripBuilds is at least 1), so the strip build counts as
  // successful whenever it runs.
  ctx.hooks.rebuildDrumPictures = [&] { return ++stripBuilds > 0; };
  ctx.hooks.measureDrumSpeed = [&](int screenNo) { measured << screenNo; };
  if (!settingsThere.isEmpty()) program.writeFile(kEnvironmentFileName, settingsThere);
  std::unique_ptr<Kmenu> window = StartProgram(ctx, system, lock);
  QVERIFY(window);
  QVERIFY(QFile::exists(program.path(kEnvironmentFileName)));
  QVERIFY(QFile::exists(program.path(kProbabilityFileName)));
  const QStringList said = program.prompter.texts();
  // On a fresh folder the program says only the welcome, builds no strips, measures nothing, and
  // still stores the 1024 by 768 screen size.
  if (welcomed) {
    // One window that says what was set up and what comes next, nothing else:
    // no warning, no picture build, no measurement yet.
    QCOMPARE(said, QStringList{WelcomeText(ctx)});
    QCOMPARE(program.prompter.calls[0].icon, MessageIcon::Information);
    for (const char* next : {"共通 › 種類", "共通 › 本数設定", "モニター", "79本"})
      QVERIFY2(said[0].contains(QString::fromUtf8(next)), next);
    QCOMPARE(stripBuilds, 0);
    QVERIFY(measured.isEmpty());
    QCOMPARE(SavedScreenSizeOf(program), (std::array<qint16, 2>{1024, 768}));
    // The first drum screen measures the drums once, without a report.
    MeasureDrumSpeedsIfPending(ctx);
    MeasureDrumSpeedsIfPending(ctx);
    QCOMPARE(measured, (QList<int>{5, 6}));
    QCOMPARE(program.prompter.texts().size(), 1);
  } else {
    // A file that was there and is damaged is still a fault, and said so.
    QVERIFY(!said.contains(WelcomeText(ctx)));
    QVERIFY2(said.join("|").contains(QStringLiteral("環境データの再作成")),
             qPrintable(said.join("|")));
  }
}

// A plain start asks for the lock once and rebuilds no strips, because the stored screen size
// matches. Without a start-up picture, the title labels fill a central widget of 731 by 136.
void KmenuStartUpTest::aPlainStartSaysNothing() {
  StartUp s;
  s.system.result.systemName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
  std::unique_ptr<Kmenu> window = s.start();
  QVERIFY(window);
  QCOMPARE(s.program.prompter.texts(), QStringList());
  // The title names the system the program runs on.
  QCOMPARE(window->findChild<QLabel*>("LB2")->text(),
           QStringLiteral("POMURIKA Ver6.11 for Debian GNU/Linux 12 (bookworm)"));
  QCOMPARE(s.ctx.run.LogPath, s.program.path("pomulog.dat"));
  QCOMPARE(s.ctx.run.VolumeCommand, QStringLiteral("mixer --output"));
  QCOMPARE(s.ctx.env.StartScreenWidth, 1024);
  QCOMPARE(s.ctx.env.StartScreenHeight, 768);
  QCOMPARE(s.lock.attempts, 1);
  QCOMPARE(s.drumRebuilds, 0);
  QCOMPARE(window->windowTitle(), QStringLiteral("ぽむりか４"));
  QVERIFY(window->findChild<QLabel*>("LB1")->isVisibleTo(window.get()));
  QVERIFY(!window->findChild<QLabel*>("PICM1")->isVisibleTo(window.get()));
  QCOMPARE(window->centralWidget()->size(), QSize(731, 136));
}

void KmenuStartUpTest::systemCheckEndsTheStart_data() {
  QTest::addColumn<int>("verdict");
  QTest::addColumn<QStringList>("messages");
  QTest::newRow("unsupported") << int(SystemCheck::Verdict::Unsupported)
                               << QStringList{"Windows 10/8/7/VISTA に対応です！"};
  QTest::newRow("query failed") << int(SystemCheck::Verdict::QueryFailed) << QStringList();
}

// Both verdicts end the start before the lock is tried and before VolumeCommand is set, even
// though the result carries "mixer". Only Unsupported shows a message.
void KmenuStartUpTest::systemCheckEndsTheStart() {
  QFETCH(int, verdict);
  QFETCH(QStringList, messages);
  StartUp s;
  s.system.result = {SystemCheck::Verdict(verdict), QStringLiteral("mixer"), {}};
  QVERIFY(!s.start());
  QCOMPARE(s.program.prompter.texts(), messages);
  if (!messages.isEmpty()) {
    QCOMPARE(s.program.prompter.calls.first().title, QStringLiteral("OSへの未対応"));
    QCOMPARE(s.program.prompter.calls.first().icon, MessageIcon::Warning);
  }
  QCOMPARE(s.lock.attempts, 0);
  QCOMPARE(s.ctx.run.VolumeCommand, QString());
}

// The stored SetupPending -1 and the saved bytes of the drawing data show that the refused copy
// acts on neither: the pending reset is not run and nothing is saved.
void KmenuStartUpTest::secondCopyIsRefused() {
  StartUp s;
  s.storeSettings([](EnvironmentData& env) { env.SetupPending = -1; });
  s.lock.free = false;
  const QByteArray probabilityBefore = s.program.readFile(kProbabilityFileName);
  QVERIFY(!s.start());
  QCOMPARE(s.program.prompter.texts(), QStringList{"２重起動はできません！"});
  QCOMPARE(s.program.prompter.calls.first().icon, MessageIcon::Error);
  // The refused copy leaves the running copy's data alone: no reset, no save.
  QCOMPARE(s.savedEnvironment().SetupPending, qint16(-1));
  QCOMPARE(s.program.readFile(kProbabilityFileName), probabilityBefore);
}

// Every stored value is moved away from the factory settings (KindCount 9, customisation on, 20
// draws of kind 5, 59 remaining, a log file). The start must bring each back: KindCount 6,
// customisation off, 0 draws, 79 remaining, and no log.
void KmenuStartUpTest::pendingSetupRebuildsEverything() {
  StartUp s;
  s.storeSettings([](EnvironmentData& env) {
    env.SetupPending = -1;
    env.KindCount = 9;
    env.CustomiseOn = -1;
  });
  s.ctx.prob.DrawnCount[5] = 20;
  s.ctx.prob.RemainingCount = 59;
  SaveProbabilityData(s.ctx);
  s.program.writeFile("pomulog.dat", QByteArray(64, '\1'));

  std::unique_ptr<Kmenu> window = s.start();
  QVERIFY(window);
  const QStringList expected =
      QStringList{
          "<< インストール / 初期設定要求 >>\n"
          "パソコンの環境にソフトウェアの設定を合わせます。"} +
      kEnvironmentRebuilt + QStringList{kProbabilityRebuilt} + kFollowUp;
  QCOMPARE(s.program.prompter.texts(), expected);
  QCOMPARE(s.program.prompter.calls.first().icon, MessageIcon::Information);
  QVERIFY(!QFile::exists(s.program.path("pomulog.dat")));
  const EnvironmentData saved = s.savedEnvironment();
  QCOMPARE(saved.SetupPending, qint16(0));
  QCOMPARE(saved.KindCount, qint16(6));
  QCOMPARE(saved.CustomiseOn, qint16(0));
  ProbabilityData stock;
  QVERIFY(ReadProbabilityFile(s.program.path(kProbabilityFileName), stock));
  QCOMPARE(stock.DrawnCount[5], 0);
  QCOMPARE(stock.RemainingCount, 79);
  QCOMPARE(s.drumRebuilds, 1);  // the factory settings build the drum strips once
}

// The start still succeeds, and SetupPending is stored as 0 even though the log could not be
// removed, so the next start does not repeat the reset.
void KmenuStartUpTest::pendingSetupSaysWhenTheLogStays() {
  StartUp s;
  s.storeSettings([](EnvironmentData& env) { env.SetupPending = -1; });
  // A folder in the log's place cannot be removed as a file.
  QVERIFY(QDir(s.program.folder.path()).mkpath("pomulog.dat/kept"));
  QVERIFY(s.start());
  // Said once, as an error (the strips and speeds of the rebuild follow it).
  QList<MessageIcon> icons;
  for (const auto& call : s.program.prompter.calls)
    if (call.text.startsWith(QStringLiteral("ﾛｸﾞのｸﾘｱができません！\n"))) icons << call.icon;
  QCOMPARE(icons, QList<MessageIcon>{MessageIcon::Error});
  QCOMPARE(s.savedEnvironment().SetupPending, qint16(0));
}

// The screen is changed to 1280 by 1024 while 1024 by 768 is stored. The start says so once,
// builds the strips, clears PictureRebuild and stores the new size. The second start on the same
// screen then finds nothing to do.
void KmenuStartUpTest::changedScreenSizeRebuildsTheDrumPictures() {
  StartUp s;
  s.program.screen = QSize(1280, 1024);
  std::unique_ptr<Kmenu> window = s.start();
  QVERIFY(window);
  QCOMPARE(s.program.prompter.texts(),
           QStringList{"画面の解像度が変わりました。\n画像データの解像度を画面に合わせます。"});
  QCOMPARE(s.program.prompter.calls.first().icon, MessageIcon::Information);
  QCOMPARE(s.drumRebuilds, 1);
  QCOMPARE(s.ctx.env.PictureRebuild, qint16(0));
  const EnvironmentData saved = s.savedEnvironment();
  QCOMPARE(saved.SavedScreenSize[0], qint16(1280));
  QCOMPARE(saved.SavedScreenSize[1], qint16(1024));
  QCOMPARE(saved.PictureRebuild, qint16(0));

  // The next start on the same screen has nothing to rebuild.
  s.program.prompter.clear();
  window = s.start();
  QCOMPARE(s.program.prompter.texts(), QStringList());
  QCOMPARE(s.drumRebuilds, 1);
}

// The events record PictureRebuild at the moment the build runs (-1 shows the rebuild flag is
// still set) and whether the settings file exists when measuring starts. Because the file was
// removed before the start, saved=1 proves it was written before either measure window opened.
void KmenuStartUpTest::rebuildWindowsOpenAfterTheSave() {
  StartUp s;
  QStringList events;
  s.ctx.hooks.rebuildDrumPictures = [&] {
    events << QStringLiteral("pictures rebuild=%1").arg(s.ctx.env.PictureRebuild);
    return true;
  };
  s.ctx.hooks.measureDrumSpeed = [&](int screen) {
    events << QStringLiteral("measure %1 saved=%2")
                  .arg(screen)
                  .arg(QFile::exists(s.program.path(kEnvironmentFileName)));
  };
  QVERIFY(QFile::remove(s.program.path(kEnvironmentFileName)));
  QVERIFY(s.start());
  QCOMPARE(events, (QStringList{"pictures rebuild=-1", "measure 5 saved=1", "measure 6 saved=1"}));
  QCOMPARE(s.ctx.env.PictureRebuild, qint16(0));
  QStringList titles;
  for (const auto& call : s.program.prompter.calls) titles << call.title;
  QCOMPARE(titles.mid(titles.size() - 3),
           (QStringList{"環境設定の初期化", "(抽選画像の初期化)", "(ドラム回転設定）"}));
  // The strips fit the screen now: the size is stored.
  QCOMPARE(s.savedEnvironment().SavedScreenSize, (std::array<qint16, 2>{1024, 768}));
}

// The failing hook keeps the stored size at 0 by 0, so the next start sees a mismatch and tries
// again. A failed build after the settings rebuild is not followed by a second attempt for the
// screen size within the same start.
void KmenuStartUpTest::failedStripBuildIsTriedOncePerStart() {
  StartUp s;
  s.program.screen = {1920, 1080};
  s.ctx.hooks.rebuildDrumPictures = [&] {
    ++s.drumRebuilds;
    return false;
  };
  QVERIFY(QFile::remove(s.program.path(kEnvironmentFileName)));
  QVERIFY(s.start());
  // Built once after the rebuild of the settings, not again for the screen size.
  QCOMPARE(s.drumRebuilds, 1);
  QCOMPARE(s.savedEnvironment().SavedScreenSize, (std::array<qint16, 2>{0, 0}));
  // The next start tries again, and once built the size is stored.
  s.ctx.hooks.rebuildDrumPictures = [&] { return ++s.drumRebuilds > 0; };
  QVERIFY(s.start());
  QCOMPARE(s.drumRebuilds, 2);
  QCOMPARE(s.savedEnvironment().SavedScreenSize, (std::array<qint16, 2>{1920, 1080}));
}

void KmenuStartUpTest::startUpPictureFillsTheWindow_data() {
  QTest::addColumn<QSize>("picture");
  // A small picture once made the window narrower than its menu bar, which
  // folded 設定3 to 設定7 away behind the bar's extension button.
  QTest::newRow("320 x 320") << QSize(320, 320);
  QTest::newRow("400 x 300") << QSize(400, 300);
  QTest::newRow("wider than the menu bar") << QSize(1000, 200);
}

// The central widget is as wide as the wider of the picture and the menu bar's size hint, and as
// high as the picture. Example: with a bar hint wider than 320, a 320 by 320 picture sits at x =
// (bar width − 320) / 2 and y = 0. At 1000 wide, the picture sets the width.
void KmenuStartUpTest::startUpPictureFillsTheWindow() {
  QFETCH(QSize, picture);
  StartUp s;
  QImage image(picture, QImage::Format_RGB32);
  image.fill(Qt::darkBlue);
  QVERIFY(image.save(s.program.path("opening.bmp")));
  const QString path = s.program.path("opening.bmp");
  s.storeSettings([&](EnvironmentData& env) {
    env.StartScreenOn = -1;
    env.StartScreenPicture = path;
  });
  std::unique_ptr<Kmenu> window = s.start();
  QVERIFY(window);
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  // Every menu stays on the bar.
  const int barWidth = window->menuBar()->sizeHint().width();
  const int width = std::max(picture.width(), barWidth);
  QCOMPARE(window->centralWidget()->size(), QSize(width, picture.height()));
  // Every menu's right edge must lie inside the bar, and the extension button must be absent or
  // hidden, so no menu is folded away.
  for (QAction* menu : window->menuBar()->actions())
    QVERIFY2(window->menuBar()->actionGeometry(menu).right() < window->menuBar()->width(),
             qPrintable(menu->text()));
  auto* extension = window->menuBar()->findChild<QWidget*>("qt_menubar_ext_button");
  QVERIFY(!extension || !extension->isVisible());
  // The picture whole, in the middle.
  auto* shown = window->findChild<QLabel*>("PICM1");
  QVERIFY(shown->isVisibleTo(window.get()));
  QCOMPARE(shown->geometry(), QRect(QPoint((width - picture.width()) / 2, 0), picture));
  QVERIFY(window->findChild<QLabel*>("IMG1")->isVisibleTo(window.get()));
  QCOMPARE(window->findChild<QLabel*>("IMG1")->pos(), shown->pos());
  for (const char* name : {"LB1", "LB2", "LB3", "LB4", "LB6"})
    QVERIFY2(!window->findChild<QLabel*>(name)->isVisibleTo(window.get()), name);
}

// A file that cannot be read as a picture leaves PICM1 hidden and falls back to the title labels
// at the same 731 by 136 as a start without a picture.
void KmenuStartUpTest::unreadableStartUpPictureKeepsTheTitle() {
  StartUp s;
  s.program.writeFile("broken.jpg", "not a picture at all");
  const QString path = s.program.path("broken.jpg");
  s.storeSettings([&](EnvironmentData& env) {
    env.StartScreenOn = -1;
    env.StartScreenPicture = path;
  });
  std::unique_ptr<Kmenu> window = s.start();
  QVERIFY(window);
  QVERIFY(!window->findChild<QLabel*>("PICM1")->isVisibleTo(window.get()));
  QVERIFY(window->findChild<QLabel*>("LB3")->isVisibleTo(window.get()));
  QCOMPARE(window->centralWidget()->size(), QSize(731, 136));
}

void KmenuStartUpTest::activationRecreatesMissingFiles_data() {
  QTest::addColumn<QStringList>("removed");
  QTest::addColumn<QStringList>("messages");
  // When both files are missing, the settings messages come first, then those for the drawing
  // data, and the follow-up comes only after both rebuilds.
  QTest::newRow("settings") << QStringList{kEnvironmentFileName}
                            << QStringList{"環境データを初期値にします。"} + kEnvironmentRebuilt +
                                   kFollowUp;
  QTest::newRow("drawing data") << QStringList{kProbabilityFileName}
                                << QStringList{"確率データを初期値にします。", kProbabilityRebuilt};
  QTest::newRow("both") << QStringList{kEnvironmentFileName, kProbabilityFileName}
                        << QStringList{"環境データを初期値にします。"} + kEnvironmentRebuilt +
                               QStringList{"確率データを初期値にします。", kProbabilityRebuilt} +
                               kFollowUp;
  QTest::newRow("none") << QStringList() << QStringList();
}

// The files are removed after the start, so only the activation check can recreate them.
// QTRY_COMPARE waits because the activation reaches the window through the event loop.
void KmenuStartUpTest::activationRecreatesMissingFiles() {
  QFETCH(QStringList, removed);
  QFETCH(QStringList, messages);
  StartUp s;
  std::unique_ptr<Kmenu> window = s.start();
  QVERIFY(window);
  for (const QString& name : removed) QVERIFY(QFile::remove(s.program.path(name)));
  window->show();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  QTRY_COMPARE(s.program.prompter.texts(), messages);
  QVERIFY(QFile::exists(s.program.path(kEnvironmentFileName)));
  QVERIFY(QFile::exists(s.program.path(kProbabilityFileName)));

  // Activated again with every file there: nothing more is said.
  window->hide();
  QTest::qWait(20);
  window->show();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  QTest::qWait(50);
  QCOMPARE(s.program.prompter.texts(), messages);
}

// The window gets its own context around the ActivatingPrompter, sharing the folder and the
// fixture's hooks. prompter.window is set only after StartProgram, so messages during the start do
// not re-enter.
void KmenuStartUpTest::activationDuringTheCheckDoesNotCheckAgain() {
  StartUp s;
  ActivatingPrompter prompter(s.program.prompter);
  ProgramContext ctx(s.program.folder.path(), prompter, s.program.clock, s.program.random);
  ctx.hooks = s.ctx.hooks;
  std::unique_ptr<Kmenu> window = StartProgram(ctx, s.system, s.lock);
  QVERIFY(window);
  prompter.window = window.get();
  QVERIFY(QFile::remove(s.program.path(kEnvironmentFileName)));
  QVERIFY(QFile::remove(s.program.path(kProbabilityFileName)));
  QEvent activate(QEvent::WindowActivate);
  QCoreApplication::sendEvent(window.get(), &activate);
  // Each of the six messages sends another activation. The count must stop at six, in the same
  // order as a single check, so no nested activation starts a second check.
  QTRY_COMPARE(s.program.prompter.texts().size(), 6);
  QTest::qWait(50);
  const QStringList expected = QStringList{"環境データを初期値にします。"} + kEnvironmentRebuilt +
                               QStringList{"確率データを初期値にします。", kProbabilityRebuilt} +
                               kFollowUp;
  QCOMPARE(s.program.prompter.texts(), expected);
}

void KmenuStartUpTest::unwritableFolderIsToldOnceAndNeverLoops_data() {
  QTest::addColumn<int>("step");
  QTest::addColumn<int>("code");
  QTest::addColumn<QStringList>("messageStarts");
  // A fresh copy of the program in a read-only folder: no data file at all.
  QTest::newRow("read-only folder")
      << int(FailingFileCalls::Step::Create) << EROFS
      << QStringList{
             "プログラムのフォルダーに書き込めません。\n原因: 書き込みが許可されていません"};
  // A full disk: the folder takes new names but no bytes. The start-up
  // rebuild of the settings fails once; neither the second reading of the
  // settings, nor the drawing data, nor any activation starts another. No
  // strip build follows (it would fail the same way), and no word of success.
  QTest::newRow("full disk") << int(FailingFileCalls::Step::Write) << ENOSPC
                             << QStringList{"環境データの再作成",
                                            "環境データを保存できません！\n原因: "
                                            "ディスクの空き容量が足りません"};
}

// No data file exists in the folder, and every file call goes through FailingFileCalls, which
// fails at the given step with the given errno code. The screen size is fixed by the hook.
void KmenuStartUpTest::unwritableFolderIsToldOnceAndNeverLoops() {
  QFETCH(int, step);
  QFETCH(int, code);
  QFETCH(QStringList, messageStarts);
  TestProgram program;
  ActivatingPrompter prompter(program.prompter);
  FailingFileCalls calls(static_cast<FailingFileCalls::Step>(step), code);
  ProgramContext ctx(program.folder.path(), prompter, program.clock, program.random);
  ctx.hooks.screenSize = [] { return QSize(1024, 768); };
  ctx.fileCalls = &calls;
  FakeSystemQuery system;
  FakeSingleCopyLock lock;
  std::unique_ptr<Kmenu> window = StartProgram(ctx, system, lock);
  QVERIFY(window);
  prompter.window = window.get();

  // Every message box hands the activation back; activations keep coming.
  for (int activation = 0; activation < 5; ++activation) {
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window.get(), &activate);
    QTest::qWait(20);
  }
  const QStringList texts = program.prompter.texts();
  QCOMPARE(texts.size(), messageStarts.size());
  for (int i = 0; i < texts.size(); ++i)
    QVERIFY2(texts[i].startsWith(messageStarts[i]), qPrintable(texts[i]));
  // Because of the ||, this check only applies to the read-only case, where the first message has
  // to name the folder.
  QVERIFY(texts[0].contains(program.folder.path()) || step != int(FailingFileCalls::Step::Create));
  // No file at all, hidden ones included, is left in the folder, and the context still holds the
  // factory values in memory.
  QCOMPARE(QDir(program.folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
  QCOMPARE(ctx.env.KindCount, qint16(6));
  QCOMPARE(ctx.prob, FactoryProbabilityData());

  // The close box still ends the program.
  window->close();
  QVERIFY(program.prompter.endRequested);
}

QTEST_MAIN(KmenuStartUpTest)
#include "kmenu_start_up_test.moc"
