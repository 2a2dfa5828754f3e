// Figures of the drum screens on a real display (run under Xvfb by
// drum_figures.sh). Each figure stands beside a baseline from the same run:
//   frame      processor time per drum frame (a step moved and painted) at
//              the display's size, against a window that paints one prepared
//              full-screen picture per frame, the least any frame can cost
//   steps S    steps per second the spin of screen 5 reaches at speed S, and
//              how far the gaps between steps stray from S + 1 ms, against
//              the 1000 / (S + 1) the setting asks for
//   memory     resident memory of screen 5 after 1,000 automatic draws in
//              display mode against after 10
//   strip      wall time of each frame of a fast spin (a tenth of a cell a
//              step) over a strip file at the display's size, mean and
//              worst, against the same for one prepared full-screen picture:
//              a new cell comes into view every ten frames and has to be read
//   memory7    resident memory of screen 7 on strip files at the display's
//              size over draws that alternate the drums, against the
//              program's own before the screen opens
//   spin N R   screen N (5, 6, 7), R rounds, spinning at full speed over strip files at
//              the display's size: processor time of the program and of the
//              X server (XVFB_PID) per step, and the worst gap between
//              steps, against a window that repaints two prepared
//              full-screen pictures a tenth of a cell further each frame,
//              paced the same way (the next frame 1 ms after the paint)
//   demo N S   screen N in scene S (spin, swing, two, three, result), for
//              screenshots
// Every figure runs with all 12 kinds. Outside "strip" and "memory7" the cells
// are made from the kinds' names at the display's size, so every frame moves
// full-screen pictures as the strip files would.
#include "../screens/figure_tools.h"

#include "core/drum_strip.h"
#include "core/japanese_fonts.h"
#include "screens/drum_screen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <numeric>
#include <optional>
#include <tuple>
#include <vector>

#include <sys/resource.h>

using namespace figures;

namespace {

// All twelve kinds in use: eleven prizes of a few tickets each and the misses.
void UseTwelveKinds(Program& p) {
  EnvironmentData& e = p.ctx.env;
  e.KindCount = 12;
  for (int i = 0; i < 12; ++i) {
    e.KindName[i] = i < 11 ? QStringLiteral("%1等").arg(i + 1) : QStringLiteral("はずれ");
    e.KindClass[i] = i == 0 ? 0 : i < 11 ? 1 : 2;
  }
  ProbabilityData& prob = p.ctx.prob;
  prob = ProbabilityData{};
  for (int i = 0; i < 12; ++i) prob.SetCount[i] = i < 11 ? 2 * (i + 1) : 5000;
  prob.TotalCount = prob.RemainingCount =
      std::accumulate(prob.SetCount.begin(), prob.SetCount.end(), 0);
  RecomputeProbabilities(prob, 12, 0);
}

std::unique_ptr<DrumCells> NameCells(const ProgramContext& ctx, StripDirection drum, QSize size) {
  QStringList names;
  for (int i = 0; i < ctx.env.KindCount; ++i) names << ctx.env.KindName[i];
  return std::make_unique<NameDrumCells>(drum, size, names, QColor(250, 240, 200),
                                         QColor(40, 40, 120));
}

// reach: the reach every draw makes, or -1 for the stand-in draw's own.
// stripFiles: the drums read the strip files in the program folder, as in
// the program, instead of the name cells.
template <class Screen>
std::unique_ptr<Screen> MakeScreen(Program& p, int reach = -1, bool stripFiles = false) {
  DrawScreenServices services{[&p, reach] {
                                const bool saved = p.standInDraw();
                                if (reach >= 0) p.ctx.run.ReachState = static_cast<qint16>(reach);
                                return saved;
                              },
                              nullptr, nullptr};
  auto screen = std::make_unique<Screen>(p.ctx, std::move(services));
  if (stripFiles) return screen;
  const QSize size(p.ctx.env.ScreenWidth, p.ctx.env.ScreenHeight);
  screen->setStripOpener(
      [&p, size](StripDirection drum, QString*) { return NameCells(p.ctx, drum, size); });
  return screen;
}

// One full-screen picture painted per frame.
class PlainFrame final : public QWidget {
 public:
  explicit PlainFrame(QSize size) : picture_(size, QImage::Format_RGB32) {
    picture_.fill(QColor(250, 240, 200));
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
  }

 private:
  QImage picture_;
};

int Frame() {
  Program p;
  UseTwelveKinds(p);
  const QSize size(p.ctx.env.ScreenWidth, p.ctx.env.ScreenHeight);
  constexpr int kFrames = 600;
  // The drum: steps of a tenth of a cell, every frame painted before the next.
  QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
  window.setGeometry(QRect(QPoint(0, 0), size));
  auto* view = new DrumView(StripDirection::Vertical, &window);
  view->setGeometry(window.rect());
  view->setCells(NameCells(p.ctx, StripDirection::Vertical, size));
  window.showFullScreen();
  RunFor(500);
  const int span = size.height() * p.ctx.env.KindCount;
  qint32 offset = 0;
  double start = CpuSeconds();
  for (int i = 0; i < kFrames; ++i) {
    offset -= size.height() / 10;
    if (offset <= -span) offset += span;
    view->setStripOffset(offset);
    view->repaint();
  }
  const double drum = (CpuSeconds() - start) / kFrames * 1000.0;
  window.hide();

  PlainFrame plain(size);
  plain.setGeometry(QRect(QPoint(0, 0), size));
  plain.showFullScreen();
  RunFor(500);
  start = CpuSeconds();
  for (int i = 0; i < kFrames; ++i) plain.repaint();
  const double baseline = (CpuSeconds() - start) / kFrames * 1000.0;
  std::printf("frame %dx%d: drum %.3f ms, one full-screen picture %.3f ms, ratio %.2fx\n",
              size.width(), size.height(), drum, baseline, drum / baseline);
  return 0;
}

// Builds the strip file of drum in the program folder from the name cells.
bool WriteNameStrip(Program& p, StripDirection drum) {
  const QSize size = DrumStripCellSize(p.ctx);
  const int kinds = p.ctx.env.KindCount;
  DrumStripWriter writer(QDir(p.ctx.programFolder).filePath(DrumStripFileName(drum)), drum, size,
                         kinds + 2);
  if (!writer.begin()) return false;
  const auto names = NameCells(p.ctx, drum, size);
  const DrumStripPaint paint = PaintDrumStrip(writer, {drum, size, kinds, QColor(250, 240, 200)},
                                              [&names](int kind) { return names->cell(kind); });
  return paint.written && writer.commit();
}

struct FrameTimes {
  double meanMs = 0;
  double worstMs = 0;
  int late = 0;             // frames longer than one 60 Hz refresh
  double worstLaterMs = 0;  // the worst frame after the first 120
};

template <class Frame>
FrameTimes TimeFrames(int frames, const Frame& frame) {
  std::vector<double> ms;
  QElapsedTimer clock;
  for (int i = 0; i < frames; ++i) {
    clock.start();
    frame();
    QCoreApplication::processEvents();
    ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
  }
  FrameTimes t;
  t.meanMs = std::accumulate(ms.begin(), ms.end(), 0.0) / frames;
  t.worstMs = *std::max_element(ms.begin(), ms.end());
  t.late = static_cast<int>(std::count_if(ms.begin(), ms.end(), [](double m) { return m > 16.7; }));
  // At a tenth of a cell a frame, the first 120 frames are the first turn of
  // a 12-kind drum: every cell then is read into fresh memory.
  if (frames > 120) t.worstLaterMs = *std::max_element(ms.begin() + 120, ms.end());
  return t;
}

// The same store with its read ahead turned off: every cell entered is read
// on the paint path, as the drum did before it read ahead.
class WithoutReadAhead final : public DrumCells {
 public:
  explicit WithoutReadAhead(std::unique_ptr<DrumCells> cells) : cells_(std::move(cells)) {}
  StripDirection direction() const override { return cells_->direction(); }
  int cellCount() const override { return cells_->cellCount(); }
  QSize cellSize() const override { return cells_->cellSize(); }
  QImage cell(int index) const override { return cells_->cell(index); }
  void releaseCache() const override { cells_->releaseCache(); }

 private:
  std::unique_ptr<DrumCells> cells_;
};

void PrintFrames(const char* what, const FrameTimes& t) {
  std::printf("  %s: mean %.2f ms, worst %.1f ms, after the first turn %.1f ms, %d over 16.7 ms\n",
              what, t.meanMs, t.worstMs, t.worstLaterMs, t.late);
}

int StripFrame() {
  Program p;
  UseTwelveKinds(p);
  const QSize size(p.ctx.env.ScreenWidth, p.ctx.env.ScreenHeight);
  if (!WriteNameStrip(p, StripDirection::Vertical)) return 1;
  constexpr int kFrames = 600;
  // A spin at its full step, a tenth of a cell a frame, over the strip file.
  const auto spin = [&](bool readAhead) {
    QString problem;
    std::unique_ptr<DrumCells> cells = OpenDrumStrip(p.ctx, StripDirection::Vertical, &problem);
    if (!cells) qFatal("%s", qPrintable(problem));
    if (!readAhead) cells = std::make_unique<WithoutReadAhead>(std::move(cells));
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setGeometry(QRect(QPoint(0, 0), size));
    auto* view = new DrumView(StripDirection::Vertical, &window);
    view->setGeometry(window.rect());
    view->setCells(std::move(cells));
    window.showFullScreen();
    RunFor(500);
    const int span = size.height() * p.ctx.env.KindCount;
    qint32 offset = 0;
    return TimeFrames(kFrames, [&] {
      offset -= size.height() / 10;
      if (offset <= -span) offset += span;
      view->setStripOffset(offset);
      view->repaint();
    });
  };
  // In alternation, so that neither has the first, coldest turn of the process.
  std::vector<std::pair<const char*, FrameTimes>> runs;
  for (int round = 0; round < 2; ++round) {
    runs.emplace_back("drum, cells read on the paint path", spin(false));
    runs.emplace_back("drum, next cell read ahead", spin(true));
  }

  PlainFrame plain(size);
  plain.setGeometry(QRect(QPoint(0, 0), size));
  plain.showFullScreen();
  RunFor(500);
  runs.emplace_back("one full-screen picture", TimeFrames(kFrames, [&] { plain.repaint(); }));
  std::printf("strip %dx%d, %d frames:\n", size.width(), size.height(), kFrames);
  for (const auto& [what, times] : runs) PrintFrames(what, times);
  return 0;
}

// Processor seconds of the X server named by XVFB_PID (0 without it).
double ServerCpuSeconds() {
  const QByteArray pid = qgetenv("XVFB_PID");
  if (pid.isEmpty()) return 0;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QByteArray text = stat.readAll();
  // The fields after the command's closing parenthesis: utime is the 12th, stime the 13th.
  const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
  if (fields.size() < 13) return 0;
  return (fields[11].toDouble() + fields[12].toDouble()) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct SpinCost {
  int frames = 0;
  double programMs = 0;  // per frame
  double serverMs = 0;   // per frame
  double worstGapMs = 0;
  bool vertical = true;  // the drum that spun (screen 7 alternates them)
};

void PrintSpinCost(const char* what, const SpinCost& c) {
  std::printf(
      "  %s (%s): %d frames, program %.3f + X server %.3f = %.3f ms a frame, worst gap %.1f ms\n",
      what, c.vertical ? "vertical" : "horizontal", c.frames, c.programMs, c.serverMs,
      c.programMs + c.serverMs, c.worstGapMs);
}

// Two prepared full-screen pictures, the one below the other, moved a tenth
// of the screen each frame: what a drum frame cannot do with less.
class TwoPictureFrame final : public QWidget {
 public:
  explicit TwoPictureFrame(QSize size)
      : first_(size, QImage::Format_RGB32), second_(size, QImage::Format_RGB32) {
    first_.fill(QColor(250, 240, 200));
    second_.fill(QColor(200, 240, 250));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
  }
  void step() {
    offset_ = (offset_ + height() / 10) % height();
    update();
  }
  std::function<void()> painted;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawImage(0, -offset_, first_);
    painter.drawImage(0, height() - offset_, second_);
    if (painted) painted();
  }

 private:
  QImage first_;
  QImage second_;
  int offset_ = 0;
};

// Frames from the first one on: their count, the worst gap between two,
// and the processor time the program and the X server spent meanwhile.
class FrameMeter {
 public:
  FrameMeter() { clock_.start(); }
  void frame() {
    const qint64 now = clock_.nsecsElapsed();
    if (last_ < 0) {
      cpu_ = CpuSeconds();
      server_ = ServerCpuSeconds();
    } else {
      cost_.worstGapMs = std::max(cost_.worstGapMs, static_cast<double>(now - last_) / 1e6);
      ++cost_.frames;
    }
    last_ = now;
  }
  bool started() const { return last_ >= 0; }
  int frames() const { return cost_.frames; }
  SpinCost finish() const {
    SpinCost cost = cost_;
    const int frames = std::max(1, cost.frames);
    cost.programMs = (CpuSeconds() - cpu_) * 1000.0 / frames;
    cost.serverMs = (ServerCpuSeconds() - server_) * 1000.0 / frames;
    return cost;
  }

 private:
  QElapsedTimer clock_;
  qint64 last_ = -1;
  double cpu_ = 0;
  double server_ = 0;
  SpinCost cost_;
};

SpinCost TwoPictureSpin(QSize size, int frames) {
  TwoPictureFrame plain(size);
  plain.setGeometry(QRect(QPoint(0, 0), size));
  plain.showFullScreen();
  RunFor(500);
  FrameMeter meter;
  QEventLoop loop;
  plain.painted = [&] {
    meter.frame();
    if (meter.frames() == frames) {
      loop.quit();
      return;
    }
    QTimer::singleShot(1, &plain, [&plain] { plain.step(); });
  };
  plain.step();
  loop.exec();
  return meter.finish();
}

// Runs a function on every paint of a widget, before the paint, and another
// (if given) right after it.
class OnPaint final : public QObject {
 public:
  explicit OnPaint(std::function<void()> action, std::function<void()> after = {})
      : action_(std::move(action)), after_(std::move(after)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    action_();
    if (!after_) return false;
    // The widget paints here, inside the filter, so that its end is seen.
    watched->event(event);
    after_();
    return true;
  }

 private:
  std::function<void()> action_;
  std::function<void()> after_;
};

// Where the time between two frames went (DRUM_MARKS=N prints the N worst
// gaps of each spin): the marks taken at the start and the end of each paint.
struct Marks {
  qint64 at = 0;          // steady clock, ns
  qint64 mainCpu = 0;     // the painting thread's processor time
  qint64 mainQueued = 0;  // its time runnable but not running
  qint64 serverCpu = 0;   // the X server's, the same two
  qint64 serverQueued = 0;
  qint64 mainSysNs = 0;  // the painting thread's time in the kernel
  long mainFaults = 0;   // and its page faults
  qint64 waitNs = 0, pathReadNs = 0, aheadNs = 0, aheadCpuNs = 0;
  int pathReads = 0, aheads = 0;
  bool reading = false;
};

// The first two fields of a schedstat file: time on a processor, time waiting
// for one (ns).
std::pair<qint64, qint64> SchedStat(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {0, 0};
  const QList<QByteArray> fields = file.readAll().split(' ');
  if (fields.size() < 2) return {0, 0};
  return {fields[0].toLongLong(), fields[1].toLongLong()};
}

Marks TakeMarks() {
  Marks m;
  m.at = std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
             .count();
  std::tie(m.mainCpu, m.mainQueued) = SchedStat(QStringLiteral("/proc/thread-self/schedstat"));
  rusage usage{};
  if (::getrusage(RUSAGE_THREAD, &usage) == 0) {
    m.mainSysNs =
        qint64(usage.ru_stime.tv_sec) * 1'000'000'000 + qint64(usage.ru_stime.tv_usec) * 1000;
    m.mainFaults = usage.ru_minflt + usage.ru_majflt;
  }
  static const QByteArray server = qgetenv("XVFB_PID");
  if (!server.isEmpty())
    std::tie(m.serverCpu, m.serverQueued) =
        SchedStat(QStringLiteral("/proc/%1/schedstat").arg(QString::fromLatin1(server)));
  const DrumReadMarks& d = TheDrumReadMarks();
  m.waitNs = d.waitNs;
  m.pathReadNs = d.pathReadNs;
  m.pathReads = d.pathReads;
  m.aheadNs = d.aheadNs;
  m.aheadCpuNs = d.aheadCpuNs;
  m.aheads = d.aheads;
  m.reading = d.reading;
  return m;
}

struct FramePaint {
  Marks start;
  Marks end;
};

// Gap i runs from the start of paint i - 1 to the start of paint i: the paint
// before (with any wait for a read ahead in it), then the time to the next.
void PrintWorstGaps(const std::vector<FramePaint>& frames, int worst) {
  std::vector<size_t> order;
  for (size_t i = 1; i < frames.size(); ++i) order.push_back(i);
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return frames[a].start.at - frames[a - 1].start.at >
           frames[b].start.at - frames[b - 1].start.at;
  });
  const auto ms = [](qint64 ns) { return static_cast<double>(ns) / 1e6; };
  std::vector<double> paints;
  for (const FramePaint& f : frames) paints.push_back(ms(f.end.at - f.start.at));
  std::sort(paints.begin(), paints.end());
  if (!paints.empty())
    std::printf("   paint: median %.2f ms, worst %.2f ms over %zu frames\n",
                paints[paints.size() / 2], paints.back(), paints.size());
  for (size_t k = 0; k < order.size() && static_cast<int>(k) < worst; ++k) {
    const FramePaint& a = frames[order[k] - 1];
    const Marks& b = frames[order[k]].start;
    std::printf(
        "   gap %.1f ms at frame %zu: paint %.1f (wait %.1f, read on path %d %.1f), after it "
        "%.1f; main cpu %.1f (kernel %.1f, %ld faults) queued %.1f; X cpu %.1f queued %.1f; reads "
        "ahead done %d "
        "(%.1f wall, %.1f cpu), reading %d..%d\n",
        ms(b.at - a.start.at), order[k], ms(a.end.at - a.start.at),
        ms(a.end.waitNs - a.start.waitNs), a.end.pathReads - a.start.pathReads,
        ms(a.end.pathReadNs - a.start.pathReadNs), ms(b.at - a.end.at),
        ms(b.mainCpu - a.start.mainCpu), ms(b.mainSysNs - a.start.mainSysNs),
        b.mainFaults - a.start.mainFaults, ms(b.mainQueued - a.start.mainQueued),
        ms(b.serverCpu - a.start.serverCpu), ms(b.serverQueued - a.start.serverQueued),
        b.aheads - a.start.aheads, ms(b.aheadNs - a.start.aheadNs),
        ms(b.aheadCpuNs - a.start.aheadCpuNs), a.start.reading ? 1 : 0, b.reading ? 1 : 0);
  }
}

// The full-speed part of a spin (SpinPhase 2), a frame a paint of the drum.
template <class Screen>
SpinCost ScreenSpin(Program& p) {
  auto screen = MakeScreen<Screen>(p, 0, true);
  FrameMeter meter;
  std::optional<SpinCost> cost;
  static const int worstShown = qEnvironmentVariableIntValue("DRUM_MARKS");
  std::vector<FramePaint> marks;
  bool marking = false;
  const auto before = [&] {
    marking = !cost && screen->motion().SpinPhase() == 2;
    if (marking) meter.frame();
    if (marking && worstShown > 0) marks.push_back({TakeMarks(), {}});
  };
  const auto after = [&] {
    if (marking && worstShown > 0) marks.back().end = TakeMarks();
  };
  OnPaint painted(before, worstShown > 0 ? std::function<void()>(after) : std::function<void()>());
  screen->setStepObserver([&] {
    if (!cost && screen->motion().SpinPhase() != 2 && meter.started()) cost = meter.finish();
  });
  if (!screen->load()) return {};
  screen->showFullScreen();
  RunFor(500);
  for (DrumView* view : screen->template findChildren<DrumView*>())
    view->installEventFilter(&painted);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(screen.get(), &enter);
  while (!cost) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  cost->vertical = screen->drumView()->direction() == StripDirection::Vertical;
  if (worstShown > 0) PrintWorstGaps(marks, worstShown);
  return *cost;
}

// The first three fields of /proc/loadavg and a line end.
QString LoadAverage() {
  QFile file(QStringLiteral("/proc/loadavg"));
  if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("?\n");
  return QString::fromLatin1(file.readAll().split(' ').mid(0, 3).join(' ')) + '\n';
}

// rounds: drum and baseline in alternation, each round printed with its ratios.
int Spin(int screenNo, int rounds) {
  Program p;
  UseTwelveKinds(p);
  EnvironmentData& e = p.ctx.env;
  e.Screen5Speed = e.Screen6Speed = 0;
  e.SpinTime1 = 5;
  e.StopByClick = 0;
  e.DisplayMode = 0;
  e.Screen5ShowText = e.Screen6ShowText = 0;
  p.save();
  // Only the strips the screen opens: a 2160p strip takes a while to write.
  if (screenNo != 6 && !WriteNameStrip(p, StripDirection::Vertical)) return 1;
  if (screenNo != 5 && !WriteNameStrip(p, StripDirection::Horizontal)) return 1;
  const QSize size(e.ScreenWidth, e.ScreenHeight);
  std::printf("spin screen %d %dx%d:\n", screenNo, size.width(), size.height());
  for (int round = 1; round <= rounds; ++round) {
    SpinCost drum;
    if (screenNo == 5) drum = ScreenSpin<POMU_M5>(p);
    if (screenNo == 6) drum = ScreenSpin<POMU_M6>(p);
    if (screenNo == 7) drum = ScreenSpin<POMU_M7>(p);
    if (drum.frames == 0) return 1;
    const SpinCost plain = TwoPictureSpin(size, drum.frames);
    std::printf(" round %d, load %s", round, qPrintable(LoadAverage()));
    PrintSpinCost("drum", drum);
    PrintSpinCost("two prepared pictures", plain);
    std::printf("  ratio: processor %.2fx, worst gap %.2fx\n",
                (drum.programMs + drum.serverMs) / (plain.programMs + plain.serverMs),
                drum.worstGapMs / plain.worstGapMs);
    std::fflush(stdout);
  }
  return 0;
}

double PeakResidentMb() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').front().toDouble() / 1024;
  return 0;
}

// Display mode with every wait and speed at its shortest, a reach of each
// kind in turn, saved.
void FastDisplayMode(Program& p) {
  EnvironmentData& e = p.ctx.env;
  e.DisplayMode = -1;
  e.Screen5Speed = e.Screen6Speed = 0;
  e.Screen5ReachSpeed1 = e.Screen5ReachSpeed2 = 0;
  e.Screen6ReachSpeed1 = e.Screen6ReachSpeed2 = 0;
  e.SpinTime1 = 0;
  e.SpinTime2 = 0;
  e.HoldSeconds = 0;
  e.WinFlashSeconds = 0;
  p.reachCycle = true;
  p.save();
}

// Display mode starts a draw on the fourth idle tick of DispTM; its ticks are
// given at once here so that a thousand draws take minutes, not hours.
// afterDraw(n) runs while draw n is under way.
void RunDisplayDraws(Program& p, DrawScreen& screen, int draws,
                     const std::function<void(int)>& afterDraw = {}) {
  while (p.draws < draws + 1) {
    if (screen.cycle().idle()) QMetaObject::invokeMethod(&screen.DispTM, "timeout");
    QCoreApplication::processEvents();
    if (afterDraw) afterDraw(p.draws);
  }
  while (!screen.cycle().idle()) QCoreApplication::processEvents();
}

int Screen7Memory() {
  Program p;
  UseTwelveKinds(p);
  p.ctx.env.Screen7Direction = 0;  // the drums alternate
  FastDisplayMode(p);
  for (StripDirection drum : {StripDirection::Vertical, StripDirection::Horizontal})
    if (!WriteNameStrip(p, drum)) return 1;
  const double before = ResidentMb();
  // The peak from here on: writing the strips had a peak of its own.
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly)) clear.write("5");
  clear.close();
  auto screen = MakeScreen<POMU_M7>(p, -1, true);
  if (!screen->load()) return 1;
  screen->showFullScreen();
  constexpr int kDraws = 12;
  RunDisplayDraws(p, *screen, kDraws);
  std::printf(
      "memory7 %dx%d: %.0f MB resident after %d draws (peak %.0f MB), %.0f MB before the "
      "screen opened\n",
      p.ctx.env.ScreenWidth, p.ctx.env.ScreenHeight, ResidentMb(), kDraws, PeakResidentMb(),
      before);
  return 0;
}

int Steps(int speed) {
  Program p;
  UseTwelveKinds(p);
  p.ctx.env.Screen5Speed = static_cast<qint16>(speed);
  p.ctx.env.SpinTime1 = 6;
  p.ctx.env.StopByClick = 0;
  p.ctx.env.DisplayMode = 0;
  p.save();
  auto screen = MakeScreen<POMU_M5>(p);
  QElapsedTimer clock;
  std::vector<qint64> fullSpeed;
  screen->setStepObserver([&] {
    if (screen->motion().SpinPhase() == 2) fullSpeed.push_back(clock.nsecsElapsed());
  });
  if (!screen->load()) return 1;
  screen->showFullScreen();
  RunFor(500);
  clock.start();
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(screen.get(), &enter);
  RunFor(5000);
  if (fullSpeed.size() < 2) return 1;
  const double seconds = static_cast<double>(fullSpeed.back() - fullSpeed.front()) / 1e9;
  const double achieved = static_cast<double>(fullSpeed.size() - 1) / seconds;
  const Deviation d = Measure(fullSpeed, speed + 1);
  std::printf(
      "steps speed %d: %.0f steps/s, asked %.0f (%.2fx); gaps stray %.3f ms on "
      "average, %.3f ms at worst, over %d steps\n",
      speed, achieved, 1000.0 / (speed + 1), achieved / (1000.0 / (speed + 1)), d.meanMs, d.worstMs,
      d.ticks);
  return 0;
}

int Memory() {
  Program p;
  UseTwelveKinds(p);
  FastDisplayMode(p);
  auto screen = MakeScreen<POMU_M5>(p);
  if (!screen->load()) return 1;
  screen->showFullScreen();
  // Resident memory as each checkpoint's draw begins, so that the caches
  // filling up early can be told from a growth that goes on.
  const std::vector<int> checkpoints = {10, 100, 250, 500, 1000, 1500, 2000};
  std::vector<double> resident(checkpoints.size(), 0);
  RunDisplayDraws(p, *screen, checkpoints.back(), [&](int draw) {
    for (size_t i = 0; i < checkpoints.size(); ++i)
      if (draw == checkpoints[i] + 1 && resident[i] == 0) resident[i] = ResidentMb();
  });
  resident.back() = ResidentMb();
  const double after10 = resident[0];
  const double after1000 = resident[4];
  std::printf("memory: %.1f MB after 1000 automatic draws, %.1f MB after 10 (+%.2f MB)\n",
              after1000, after10, after1000 - after10);
  std::printf("memory after draws:");
  for (size_t i = 0; i < checkpoints.size(); ++i)
    std::printf(" %d: %.1f MB;", checkpoints[i], resident[i]);
  std::printf(" 2000 against 1000: %+.2f MB\n", resident.back() - after1000);
  return 0;
}

int Demo(int screenNo, const QString& scene) {
  Program p;
  UseTwelveKinds(p);
  p.ctx.env.SpinTime1 = 30;
  p.ctx.env.SpinTime2 = 30;
  p.ctx.env.StopByClick = 0;
  p.ctx.env.HoldSeconds = 60;
  p.ctx.env.DisplayMode = 0;
  p.ctx.env.Screen5ShowText = p.ctx.env.Screen6ShowText = 0;
  p.flash = 0;
  p.save();
  // The reach of the draw: 1 swings, 4 two faces, 5 three faces.
  const int reach = scene == "swing" ? 1 : scene == "two" ? 4 : scene == "three" ? 5 : 0;
  std::unique_ptr<DrumScreen> screen;
  if (screenNo == 5) screen = MakeScreen<POMU_M5>(p, reach);
  if (screenNo == 6) screen = MakeScreen<POMU_M6>(p, reach);
  if (screenNo == 7) screen = MakeScreen<POMU_M7>(p, reach);
  if (!screen || !screen->load()) return 1;
  screen->showFullScreen();
  RunFor(300);
  if (scene == "result") {
    p.ctx.env.SpinTime1 = 0;
    p.ctx.env.SpinTime2 = 0;
  }
  if (reach > 0 || scene == "result") {
    // Straight into the reach or the result: a short spin at the fastest speed.
    p.ctx.env.SpinTime1 = 0;
    p.ctx.env.Screen5Speed = p.ctx.env.Screen6Speed = 1;
  }
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(screen.get(), &enter);
  QApplication::exec();
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  InstallJapaneseFontSubstitutes();
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  const int number = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
  if (mode == "frame") return Frame();
  if (mode == "steps") return Steps(number);
  if (mode == "memory") return Memory();
  if (mode == "strip") return StripFrame();
  if (mode == "memory7") return Screen7Memory();
  if (mode == "spin") return Spin(number, argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 1);
  if (mode == "demo") return Demo(number, argc > 3 ? QString::fromLocal8Bit(argv[3]) : "spin");
  std::fprintf(
      stderr,
      "usage: drum_figures frame | strip | spin 5|6|7 [ROUNDS] | steps SPEED | memory | memory7 | "
      "demo 5|6|7 "
      "SCENE\n");
  return 2;
}
