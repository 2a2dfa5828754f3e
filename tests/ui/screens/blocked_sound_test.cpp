// A sound back end that blocks for good, as an audio server that stops
// answering does: held at the making of the player, at an open, a play or a
// close. Every drawing screen goes on with whole draws, one after the other,
// and closes; a draw loses its sound and nothing else; and the program still
// ends. The back end comes through the same module seam as the real one.
#include "screens/sound_module.h"
#include "screens/sound_worker.h"
#include "ui/screens/held_fixture.h"

#include <QProcess>
#include <QThread>

#include <dlfcn.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

const QString kModule = QStringLiteral(POMU_BLOCKING_SOUND_MODULE);

// The steps of the back end, in the order the module numbers them.
const char* const kSteps[] = {"making", "open", "play", "close"};

// The blocking module's own controls, from the instance the seam loaded.
struct BlockingModule {
  void (*blockAt)(int step) = nullptr;
  int (*heldCalls)() = nullptr;
};

BlockingModule LoadBlockingModule() {
  BlockingModule m;
  if (void* module = ::dlopen(QFile::encodeName(kModule).constData(), RTLD_NOW | RTLD_LOCAL)) {
    m.blockAt = reinterpret_cast<void (*)(int)>(::dlsym(module, "PomuBlockSoundAt"));
    m.heldCalls = reinterpret_cast<int (*)()>(::dlsym(module, "PomuHeldSoundCalls"));
  }
  return m;
}

// Ends the whole run when the window's thread has not come back within its
// time: a screen that waits on the sound back end waits for good.
class FreezeWatch {
 public:
  FreezeWatch(QByteArray what, std::chrono::seconds limit)
      : thread_([this, what = std::move(what), limit] {
          std::unique_lock lock(mutex_);
          if (!woken_.wait_for(lock, limit, [this] { return done_; }))
            qFatal("the screen froze: %s", what.constData());
        }) {}
  FreezeWatch(const FreezeWatch&) = delete;
  FreezeWatch& operator=(const FreezeWatch&) = delete;
  ~FreezeWatch() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    woken_.notify_one();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool done_ = false;
  std::thread thread_;
};

// A back end whose open waits at a gate the test opens, logging every call.
struct Gate {
  std::mutex mutex;
  std::condition_variable opened;
  bool open = false;
  QStringList calls;

  QStringList log() {
    const std::lock_guard lock(mutex);
    return calls;
  }
  void release() {
    {
      const std::lock_guard lock(mutex);
      open = true;
    }
    opened.notify_all();
  }
};

class GatedSoundPlayer final : public SoundPlayer {
 public:
  explicit GatedSoundPlayer(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
  void open(const QString& file) override {
    std::unique_lock lock(gate_->mutex);
    gate_->opened.wait(lock, [this] { return gate_->open; });
    gate_->calls << QStringLiteral("open ") + file;
    file_ = file;
  }
  void play() override { note(QStringLiteral("play")); }
  void close() override { note(QStringLiteral("close")); }
  bool isOpen() const override { return !file_.isEmpty(); }
  QString fileName() const override { return file_; }

 private:
  void note(const QString& call) {
    const std::lock_guard lock(gate_->mutex);
    gate_->calls << call;
  }

  std::shared_ptr<Gate> gate_;
  QString file_;
};

template <class Screen>
void DrawWhileTheSoundIsHeld(const BlockingModule& module, int step) {
  const int heldBefore = module.heldCalls();
  module.blockAt(step);
  {
    HeldFixture<Screen> f(MakeSoundPlayer(kModule));
    const FreezeWatch watch(QTest::currentDataTag(), std::chrono::seconds(60));
    QVERIFY(f.screen->load());
    for (int draw = 1; draw <= 3; ++draw) {
      f.tap(Qt::Key_Return, 100);
      QCOMPARE(f.draws, draw);
      // Real time for the sound thread between the sounds of a draw, as a
      // draw on the screen gives it: it then meets the blocking step.
      QTest::qWait(30);
      f.driver->runUntilIdle(60000);
      if (f.textUp()) {
        f.driver->run(500);
        f.tap(Qt::Key_Return, 100);  // dismisses the result text
      }
      QVERIFY(f.screen->cycle().idle());
      QVERIFY(!f.textUp());
      f.driver->run(300);
      QTest::qWait(30);
    }
    // The back end was reached and holds its sound thread, not the screen.
    QTRY_COMPARE_WITH_TIMEOUT(module.heldCalls(), heldBefore + 1, 20000);
    f.driver->run(1000);
    QVERIFY(f.screen->cycle().idle());
  }  // the screen closes
}

}  // namespace

class BlockedSoundTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    module = LoadBlockingModule();
    QVERIFY2(module.blockAt && module.heldCalls, ::dlerror());
  }

  void everyScreenDrawsOnAndCloses_data() {
    QTest::addColumn<int>("screenNo");
    QTest::addColumn<int>("step");
    for (int screen = 1; screen <= 7; ++screen) {
      for (int step = 0; step < 4; ++step)
        QTest::addRow("screen %d, held at %s", screen, kSteps[step]) << screen << step;
    }
  }

  void everyScreenDrawsOnAndCloses() {
    QFETCH(int, screenNo);
    QFETCH(int, step);
    OnScreenClass(screenNo,
                  [this, step]<class Screen>() { DrawWhileTheSoundIsHeld<Screen>(module, step); });
  }

  // A back end held at an open comes free: the sound starts if it is still in
  // time, and is dropped if not; the next sound plays either way.
  void aLateSoundIsSkipped_data() {
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("free in time") << 100 << QStringList{"open a.wav", "play", "close"};
    QTest::newRow("free too late")
        << static_cast<int>(kSoundStartLimit.count()) + 500 << QStringList{"open a.wav", "close"};
  }

  void aLateSoundIsSkipped() {
    QFETCH(int, heldMs);
    QFETCH(QStringList, calls);
    auto gate = std::make_shared<Gate>();
    SoundWorkerPlayer player([gate] { return std::make_unique<GatedSoundPlayer>(gate); });
    player.open(QStringLiteral("a.wav"));
    player.play();
    QThread::msleep(static_cast<unsigned long>(heldMs));
    gate->release();
    QTRY_COMPARE(gate->log().value(0), QStringLiteral("open a.wav"));
    player.close();
    QTRY_COMPARE(gate->log(), calls);
    player.open(QStringLiteral("b.wav"));
    player.play();
    const QStringList next = calls + QStringList{"open b.wav", "play"};
    QTRY_COMPARE(gate->log(), next);
  }

  // The program ends, its sound thread still held: the same test as a
  // program of its own, for one screen and step.
  void theProgramEnds_data() {
    QTest::addColumn<QString>("row");
    for (const char* step : kSteps)
      QTest::newRow(step) << QStringLiteral("screen 5, held at %1").arg(QLatin1String(step));
  }

  void theProgramEnds() {
    QFETCH(QString, row);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("everyScreenDrawsOnAndCloses:") + row});
    QVERIFY(program.waitForFinished(120000));
    const QByteArray out = program.readAllStandardOutput();
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
             out.constData());
    QVERIFY2(out.contains("PASS   : BlockedSoundTest::everyScreenDrawsOnAndCloses(" + row.toUtf8()),
             out.constData());
  }

  void cleanupTestCase() {
    // Threads held in the back end are left to the end of the process;
    // the others have ended.
    QVERIFY(!FinishSoundThreads(std::chrono::milliseconds(500)));
  }

 private:
  BlockingModule module;
};

QTEST_MAIN(BlockedSoundTest)
#include "blocked_sound_test.moc"
