#pragma once

// One drawing screen around a temporary program folder with short timings,
// the draw scripted, the sound and pointer recorded and the timers stepped.
#include "engine/data_files.h"
#include "support/test_program.h"
#include "ui/screens/screen_fakes.h"

#include <QtTest>

#include <deque>
#include <functional>
#include <memory>

struct ScriptedDraw {
  qint16 win = 0;
  qint16 decoy1 = 1;
  qint16 decoy2 = 2;
  qint16 reach = 0;
  qint16 flash = 0;
};

template <class Screen>
struct ScreenFixture {
  // The sound is recorded unless a player is given.
  explicit ScreenFixture(const std::function<void(EnvironmentData&)>& adjust = {},
                         std::unique_ptr<SoundPlayer> player = {}) {
    EnvironmentData& e = t.ctx.env;
    ApplyEnvironmentFactoryValues(e, t.ctx.programFolder);
    e.ScreenWidth = 1024;
    e.ScreenHeight = 768;
    e.SpinTime1 = 2;
    e.SpinTime2 = 1;
    e.WinFlashSeconds = 1;
    e.HoldSeconds = 1;
    e.KindCount = 6;
    e.BoxCount = 6;
    e.SoundFiles = {"s0.wav", "s1.wav", "s2.wav", "s3.wav", "s4.wav", ""};
    if (adjust) adjust(e);
    SaveEnvironment(t.ctx);
    // A stock of 100 whose counts agree (the loader treats any other as damaged).
    t.ctx.prob = FactoryProbabilityData();
    t.ctx.prob.SetCount[5] += 21;
    t.ctx.prob.TotalCount = 100;
    t.ctx.prob.RemainingCount = 100;
    SaveProbabilityData(t.ctx);

    if (!player) {
      auto recording = std::make_unique<RecordingSoundPlayer>();
      sound = recording.get();
      player = std::move(recording);
    }
    DrawScreenServices services{[this] { return scriptedDraw(); }, std::move(player),
                                std::make_unique<FakeCursorControl>(cursor), true};
    screen = std::make_unique<Screen>(t.ctx, std::move(services));
    screen->setStatusTableAction([this] { ++tablesShown; });
    driver = std::make_unique<TimerDriver>(*screen, t.clock);
  }

  bool scriptedDraw() {
    const ScriptedDraw r = results.empty() ? ScriptedDraw{} : results.front();
    if (!results.empty()) results.pop_front();
    ++draws;
    // The stock goes down and is on disk before the animation, as with the real draw.
    t.ctx.prob.RemainingCount -= 1;
    t.ctx.prob.DrawnCount[5] += 1;
    t.ctx.run.WinKind = r.win;
    t.ctx.run.DecoyKind1 = r.decoy1;
    t.ctx.run.DecoyKind2 = r.decoy2;
    t.ctx.run.ReachState = r.reach;
    t.ctx.run.DrawFlash = r.flash;
    return SaveProbabilityData(t.ctx);
  }

  const DrawScreenState& state() const { return screen->cycle().state(); }
  CyclePhase phase() const { return screen->cycle().phase(); }
  void click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(screen.get(), button, {}, at);
  }
  // The middle of kind's box, and a point of the window outside every box.
  QPoint boxCentre(int kind) const { return screen->grid().boxRect(kind).center(); }
  QPoint offTheBoxes() const { return QPoint(screen->width() - 2, screen->height() - 2); }
  void key(Qt::Key k) { QTest::keyClick(screen.get(), k); }

  TestProgram t;
  RecordingSoundPlayer* sound = nullptr;  // null when a player was given
  PointerRecord cursor;
  std::unique_ptr<Screen> screen;
  std::unique_ptr<TimerDriver> driver;
  std::deque<ScriptedDraw> results;
  int draws = 0;
  int tablesShown = 0;
};
