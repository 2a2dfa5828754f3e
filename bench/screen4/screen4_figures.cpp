// Figures of drawing screen 4 on a real display (run under Xvfb by
// screen4_figures.sh). Each figure is set against a baseline measured in the
// same run:
//   paint     time from a spin tick to the new cell painted, against a plain
//             full-screen window painting the same cells, and against copying
//             a cell into an image with no window
//   open      time from creating the screen to its first painted frame with
//             12 kinds (and of load() alone: the names fitted to the display),
//             against a plain full-screen window
//   memory W  resident memory of a fresh process before and after opening
//             W (plain: a plain full-screen window; screen: screen 4 with 12
//             kinds, after two draws)
//   demo S    the screen with the factory drum pictures in scene S (idle,
//             spin, text), for screenshots
// Until the strip file store is merged the cells come from memory: generated
// cells (one cell held at a time, as the store reads them) for open and
// memory, cells made beforehand for paint (so that making them is not
// measured), the factory pictures stretched to the display for the
// screenshots. The draw is a stand-in that fixes a random result and saves
// the stock.
#include "../screens/figure_tools.h"

#include "core/japanese_fonts.h"
#include "core/picture_files.h"
#include "screens/pomu_m4_full_pictures.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>

#include <cstdio>
#include <memory>

using namespace figures;

namespace {

// Cells made when asked for, the last two kept: what a store that reads the
// strip a cell at a time holds.
class GeneratedCells final : public DrumCells {
 public:
  GeneratedCells(int count, QSize size) : count_(count), size_(size) {}
  StripDirection direction() const override { return StripDirection::Vertical; }
  int cellCount() const override { return count_; }
  QSize cellSize() const override { return size_; }
  QImage cell(int index) const override {
    for (const auto& [i, image] : kept_)
      if (i == index) return image;
    QImage image(size_, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(index * 29 % 360, 180, 220));
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawLine(0, size_.height() - 1, size_.width() - 1, size_.height() - 1);
    kept_[next_] = {index, image};
    next_ = 1 - next_;
    return image;
  }

 private:
  int count_;
  QSize size_;
  mutable std::array<std::pair<int, QImage>, 2> kept_{{{-1, {}}, {-1, {}}}};
  mutable int next_ = 0;
};

QSize DisplaySize() { return QGuiApplication::primaryScreen()->size(); }

// A plain window that paints one of a set of cells, the baseline of a tick.
class PlainPicture final : public QWidget {
 public:
  explicit PlainPicture(const DrumCells& cells)
      : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), cells_(cells) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void show(int index) {
    cell_ = cells_.cell(index);
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter painter(this);
    painter.drawImage(event->rect().topLeft(), cell_, event->rect());
  }

 private:
  const DrumCells& cells_;
  QImage cell_;
};

std::unique_ptr<POMU_M4> MakeScreen(Program& p, std::function<std::unique_ptr<DrumCells>()> cells,
                                    bool stepped = false) {
  p.save();
  auto screen = std::make_unique<POMU_M4>(
      p.ctx, DrawScreenServices{[&p] { return p.standInDraw(); }, nullptr, nullptr, stepped});
  screen->setStripOpener(std::move(cells));
  return screen;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Cells of the given count and size made beforehand.
std::unique_ptr<DrumCells> MadeCells(int count, QSize size) {
  QList<QImage> cells;
  GeneratedCells maker(count, size);
  for (int i = 0; i < count; ++i) cells << maker.cell(i);
  return std::make_unique<MemoryDrumCells>(StripDirection::Vertical, cells);
}

int Paint() {
  const QSize size = DisplaySize();
  const int rounds = 300;
  Program p;
  p.ctx.env.SpinTime1 = 120;
  const int count = p.ctx.env.KindCount + 2;
  std::shared_ptr<DrumCells> cells = MadeCells(count, size);

  // A cell copied into an image, nothing else.
  std::vector<double> bare;
  {
    QImage target(size, QImage::Format_RGB32);
    QPainter painter(&target);
    for (int i = 0; i < rounds; ++i) {
      const QImage cell = cells->cell(i % 2);
      QElapsedTimer t;
      t.start();
      painter.drawImage(0, 0, cell);
      bare.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
  }
  // A plain window painting another cell at once.
  std::vector<double> plain;
  {
    PlainPicture window(*cells);
    // Without a window manager a full-screen request alone leaves the
    // default size; the screen sets its own geometry, so does this.
    window.setGeometry(QRect(QPoint(0, 0), size));
    window.showFullScreen();
    RunFor(500);
    for (int i = 0; i < rounds; ++i) {
      QElapsedTimer t;
      t.start();
      window.show(i % 2);
      window.repaint();
      plain.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
  }
  // The screen: one spin tick, then the same paint at once.
  std::vector<double> screen4, tickOnly;
  {
    auto screen = MakeScreen(
        p,
        [&]() -> std::unique_ptr<DrumCells> {
          QList<QImage> copy;
          for (int i = 0; i < count; ++i) copy << cells->cell(i);
          return std::make_unique<MemoryDrumCells>(StripDirection::Vertical, copy);
        },
        true);
    if (!screen->load()) return 1;
    screen->showFullScreen();
    RunFor(500);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(screen.get(), &enter);
    QCoreApplication::processEvents();
    for (int i = 0; i < rounds; ++i) {
      QElapsedTimer t;
      t.start();
      QMetaObject::invokeMethod(&screen->TMR_SLT1, "timeout");
      tickOnly.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
      screen->PIC1->repaint();
      screen4.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    if (screen->cycle().phase() != CyclePhase::Spin) std::printf("warning: the spin ended early\n");
  }
  std::printf(
      "%dx%d, %d rounds (median): cell copied into an image %.3f ms; plain window painting a "
      "cell %.3f ms; screen 4 spin tick to painted cell %.3f ms (the tick alone %.3f ms); ratio "
      "to plain window %.2f\n",
      size.width(), size.height(), rounds, Median(bare), Median(plain), Median(screen4),
      Median(tickOnly), Median(plain) > 0 ? Median(screen4) / Median(plain) : 0);
  return 0;
}

// Milliseconds from creating the window to the end of its first paint.
double FirstFrameMs(const std::function<std::unique_ptr<QWidget>()>& make) {
  QElapsedTimer since;
  since.start();
  auto window = make();
  if (!window) return -1;
  window->showFullScreen();
  // A paint is done once the window has handled its update request.
  QCoreApplication::processEvents();
  while (!window->isVisible() || window->visibleRegion().isEmpty())
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  window->repaint();
  const double ms = static_cast<double>(since.nsecsElapsed()) / 1e6;
  RunFor(200);
  return ms;
}

int Open() {
  const QSize size = DisplaySize();
  const int runs = 5;
  std::vector<double> plain, screen, loads;
  for (int run = 0; run < runs; ++run) {
    plain.push_back(FirstFrameMs([&] {
      auto w = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
      w->setAutoFillBackground(true);
      w->setGeometry(QRect(QPoint(0, 0), size));
      return w;
    }));
  }
  for (int run = 0; run < runs; ++run) {
    Program p;
    p.ctx.env.KindCount = 12;
    for (int i = 0; i < 12; ++i)
      p.ctx.env.KindName[i] = QStringLiteral("特賞ハワイ旅行%1").arg(i % 10);
    screen.push_back(FirstFrameMs([&]() -> std::unique_ptr<QWidget> {
      auto s = MakeScreen(p, [&] { return std::make_unique<GeneratedCells>(14, size); });
      QElapsedTimer t;
      t.start();
      if (!s->load()) return nullptr;
      loads.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
      return s;
    }));
  }
  std::printf(
      "%dx%d, 12 kinds: first frame median %.1f ms (first run %.1f; load() alone %.1f) against a "
      "plain window's %.1f ms (first %.1f), ratio %.2f\n",
      size.width(), size.height(), Median(screen), screen[0], Median(loads), Median(plain),
      plain[0], Median(plain) > 0 ? Median(screen) / Median(plain) : 0);
  return 0;
}

int Memory(const QString& what) {
  const QSize size = DisplaySize();
  const double before = ResidentMb();
  Program p;  // outlives the screen
  std::unique_ptr<QWidget> window;
  if (what == "screen") {
    p.ctx.env.KindCount = 12;
    p.ctx.env.SpinTime1 = 1;
    p.ctx.env.HoldSeconds = 0;
    p.ctx.env.WinFlashSeconds = 1;
    p.flash = -1;
    p.reachCycle = true;
    auto screen = MakeScreen(p, [&] { return std::make_unique<GeneratedCells>(14, size); });
    if (!screen->load()) return 1;
    screen->showFullScreen();
    RunFor(500);
    for (int draw = 0; draw < 2; ++draw) {
      QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(screen.get(), &enter);
      while (!screen->cycle().idle())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    window = std::move(screen);
  } else {
    window = std::make_unique<QWidget>(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window->setAutoFillBackground(true);
    window->setGeometry(QRect(QPoint(0, 0), size));
    window->showFullScreen();
    RunFor(500);
  }
  RunFor(300);
  std::printf(
      "%dx%d, %s: resident %.1f MB before, %.1f MB open, added %.1f MB (one cell %.1f MB)\n",
      size.width(), size.height(), qPrintable(what), before, ResidentMb(), ResidentMb() - before,
      size.width() * size.height() * 4 / (1024.0 * 1024.0));
  return 0;
}

// The factory drum pictures stretched to the display, with the separator line
// a strip's cells end in.
std::unique_ptr<DrumCells> FactoryCells(int kinds) {
  const QSize size = DisplaySize();
  QList<QImage> cells;
  for (int i = 0; i < kinds + 2; ++i) {
    QImage cell = LoadPicture(QCoreApplication::applicationDirPath() +
                                  QStringLiteral("/../bin/w%1.gif").arg(i % kinds % 7 + 1),
                              size);
    if (cell.isNull()) return nullptr;
    cell = cell.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&cell);
    painter.setPen(Qt::black);
    painter.drawLine(0, size.height() - 1, size.width() - 1, size.height() - 1);
    cells << cell;
  }
  return std::make_unique<MemoryDrumCells>(StripDirection::Vertical, cells);
}

int Demo(const QString& scene) {
  Program p;
  p.ctx.env.SpinTime1 = scene == "spin" ? 120 : 1;
  p.ctx.env.HoldSeconds = 0;
  p.ctx.env.Screen4ShowText = -1;
  const int kinds = p.ctx.env.KindCount;
  auto screen = MakeScreen(p, [kinds] { return FactoryCells(kinds); });
  if (!screen->load()) return 1;
  screen->showFullScreen();
  if (scene != "idle") {
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(screen.get(), &enter);
  }
  QObject::connect(screen.get(), &DrawScreen::closed, qApp, &QCoreApplication::quit);
  return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  InstallJapaneseFontSubstitutes();
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("paint");
  if (mode == "open") return Open();
  if (mode == "memory") return Memory(argc > 2 ? QString::fromLocal8Bit(argv[2]) : "screen");
  if (mode == "demo") return Demo(argc > 2 ? QString::fromLocal8Bit(argv[2]) : "idle");
  return Paint();
}
