// The drum speed measurement on real timers and the real clock: started by
// the defaults routine of a first start, it measures both drums, saves, and
// the program goes on to its main window whatever the stock holds.
#include "screens/drum_speed_measurement.h"
#include "core/kmenu_main_window.h"
#include "core/kmenu_start_up.h"
#include "engine/data_files.h"
#include "support/fake_platform.h"
#include "support/test_program.h"

#include <QtTest>

class DrumSpeedMeasurementTest : public QObject {
  Q_OBJECT

 private slots:
  void firstStartMeasuresBothDrumsAndOpensTheMenu();
  void askedByADialogSavesNothing();
};

namespace {

struct RealTimeProgram {
  TestProgram program;
  SystemClock clock;
  ProgramContext ctx{program.ctx.programFolder, program.prompter, clock, program.random};
  QList<int> measured;

  RealTimeProgram() {
    ctx.hooks.measureDrumSpeed = [this](int screenNo) {
      measured << screenNo;
      ctx.run.DrumSpeedSetupOrigin = 0;
      MeasureDrumSpeed(ctx, screenNo == 6 ? StripDirection::Horizontal : StripDirection::Vertical);
    };
  }
};

}  // namespace

void DrumSpeedMeasurementTest::firstStartMeasuresBothDrumsAndOpensTheMenu() {
  // A damaged settings file and no stock: the settings are rebuilt and the
  // drums measured at start-up (a fresh folder leaves that to the first drum
  // screen); the stock is empty until it is rebuilt, and the measurement,
  // which draws nothing, must not end the program on it.
  RealTimeProgram p;
  p.program.writeFile(kEnvironmentFileName, "damaged\r\n");
  FakeSystemQuery system;
  FakeSingleCopyLock lock;
  std::unique_ptr<Kmenu> window = StartProgram(p.ctx, system, lock);
  QVERIFY(window);
  QVERIFY(!p.program.prompter.endRequested);
  QCOMPARE(p.measured.mid(0, 2), (QList<int>{5, 6}));
  const QStringList texts = p.program.prompter.texts();
  // Each result says what it was measured from.
  for (const char* drum : {"垂直回転", "水平回転"}) {
    const QStringList said = texts.filter(QString::fromUtf8(drum) + "のドラム回転スピードを設定");
    QCOMPARE(said.size(), 1);
    QVERIFY2(said[0].contains("回ずつ測った中央値"), qPrintable(said[0]));
  }
  for (const QString& text : texts) QVERIFY2(!text.contains("残り本数"), qPrintable(text));
  QCOMPARE(p.ctx.run.DrumSpeedSetup, qint16(0));

  // The speeds found are on disk: odd, at most 19 (200 ms) and 27 (300 ms),
  // the reach speeds half and 0.35 of them.
  EnvironmentData saved;
  QVERIFY(ReadEnvironmentFile(p.program.path(kEnvironmentFileName), saved));
  for (const auto& [speed, reach1, reach2, most] :
       {std::tuple{saved.Screen5Speed, saved.Screen5ReachSpeed1, saved.Screen5ReachSpeed2, 19},
        std::tuple{saved.Screen6Speed, saved.Screen6ReachSpeed1, saved.Screen6ReachSpeed2, 27}}) {
    QVERIFY2(speed % 2 == 1 && speed <= most, qPrintable(QString::number(speed)));
    QCOMPARE(int(reach1), speed / 2);
    QCOMPARE(int(reach2), int(0.35 * speed));
  }
}

void DrumSpeedMeasurementTest::askedByADialogSavesNothing() {
  RealTimeProgram p;
  ApplyEnvironmentFactoryValues(p.ctx.env, p.ctx.programFolder);
  p.ctx.env.ScreenWidth = 640;
  p.ctx.env.ScreenHeight = 480;
  p.ctx.run.DrumSpeedSetupOrigin = 1;
  const DrumSpeeds speeds = MeasureDrumSpeed(p.ctx, StripDirection::Vertical);
  QVERIFY(speeds.found);
  QCOMPARE(p.ctx.env.Screen5Speed, speeds.Speed);
  QVERIFY(!QFile::exists(p.program.path(kEnvironmentFileName)));
  QCOMPARE(p.program.prompter.texts().size(), 1);
  QVERIFY(p.program.prompter.texts()[0].startsWith("垂直回転のドラム回転スピードを設定しました。"));
  QCOMPARE(p.program.prompter.calls[0].title, QString("回転設定"));
}

QTEST_MAIN(DrumSpeedMeasurementTest)
#include "drum_speed_measurement_test.moc"
