// The drum strips as files: the cell geometry read back by Qt's own bitmap
// reader and by the cell reader, the checks at open, strips larger than Qt's
// image limit, a writer killed midway, the cell a moving drum reads ahead (and
// shows while only part of it is converted), and the kinds a drum shows as
// its strip passes either end.
#include "core/drum_strip.h"
#include "engine/durable_file.h"
#include "screens/drum_view.h"
#include "support/test_program.h"

#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <sys/resource.h>

namespace {

const QColor kBackground(200, 200, 200);
const QColor kTopRight(255, 255, 255);
const QColor kBottomLeft(0, 160, 0);
const QColor kBottomRight(255, 128, 0);

QColor KindColour(int kind) { return QColor(20 * kind, 0, 255 - 20 * kind); }

// A 2 x 2 picture: the kind's colour at the top left, three fixed colours in
// the other quarters, so that a cell painted upside down, mirrored or from
// the wrong kind shows.
QImage Quarters(int kind) {
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.setPixelColor(0, 0, KindColour(kind));
  picture.setPixelColor(1, 0, kTopRight);
  picture.setPixelColor(0, 1, kBottomLeft);
  picture.setPixelColor(1, 1, kBottomRight);
  return picture;
}

QString Where(int cell, int x, int y) {
  return QStringLiteral("cell %1 at %2,%3").arg(cell).arg(x).arg(y);
}

// Checks the pixels of one cell image against the strip's geometry.
bool CellIsRight(const QImage& cell, int index, int kind, StripDirection direction, QString* why) {
  const int w = cell.width();
  const int h = cell.height();
  const auto expect = [&](int x, int y, const QColor& colour) {
    if (cell.pixelColor(x, y) == colour) return true;
    *why = Where(index, x, y) + QStringLiteral(" is ") + cell.pixelColor(x, y).name() +
           QStringLiteral(", not ") + colour.name();
    return false;
  };
  const bool vertical = direction == StripDirection::Vertical;
  // The first pixel of the separator's line and the unpainted edge.
  for (int y = 0; y < (vertical ? h : 1); ++y)
    if (!expect(0, y, kBackground)) return false;
  for (int x = 0; x < (vertical ? 1 : w); ++x)
    if (!expect(x, 0, kBackground)) return false;
  for (int i = 1; i < (vertical ? w : h); ++i)
    if (!expect(vertical ? i : 0, vertical ? 0 : i, kDrumSeparatorColour)) return false;
  // The picture starts at 1,1; its last row and column lie beyond the cell.
  return expect(1, 1, KindColour(kind)) && expect(w - 1, 1, kTopRight) &&
         expect(1, h - 1, kBottomLeft) && expect(w - 1, h - 1, kBottomRight) &&
         expect(w / 4, h / 4, KindColour(kind)) && expect(w * 3 / 4, h * 3 / 4, kBottomRight);
}

bool WriteStrip(const QString& folder, const DrumStripPlan& plan,
                const std::function<QImage(int)>& picture, DrumStripPaint* paint = nullptr) {
  DrumStripWriter writer(QDir(folder).filePath(DrumStripFileName(plan.direction)), plan.direction,
                         plan.cellSize, plan.kinds + 2);
  if (!writer.begin()) return false;
  // Pictures of the screen's proportions fill their cells (others stand
  // centred, which the cells' checks do not expect).
  const auto filling = [&](int kind) {
    const QImage p = picture(kind);
    return p.isNull() ? p : p.scaled(plan.cellSize);
  };
  const DrumStripPaint painted = PaintDrumStrip(writer, plan, filling);
  if (paint) *paint = painted;
  return painted.written && writer.commit();
}

void PrepareContext(TestProgram& program, QSize cellSize, int kinds) {
  program.ctx.env.StartScreenWidth = program.ctx.env.ScreenWidth = cellSize.width();
  program.ctx.env.StartScreenHeight = program.ctx.env.ScreenHeight = cellSize.height();
  program.ctx.env.KindCount = static_cast<qint16>(kinds);
}

long PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace

class DrumStripTest : public QObject {
  Q_OBJECT

 private slots:
  void cellsAreLaidOutAsScreensExpect_data();
  void cellsAreLaidOutAsScreensExpect();
  void aFailedPictureLeavesTheRestBlank();
  void openRefusesAStripThatDoesNotFit_data();
  void openRefusesAStripThatDoesNotFit();
  void cellsOfAStripBeyondQtsImageLimitAreRead_data();
  void cellsOfAStripBeyondQtsImageLimitAreRead();
  void aKilledWriteLeavesTheOldStripWhole();
  void theNextCellIsReadAhead_data();
  void theNextCellIsReadAhead();
  void aCellReadAheadIsShownWithoutReadingTheFile();
  void lettingGoWaitsForTheReadAhead();
  void cellMemoryIsUsedAgainOnlyOnceLetGo();
  void theKindsInViewFollowTheStripRoundItsEnds_data();
  void theKindsInViewFollowTheStripRoundItsEnds();
  void aCellIsShownBandByBandAsItIsConverted_data();
  void aCellIsShownBandByBandAsItIsConverted();
  void aDrumPaintsCellsPartlyConvertedExactly_data();
  void aDrumPaintsCellsPartlyConvertedExactly();
};

void DrumStripTest::cellsAreLaidOutAsScreensExpect_data() {
  QTest::addColumn<int>("kinds");
  QTest::addColumn<QSize>("screen");
  QTest::addColumn<int>("direction");
  // The geometry is the same at every size; the screens are scaled down by
  // four to keep the files small, and one full 1024 x 768 strip is built.
  // 257 pixels a row need a byte of padding in the file.
  for (int kinds : {3, 6, 12})
    for (QSize screen : {QSize(256, 192), QSize(257, 193), QSize(480, 270), QSize(1024, 768)})
      for (StripDirection direction : {StripDirection::Vertical, StripDirection::Horizontal}) {
        if (screen.width() == 1024 && kinds != 6) continue;
        QTest::addRow("%d kinds, %dx%d, %s", kinds, screen.width(), screen.height(),
                      direction == StripDirection::Vertical ? "vertical" : "horizontal")
            << kinds << screen << static_cast<int>(direction);
      }
}

void DrumStripTest::cellsAreLaidOutAsScreensExpect() {
  QFETCH(int, kinds);
  QFETCH(QSize, screen);
  QFETCH(int, direction);
  const auto dir = static_cast<StripDirection>(direction);
  TestProgram program;
  PrepareContext(program, screen, kinds);
  QVERIFY(WriteStrip(program.folder.path(), {dir, screen, kinds, kBackground}, Quarters));

  // Qt's own reader: the file is a bitmap any program reads, of the full size.
  const QString path = program.path(DrumStripFileName(dir));
  const QImage whole(path);
  QVERIFY(!whole.isNull());
  QCOMPARE(whole.size(), DrumStripSize(dir, screen, kinds + 2));

  QString problem;
  const auto cells = OpenDrumStrip(program.ctx, dir, &problem);
  QVERIFY2(cells, qPrintable(problem));
  QCOMPARE(cells->cellCount(), kinds + 2);
  QCOMPARE(cells->cellSize(), screen);
  for (int i = 0; i < kinds + 2; ++i) {
    const int kind = i < kinds ? i : i - kinds;
    const QPoint origin = dir == StripDirection::Vertical ? QPoint(0, i * screen.height())
                                                          : QPoint(i * screen.width(), 0);
    const QImage fromQt = whole.copy(QRect(origin, screen)).convertToFormat(QImage::Format_RGB32);
    QString why;
    QVERIFY2(CellIsRight(fromQt, i, kind, dir, &why), qPrintable(why));
    QCOMPARE(cells->cell(i), fromQt);
  }
  QVERIFY(cells->cell(kinds + 2).isNull());
}

void DrumStripTest::aFailedPictureLeavesTheRestBlank() {
  TestProgram program;
  const QSize screen(64, 48);
  PrepareContext(program, screen, 6);
  DrumStripPaint paint;
  QVERIFY(WriteStrip(
      program.folder.path(), {StripDirection::Vertical, screen, 6, kBackground},
      [](int kind) { return kind == 3 ? QImage() : Quarters(kind); }, &paint));
  QCOMPARE(paint.failedCell, 3);
  const auto cells = OpenDrumStrip(program.ctx, StripDirection::Vertical, nullptr);
  QVERIFY(cells);
  QCOMPARE(cells->cell(2).pixelColor(1, 1), KindColour(2));
  // Cells 3 on, the repeats of kinds 0 and 1 included, are background and separator only.
  const QImage blank = MakeDrumStripCell({}, screen, StripDirection::Vertical, kBackground);
  for (int i = 3; i < 8; ++i) QCOMPARE(cells->cell(i), blank);
}

void DrumStripTest::openRefusesAStripThatDoesNotFit_data() {
  QTest::addColumn<QSize>("screen");
  QTest::addColumn<int>("kinds");
  QTest::addColumn<QByteArray>("replacement");
  QTest::newRow("as built") << QSize(64, 48) << 6 << QByteArray();
  QTest::newRow("other screen") << QSize(80, 48) << 6 << QByteArray();
  QTest::newRow("fewer kinds") << QSize(64, 48) << 5 << QByteArray();
  QTest::newRow("more kinds") << QSize(64, 48) << 7 << QByteArray();
  QTest::newRow("not a bitmap") << QSize(64, 48) << 6 << QByteArray("GIF89a....");
  QTest::newRow("cut short") << QSize(64, 48) << 6 << QByteArray("cut");
  QTest::newRow("missing") << QSize(64, 48) << 6 << QByteArray("-");
}

void DrumStripTest::openRefusesAStripThatDoesNotFit() {
  QFETCH(QSize, screen);
  QFETCH(int, kinds);
  QFETCH(QByteArray, replacement);
  TestProgram program;
  const QSize built(64, 48);
  for (StripDirection dir : {StripDirection::Vertical, StripDirection::Horizontal})
    QVERIFY(WriteStrip(program.folder.path(), {dir, built, 6, kBackground}, Quarters));
  const QString name = DrumStripFileName(StripDirection::Vertical);
  if (replacement == "-") {
    QVERIFY(QFile::remove(program.path(name)));
  } else if (replacement == "cut") {
    QFile file(program.path(name));
    QVERIFY(file.resize(file.size() - 1));
  } else if (!replacement.isEmpty()) {
    program.writeFile(name, replacement);
  }
  PrepareContext(program, screen, kinds);
  const bool fits = screen == built && kinds == 6 && replacement.isEmpty();
  QString problem;
  const auto cells = OpenDrumStrip(program.ctx, StripDirection::Vertical, &problem);
  QCOMPARE(bool(cells), fits);
  QCOMPARE(problem.isEmpty(), fits);
  if (!fits) QVERIFY2(problem.contains(name), qPrintable(problem));
}

void DrumStripTest::cellsOfAStripBeyondQtsImageLimitAreRead_data() {
  QTest::addColumn<int>("direction");
  QTest::newRow("vertical") << static_cast<int>(StripDirection::Vertical);
  QTest::newRow("horizontal") << static_cast<int>(StripDirection::Horizontal);
}

void DrumStripTest::cellsOfAStripBeyondQtsImageLimitAreRead() {
  if (!qEnvironmentVariableIsSet("POMU_LONG_TESTS"))
    QSKIP("writes two 348 MB files: set POMU_LONG_TESTS=1");
  QFETCH(int, direction);
  const auto dir = static_cast<StripDirection>(direction);
  TestProgram program;
  const QSize screen(3840, 2160);
  constexpr int kKinds = 12;
  PrepareContext(program, screen, kKinds);
  // Twelve kinds at 2160p: 3840 x 30240 pixels, 464 MB as one Qt image,
  // above Qt's 128 MB allocation limit. Only three cells are written; the
  // rest of the file stays a hole on most file systems.
  const QString path = program.path(DrumStripFileName(dir));
  {
    DrumStripWriter writer(path, dir, screen, kKinds + 2);
    QVERIFY(writer.begin());
    for (int i : {0, 7, 13})
      QVERIFY(writer.writeCell(i, MakeDrumStripCell(Quarters(i == 13 ? 1 : i).scaled(screen),
                                                    screen, dir, kBackground)));
    QVERIFY2(writer.commit(), qPrintable(writer.failure()));
  }
  QVERIFY(QImageReader(path).size().height() * qint64(QImageReader(path).size().width()) * 4 >
          qint64(128) << 20);
  QString problem;
  const auto cells = OpenDrumStrip(program.ctx, dir, &problem);
  QVERIFY2(cells, qPrintable(problem));
  for (auto [index, kind] : {std::pair{13, 1}, std::pair{7, 7}, std::pair{0, 0}}) {
    QString why;
    QVERIFY2(CellIsRight(cells->cell(index), index, kind, dir, &why), qPrintable(why));
  }
  QCOMPARE(cells->cell(3).pixelColor(100, 100), QColor(Qt::black));
  // Reading a cell at a time: never the whole strip in memory, nor near it.
  QVERIFY2(PeakResidentMegabytes() < 400, qPrintable(QString::number(PeakResidentMegabytes())));
}

void DrumStripTest::aKilledWriteLeavesTheOldStripWhole() {
  TestProgram program;
  const QSize screen(1024, 768);
  PrepareContext(program, screen, 3);
  const QString child = QStringLiteral(POMU_TEST_CHILD_DIR "/strip_write_child");
  constexpr int kKills = 12;
  for (int kill = 0; kill < kKills; ++kill) {
    QProcess process;
    process.start(child, {program.folder.path(), QString::number(screen.width()),
                          QString::number(screen.height())});
    // The first strip is complete; the kill lands somewhere in the writes after it.
    QVERIFY(process.waitForReadyRead(30000));
    QTest::qWait(QRandomGenerator::global()->bounded(5, 400));
    process.kill();
    QVERIFY(process.waitForFinished(10000));

    QString problem;
    const auto cells = OpenDrumStrip(program.ctx, StripDirection::Vertical, &problem);
    QVERIFY2(cells, qPrintable(problem));
    const QColor first = cells->cell(0).pixelColor(10, 10);
    QVERIFY(first == QColor(255, 0, 0) || first == QColor(0, 255, 0));
    for (int i = 0; i < 5; ++i) {
      const QImage cell = cells->cell(i);
      QCOMPARE(cell.pixelColor(10, 10), first);
      QCOMPARE(cell.pixelColor(1000, 760), first);
    }
  }
  // The next write clears what the killed ones left behind.
  QVERIFY(WriteStrip(program.folder.path(), {StripDirection::Vertical, screen, 3, kBackground},
                     Quarters));
  const QStringList left =
      QDir(program.folder.path())
          .entryList({QStringLiteral(".drmwork.bmp.pomu-save-*")}, QDir::Files | QDir::Hidden);
  QVERIFY2(left.isEmpty(), qPrintable(left.join(u',')));
}

namespace {

// A drum on a 6-kind strip file of 64 x 48 cells, shown, at rest on kind 0.
struct ShownDrum {
  explicit ShownDrum(StripDirection direction, DrumBandHook afterBand = {})
      : view(direction, nullptr) {
    PrepareContext(program, kCell, 6);
    if (!WriteStrip(program.folder.path(), {direction, kCell, 6, kBackground}, Quarters)) return;
    auto opened = OpenDrumStrip(program.ctx, direction, nullptr, std::move(afterBand));
    cells = opened.get();
    view.setCells(std::move(opened));
    view.resize(kCell);
    view.show();
  }
  int along() const { return view.direction() == StripDirection::Vertical ? 48 : 64; }
  // Moves the strip and lets it paint.
  void moveTo(qint32 offset) {
    view.setStripOffset(offset);
    view.repaint();
  }

  static constexpr QSize kCell{64, 48};
  TestProgram program;
  DrumView view;
  const DrumCells* cells = nullptr;
};

}  // namespace

void DrumStripTest::theNextCellIsReadAhead_data() {
  QTest::addColumn<int>("direction");
  QTest::addColumn<int>("from");  // in tenths of a cell travelled
  QTest::addColumn<int>("to");
  QTest::addColumn<int>("next");
  for (StripDirection d : {StripDirection::Vertical, StripDirection::Horizontal}) {
    const char* name = d == StripDirection::Vertical ? "vertical" : "horizontal";
    const int dir = static_cast<int>(d);
    // Cells 0 and 1 in view, the strip moving on: cell 2 comes next.
    QTest::addRow("%s, on between two cells", name) << dir << 0 << 1 << 2;
    // Standing exactly on cell 2: the next step shows cell 3.
    QTest::addRow("%s, on onto a cell", name) << dir << 0 << 20 << 3;
    // Moving back from cell 1 towards 0: the last kind comes round next.
    QTest::addRow("%s, back", name) << dir << 10 << 9 << 5;
    // Past the end of the strip, wrapped to its start: on, not back.
    QTest::addRow("%s, wrapping round", name) << dir << 59 << 1 << 2;
  }
}

void DrumStripTest::theNextCellIsReadAhead() {
  QFETCH(int, direction);
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(int, next);
  ShownDrum drum(static_cast<StripDirection>(direction));
  QVERIFY(drum.cells);
  drum.moveTo(-from * drum.along() / 10);
  QTRY_VERIFY(!drum.cells->prefetching());
  QVERIFY(!drum.cells->ready(next));
  drum.moveTo(-to * drum.along() / 10);
  QTRY_VERIFY(drum.cells->ready(next));
}

void DrumStripTest::aCellReadAheadIsShownWithoutReadingTheFile() {
  ShownDrum drum(StripDirection::Vertical);
  QVERIFY(drum.cells);
  // A tenth of a cell on: cells 0 and 1 in view, cell 2 read ahead.
  drum.moveTo(-5);
  QTRY_VERIFY(drum.cells->ready(2));
  // From here on the file is empty: what is shown must come from memory.
  QVERIFY(QFile(drum.program.path(DrumStripFileName(StripDirection::Vertical))).resize(0));
  QVERIFY(drum.cells->cell(4).isNull());
  // A cell and a tenth on: cell 2 starts 43 pixels down, one pixel left.
  drum.moveTo(-53);
  const QImage shown = drum.view.grab().toImage();
  QCOMPARE(shown.pixelColor(10, 45), KindColour(2));
  QCOMPARE(shown.pixelColor(50, 45), kTopRight);
}

void DrumStripTest::lettingGoWaitsForTheReadAhead() {
  // Cells of 1024 x 768 take long enough to read that the store is asked
  // while the worker still reads.
  TestProgram program;
  const QSize screen(1024, 768);
  PrepareContext(program, screen, 3);
  QVERIFY(WriteStrip(program.folder.path(), {StripDirection::Horizontal, screen, 3, kBackground},
                     Quarters));
  auto cells = OpenDrumStrip(program.ctx, StripDirection::Horizontal, nullptr);
  QVERIFY(cells);
  cells->prefetch(2);
  QVERIFY(cells->prefetching() || cells->ready(2));
  cells->releaseCache();
  QVERIFY(!cells->prefetching());
  QVERIFY(!cells->ready(2));
  // Asked for while it is still being read, the cell comes from that read.
  cells->prefetch(1);
  QString why;
  QVERIFY2(CellIsRight(cells->cell(1), 1, 1, StripDirection::Horizontal, &why), qPrintable(why));
  QVERIFY(!cells->prefetching());
  // Closed in the middle of a read ahead: the store waits for it.
  cells->prefetch(0);
  cells.reset();
}

// Cells of 1024 x 768 (3 MB) are read into blocks made ahead and used again
// from cell to cell, shared by the two strips open at once as on screen 7:
// a picture still held anywhere keeps its pixels while other cells are read,
// while either drum is put away and the other warmed, beyond the blocks
// kept, and after both stores have closed.
void DrumStripTest::cellMemoryIsUsedAgainOnlyOnceLetGo() {
  TestProgram program;
  const QSize screen(1024, 768);
  PrepareContext(program, screen, 3);
  std::unique_ptr<DrumCells> stores[2];
  for (StripDirection d : {StripDirection::Vertical, StripDirection::Horizontal}) {
    QVERIFY(WriteStrip(program.folder.path(), {d, screen, 3, kBackground}, Quarters));
    stores[static_cast<int>(d)] = OpenDrumStrip(program.ctx, d, nullptr);
    QVERIFY(stores[static_cast<int>(d)]);
  }
  QString why;
  // Cells 1 and 3 of each read are kept, with the store they came from, and
  // all kept are checked again after each step; the others are let go, so
  // their blocks serve the cells after them.
  QList<std::tuple<QImage, int, StripDirection>> read;
  const auto readAll = [&](DrumCells& cells) {
    for (int i = 0; i < 5; ++i) {
      cells.prefetch(i);
      const QImage image = cells.cell(i);
      if (!CellIsRight(image, i, i % 3, cells.direction(), &why)) return false;
      if (i % 2 == 1) read.append({image, i, cells.direction()});
    }
    for (const auto& [image, index, direction] : read)
      if (!CellIsRight(image, index, index % 3, direction, &why)) return false;
    return true;
  };
  for (int round = 0; round < 4; ++round) {
    DrumCells& shown = *stores[round % 2];
    stores[1 - round % 2]->releaseCache();
    // Warmed while the first cell is named: the read is not held up.
    shown.warmUp();
    QVERIFY2(readAll(shown), qPrintable(QStringLiteral("round %1: %2").arg(round).arg(why)));
  }
  // Closed with a cell still being read ahead: every picture stays whole.
  stores[0]->prefetch(1);
  stores[1]->prefetch(2);
  stores[0].reset();
  stores[1].reset();
  for (const auto& [image, index, direction] : read)
    QVERIFY2(CellIsRight(image, index, index % 3, direction, &why), qPrintable(why));
}

void DrumStripTest::theKindsInViewFollowTheStripRoundItsEnds_data() {
  QTest::addColumn<int>("direction");
  QTest::addColumn<QList<int>>("path");  // where the strip stands, in tenths of a cell travelled
  for (StripDirection d : {StripDirection::Vertical, StripDirection::Horizontal}) {
    const char* name = d == StripDirection::Vertical ? "vertical" : "horizontal";
    const int dir = static_cast<int>(d);
    // 6 kinds: past 60 tenths the strip has wrapped to its start.
    QTest::addRow("%s, on past the end, then back past it", name)
        << dir << QList<int>{45, 52, 57, 59, 0, 3, 11, 4, 0, 58, 55, 49};
    QTest::addRow("%s, back past the start, then on past it", name)
        << dir << QList<int>{15, 8, 2, 0, 56, 51, 57, 0, 6, 12};
    QTest::addRow("%s, standing on each end", name) << dir << QList<int>{50, 0, 10, 0, 50};
  }
}

// The drum keeps the cells it has converted (every kind's, at this size) and
// shows the strip's last two cells from its first two: wherever the strip
// stands, coming from either side, each cell in view shows its own kind.
void DrumStripTest::theKindsInViewFollowTheStripRoundItsEnds() {
  QFETCH(int, direction);
  QFETCH(QList<int>, path);
  ShownDrum drum(static_cast<StripDirection>(direction));
  QVERIFY(drum.cells);
  const bool vertical = drum.view.direction() == StripDirection::Vertical;
  const int along = drum.along();
  for (int tenths : path) {
    const int travelled = tenths * along / 10;
    drum.moveTo(-travelled);
    const QImage shown = drum.view.grab().toImage();
    // Each cell in view, at a point inside its picture's top-left quarter
    // (the kind's own colour) where that point is in view.
    for (int cell = travelled / along; cell * along - travelled < along; ++cell) {
      const int start = cell * along - travelled;
      const int at = start + 5;
      if (at < 0 || at >= along) continue;
      const QPoint point = vertical ? QPoint(10, at) : QPoint(at, 10);
      QVERIFY2(shown.pixelColor(point) == KindColour(cell % 6),
               qPrintable(QStringLiteral("at %1 tenths, cell %2: %3")
                              .arg(tenths)
                              .arg(cell)
                              .arg(shown.pixelColor(point).name())));
    }
  }
}

namespace {

// Holds the read-ahead worker once it has converted `held` bands of a cell,
// until released (or, so that a store waiting for a band never converted
// fails a test instead of hanging it, for ten seconds). extent: the cell's
// rows (vertical strip) or columns (horizontal strip).
class BandGate {
 public:
  BandGate(int held, int extent) : held_(held), extent_(extent) {}
  DrumBandHook hook() {
    return [this](int /*index*/, int lo, int hi) { converted(lo, hi); };
  }
  // Waits until the worker is held (or has finished the cell); the rows or
  // columns done then.
  std::pair<int, int> waitHeld() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(10),
                      [this] { return bands_ > 0 && (holding_ || whole_); });
    return done_;
  }
  // Lets the read under way go on to the end, or until `bands` are done.
  void release(int bands = 1 << 30) {
    std::lock_guard lock(mutex_);
    allowed_ = bands;
    changed_.notify_all();
  }
  // Holds no read any more: the test is over, or failed midway.
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  int bands() {
    std::lock_guard lock(mutex_);
    return bands_;
  }
  std::pair<int, int> done() {
    std::lock_guard lock(mutex_);
    return done_;
  }

 private:
  void converted(int lo, int hi) {
    std::unique_lock lock(mutex_);
    if (whole_) {  // a new read
      bands_ = 0;
      allowed_ = held_;
    }
    ++bands_;
    done_ = {lo, hi};
    whole_ = lo == 0 && hi == extent_;
    holding_ = !whole_ && !open_ && bands_ >= allowed_;
    changed_.notify_all();
    changed_.wait_for(lock, std::chrono::seconds(10),
                      [this] { return bands_ < allowed_ || whole_ || open_; });
    holding_ = false;
  }

  const int held_;
  const int extent_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int allowed_ = 0;
  int bands_ = 0;
  bool whole_ = true;
  bool holding_ = false;
  bool open_ = false;
  std::pair<int, int> done_;
};

QRect Part(StripDirection direction, QSize cell, int from, int to) {
  return direction == StripDirection::Vertical ? QRect(0, from, cell.width(), to - from)
                                               : QRect(from, 0, to - from, cell.height());
}

}  // namespace

void DrumStripTest::aCellIsShownBandByBandAsItIsConverted_data() {
  QTest::addColumn<int>("direction");
  QTest::addColumn<QSize>("cell");
  QTest::addColumn<int>("index");
  QTest::addColumn<bool>("endFirst");
  QTest::addColumn<int>("held");       // bands converted when the paint first asks
  QTest::addColumn<bool>("otherEnd");  // then asks for the far end instead of the next row
  // A vertical cell's bands are a sixteenth of its rows. A horizontal cell
  // is converted whole, a read per row (aDrumPaintsCellsPartlyConvertedExactly
  // paints such cells as they come).
  const int dir = static_cast<int>(StripDirection::Vertical);
  // 257 x 193: bands that do not divide the cell, a last band shorter than
  // the others, rows padded in the file.
  QTest::newRow("odd size, from the start, one band")
      << dir << QSize(257, 193) << 1 << false << 1 << false;
  QTest::newRow("odd size, from the end, one band")
      << dir << QSize(257, 193) << 1 << true << 1 << false;
  // The strip's last cell (the first rows of a bottom-up file).
  QTest::newRow("last cell, from the end") << dir << QSize(257, 193) << 4 << true << 2 << false;
  QTest::newRow("first cell, all but the last band")
      << dir << QSize(64, 48) << 0 << false << 15 << false;
  // The strip turned while the cell was read from the other side: the far
  // end waits for the whole cell.
  QTest::newRow("turned, from the start") << dir << QSize(257, 193) << 2 << false << 1 << true;
  QTest::newRow("turned, from the end") << dir << QSize(64, 48) << 2 << true << 3 << true;
}

// The store converts a cell read ahead band by band from the side named, and
// gives a paint the part it asks for as soon as that part is done: exactly
// the file's pixels there, never waiting for the rest; a part not yet done
// waits for its band.
void DrumStripTest::aCellIsShownBandByBandAsItIsConverted() {
  QFETCH(int, direction);
  QFETCH(QSize, cell);
  QFETCH(int, index);
  QFETCH(bool, endFirst);
  QFETCH(int, held);
  QFETCH(bool, otherEnd);
  const auto dir = static_cast<StripDirection>(direction);
  const bool vertical = dir == StripDirection::Vertical;
  const int extent = vertical ? cell.height() : cell.width();
  TestProgram program;
  PrepareContext(program, cell, 3);
  QVERIFY(WriteStrip(program.folder.path(), {dir, cell, 3, kBackground}, Quarters));
  const QPoint origin =
      vertical ? QPoint(0, index * cell.height()) : QPoint(index * cell.width(), 0);
  const QImage expected = QImage(program.path(DrumStripFileName(dir)))
                              .copy(QRect(origin, cell))
                              .convertToFormat(QImage::Format_RGB32);
  QVERIFY(!expected.isNull());

  BandGate gate(held, extent);
  QString problem;
  auto cells = OpenDrumStrip(program.ctx, dir, &problem, gate.hook());
  QVERIFY2(cells, qPrintable(problem));
  const auto letGo = qScopeGuard([&gate] { gate.open(); });
  cells->prefetch(index, endFirst);
  const auto [lo, hi] = gate.waitHeld();
  QCOMPARE(gate.bands(), held);
  // From the side named, and not the whole cell.
  QVERIFY2(endFirst ? hi == extent && lo > 0 : lo == 0 && hi < extent,
           qPrintable(QStringLiteral("%1 .. %2 of %3").arg(lo).arg(hi).arg(extent)));
  QVERIFY(cells->prefetching());
  QVERIFY(!cells->ready(index));

  // What is done, to its first and last row or column, is shown at once.
  bool whole = true;
  QImage image = cells->cellPart(index, Part(dir, cell, lo, hi), &whole);
  QVERIFY(!whole);
  QCOMPARE(gate.bands(), held);
  QCOMPARE(image.copy(Part(dir, cell, lo, hi)), expected.copy(Part(dir, cell, lo, hi)));

  // One row or column past it (or the far end) waits for its band (or for
  // every band), released a while later from another thread.
  const int asked = otherEnd ? (endFirst ? 0 : extent - 1) : (endFirst ? lo - 1 : hi);
  std::atomic<bool> released = false;
  std::thread releaser([&gate, &released, held, otherEnd] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    released = true;
    gate.release(otherEnd ? 1 << 30 : held + 1);
  });
  image = cells->cellPart(index, Part(dir, cell, asked, asked + 1), &whole);
  const bool shownAfterRelease = released;
  releaser.join();
  QVERIFY2(shownAfterRelease, qPrintable(QStringLiteral("row or column %1 shown before its band "
                                                        "was converted")
                                             .arg(asked)));
  QCOMPARE(image.copy(Part(dir, cell, asked, asked + 1)),
           expected.copy(Part(dir, cell, asked, asked + 1)));
  if (otherEnd) QVERIFY(whole);

  gate.release();
  QCOMPARE(cells->cell(index), expected);
  QVERIFY(cells->ready(index));
  QVERIFY(!cells->prefetching());
}

void DrumStripTest::aDrumPaintsCellsPartlyConvertedExactly_data() {
  QTest::addColumn<int>("direction");
  QTest::addColumn<int>("held");         // bands of each read ahead done before the worker is held
  QTest::addColumn<QList<int>>("path");  // where the strip stands, in tenths of a cell travelled
  QTest::addColumn<bool>("inPart");      // some cell is shown while only part of it is done
  // Cells of 64 x 48 come in bands of 3 rows. Each cell comes in by its last
  // rows moving back and by its first ones moving on: a tenth of it is done
  // and shown, more of it waits (or the cell waits for the one read before
  // it). A horizontal cell comes whole: a paint shows it once it is done.
  for (StripDirection d : {StripDirection::Vertical, StripDirection::Horizontal}) {
    const char* name = d == StripDirection::Vertical ? "vertical" : "horizontal";
    const int dir = static_cast<int>(d);
    const bool inPart = d == StripDirection::Vertical;
    QTest::addRow("%s, back past the start", name)
        << dir << 2 << QList<int>{59, 49, 48, 47, 39, 38} << inPart;
    QTest::addRow("%s, back past the start, then on past the end", name)
        << dir << 2 << QList<int>{59, 1, 11, 16} << inPart;
    QTest::addRow("%s, on from rest", name) << dir << 2 << QList<int>{1, 11, 16} << inPart;
  }
  // A jump onto the far end of cell 2 while it is read from its first rows:
  // the paint waits for the whole cell.
  QTest::newRow("vertical, jump onto the cell being read")
      << static_cast<int>(StripDirection::Vertical) << 2 << QList<int>{1, 29} << false;
}

// Wherever the strip stands and however it came there, the drum paints
// exactly what a drum with every cell whole in memory paints, while the cell
// coming into view is still being converted: the part in view is shown once
// done, and a part not done is waited for.
void DrumStripTest::aDrumPaintsCellsPartlyConvertedExactly() {
  QFETCH(int, direction);
  QFETCH(int, held);
  QFETCH(QList<int>, path);
  QFETCH(bool, inPart);
  const auto dir = static_cast<StripDirection>(direction);
  const bool vertical = dir == StripDirection::Vertical;
  const int along = vertical ? ShownDrum::kCell.height() : ShownDrum::kCell.width();
  BandGate gate(held, along);
  ShownDrum drum(dir, gate.hook());
  QVERIFY(drum.cells);
  const auto letGo = qScopeGuard([&gate] { gate.open(); });
  // The same strip, every cell read whole by Qt's own reader.
  const QImage strip(drum.program.path(DrumStripFileName(dir)));
  QList<QImage> whole;
  for (int i = 0; i < 8; ++i)
    whole << strip
                 .copy(QRect(vertical ? QPoint(0, i * along) : QPoint(i * along, 0),
                             ShownDrum::kCell))
                 .convertToFormat(QImage::Format_RGB32);
  DrumView reference(dir, nullptr);
  reference.setCells(std::make_unique<MemoryDrumCells>(dir, whole));
  reference.resize(ShownDrum::kCell);
  reference.show();

  int shownInPart = 0;
  int waited = 0;
  for (int tenths : path) {
    const int travelled = tenths * along / 10;
    drum.view.setStripOffset(-travelled);
    reference.setStripOffset(-travelled);
    // A paint that needs a band not yet converted waits for it: the worker
    // is let go when the paint has not come back in half a second.
    std::mutex mutex;
    std::condition_variable painted;
    bool done = false;
    bool released = false;
    std::thread watchdog([&] {
      std::unique_lock lock(mutex);
      if (!painted.wait_for(lock, std::chrono::milliseconds(500), [&] { return done; })) {
        released = true;
        gate.release();
      }
    });
    const QImage shown = drum.view.grab().toImage();
    // A cell in view that the store has not finished was painted in part.
    const int first = travelled / along;
    const bool partNow = !drum.cells->ready(first % 6) ||
                         (travelled % along != 0 && !drum.cells->ready((first + 1) % 6));
    {
      std::lock_guard lock(mutex);
      done = true;
    }
    painted.notify_all();
    watchdog.join();
    waited += released ? 1 : 0;
    shownInPart += partNow ? 1 : 0;
    QVERIFY2(shown == reference.grab().toImage(),
             qPrintable(QStringLiteral("at %1 tenths").arg(tenths)));
  }
  gate.release();
  // Only a vertical cell is ever held part-way; a horizontal one is checked
  // for its pixels alone.
  if (vertical) QVERIFY(waited > 0);
  if (inPart) QVERIFY(shownInPart > 0);
}

QTEST_MAIN(DrumStripTest)
#include "drum_strip_test.moc"
