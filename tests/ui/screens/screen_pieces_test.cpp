// The pieces screens 2 to 7 share: the box grid, the name fitting and the
// picture files.
#include "core/picture_files.h"
#include "screens/box_grid_screen.h"
#include "screens/name_fitting.h"

#include <QTemporaryDir>
#include <QtTest>

#include <set>

// Each slot is a Qt Test function; a slot ending in _data fills the table of rows that the slot of
// the same name without the suffix reads with QFETCH, and that slot runs once per row.
class ScreenPiecesTest : public QObject {
  Q_OBJECT

 private slots:
  void everyKindHasOneBox_data();
  void everyKindHasOneBox();
  void boxCountThatDoesNotHoldTheKindsGivesWay();
  void nameFitting_data();
  void nameFitting();
  void fittedSizeIsTheFirstThatReaches();
  void searchFindsWhatTryingEverySizeFinds();
  void pictureSizeWithoutDecodingAndScaledLoad_data();
  void pictureSizeWithoutDecodingAndScaledLoad();
  void batchStopsAtTheFirstBadPicture();
};

void ScreenPiecesTest::everyKindHasOneBox_data() {
  QTest::addColumn<int>("kinds");
  QTest::addColumn<int>("columns");
  QTest::addColumn<int>("rows");
  QTest::addColumn<QSize>("box");
  QTest::addColumn<QPoint>("placeOfKind0");  // column, row
  // BoxCount as the kinds dialog derives it from the kind count.
  const QSize b4(502, 374), b6(333, 376), b9(333, 248), b12(251, 251);
  // The column and row of kind 0 move with the grid: the top left in a 2x2 grid, the middle of the
  // top row in 3x2, and (1, 1) in 3x3 and 4x3.
  QTest::newRow("3 kinds") << 3 << 2 << 2 << b4 << QPoint(0, 0);
  QTest::newRow("4 kinds") << 4 << 2 << 2 << b4 << QPoint(0, 0);
  QTest::newRow("5 kinds") << 5 << 3 << 2 << b6 << QPoint(1, 0);
  QTest::newRow("6 kinds") << 6 << 3 << 2 << b6 << QPoint(1, 0);
  QTest::newRow("7 kinds") << 7 << 3 << 3 << b9 << QPoint(1, 1);
  QTest::newRow("8 kinds") << 8 << 3 << 3 << b9 << QPoint(1, 1);
  QTest::newRow("9 kinds") << 9 << 3 << 3 << b9 << QPoint(1, 1);
  QTest::newRow("10 kinds") << 10 << 4 << 3 << b12 << QPoint(1, 1);
  QTest::newRow("11 kinds") << 11 << 4 << 3 << b12 << QPoint(1, 1);
  QTest::newRow("12 kinds") << 12 << 4 << 3 << b12 << QPoint(1, 1);
}

void ScreenPiecesTest::everyKindHasOneBox() {
  QFETCH(int, kinds);
  QFETCH(int, columns);
  QFETCH(int, rows);
  QFETCH(QSize, box);
  QFETCH(QPoint, placeOfKind0);
  // The count the test passes as the box count, e.g. 5 kinds give 6 boxes and 7 kinds give 9, so
  // the grid always has at least as many places as kinds.
  const int boxCount = kinds <= 4 ? 4 : kinds <= 6 ? 6 : kinds <= 9 ? 9 : 12;
  const QSize display(1024, 768);
  const BoxGrid grid = ChooseBoxGrid(boxCount, kinds, display);
  QCOMPARE(grid.columns, columns);
  QCOMPARE(grid.rows, rows);
  QCOMPARE(grid.box, box);
  // Kind 0's top left is its column and row times the box size, so the grid starts at the window's
  // origin with no offset.
  QCOMPARE(grid.boxRect(0).topLeft(),
           QPoint(placeOfKind0.x() * box.width(), placeOfKind0.y() * box.height()));
  std::set<std::pair<int, int>> used;
  for (int kind = 0; kind < kinds; ++kind) {
    const QRect r = grid.boxRect(kind);
    QVERIFY2(!r.isEmpty() && QRect(QPoint(0, 0), display).contains(r),
             qPrintable(QString::number(kind)));
    QCOMPARE(r.size(), box);
    // insert returns false in .second for a top left already taken, so two kinds sharing a box
    // fail here.
    QVERIFY(used.insert({r.left(), r.top()}).second);  // one kind per place
  }
  // The boxes touch: places run in steps of the box size.
  for (const auto& [left, top] : used) {
    QCOMPARE(left % box.width(), 0);
    QCOMPARE(top % box.height(), 0);
  }
  // Places beyond the kinds stay empty: five kinds leave the bottom right.
  if (kinds == 5) QVERIFY(!used.count({2 * box.width(), box.height()}));
  // As many distinct places as kinds: every kind got a box and no two share one.
  QCOMPARE(int(used.size()), kinds);
}

void ScreenPiecesTest::boxCountThatDoesNotHoldTheKindsGivesWay() {
  const QSize display(1024, 768);
  struct Case {
    int boxCount, kinds, places;
  };
  // Each case gives a box count, a kind count and the expected number of places. Too few boxes are
  // raised to a grid that holds the kinds (4 boxes for 8 kinds give 9 places; 0 boxes for 3 kinds
  // give 4). A count that is not a grid size is replaced (5 becomes 6). A count already large
  // enough is kept (12 for 6 kinds).
  for (const Case c : {Case{4, 8, 9}, Case{6, 12, 12}, Case{5, 6, 6}, Case{0, 3, 4},
                       Case{12, 6, 12}, Case{9, 9, 9}}) {
    const BoxGrid grid = ChooseBoxGrid(c.boxCount, c.kinds, display);
    QCOMPARE(int(grid.places.size()), c.places);
    for (int kind = 0; kind < c.kinds; ++kind) QVERIFY(!grid.boxRect(kind).isEmpty());
  }
}

void ScreenPiecesTest::nameFitting_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("italic");
  QTest::addColumn<QSize>("box");
  QTest::addColumn<bool>("emptyAsStar");
  QTest::addColumn<int>("step");
  QTest::addColumn<QString>("caption");
  // In the last column, -1 asks only for a size above 5 instead of an exact one.
  QTest::addColumn<int>("size");  // -1: any size above 5
  QTest::newRow("empty name shown as *")
      << "" << false << QSize(300, 200) << true << 5 << "*" << -1;
  // Without emptyAsStar, an empty name stays empty and gets size 0, meaning it was not fitted.
  QTest::newRow("empty name left unfitted")
      << "" << false << QSize(300, 200) << false << 5 << "" << 0;
  QTest::newRow("first size already reaches: 5 - 5 clamped to 1")
      << "特賞" << false << QSize(2, 2) << true << 5 << "特賞" << 1;
  QTest::newRow("italic: 5 - 20 clamped to 1")
      << "特賞" << true << QSize(2, 2) << true << 5 << "特賞" << 1;
  // A 100000-square box is never reached, so the result is the largest size tried, not one step
  // back. Counting from 5 by 20 up to 1000, as the exhaustive check below counts, the last size is
  // 985.
  QTest::newRow("nothing reaches: the largest size tried")
      << "A" << false << QSize(100000, 100000) << true << 20 << "A" << 985;
}

void ScreenPiecesTest::nameFitting() {
  QFETCH(QString, name);
  QFETCH(bool, italic);
  QFETCH(QSize, box);
  QFETCH(bool, emptyAsStar);
  QFETCH(int, step);
  QFETCH(QString, caption);
  QFETCH(int, size);
  QFont font(QStringLiteral("Noto Sans CJK JP"));
  font.setItalic(italic);
  NameFitRule rule;
  rule.step = step;
  rule.limit = box;
  rule.emptyAsStar = emptyAsStar;
  const std::optional<NameFit> fit = FitName(name, font, rule);
  QVERIFY(fit);
  QCOMPARE(fit->caption, caption);
  if (size >= 0)
    QCOMPARE(fit->pointSize, size);
  else
    QVERIFY(fit->pointSize > 5);
  // Any fitted size above 0 must come with a measured text extent. The unfitted empty name, with
  // size 0, skips this check.
  if (fit->pointSize > 0) QVERIFY(!fit->textSize.isEmpty());
}

void ScreenPiecesTest::fittedSizeIsTheFirstThatReaches() {
  const QFont font(QStringLiteral("Noto Sans CJK JP"));
  const auto extent = [&](int size, const QString& text) {
    QFont f = font;
    f.setPointSize(size);
    return TextExtent(f, text);
  };
  // Boxes: both dimensions count, or one character by height and longer
  // names by width only.
  NameFitRule both;
  both.limit = QSize(300, 60);
  const std::optional<NameFit> wide = FitName(QStringLiteral("ハワイ旅行"), font, both);
  QVERIFY(wide);
  // The fitted size is one step of 5 under the first size that reaches the box. So at reached, the
  // width or the height meets the limit, and at the fitted size both stay under it.
  const int reached = wide->pointSize + 5;
  const QSize at = extent(reached, QStringLiteral("ハワイ旅行"));
  const QSize before = extent(reached - 5, QStringLiteral("ハワイ旅行"));
  QVERIFY(at.width() >= 300 || at.height() >= 60);
  QVERIFY(before.width() < 300 && before.height() < 60);

  NameFitRule screen;
  screen.start = 30;
  screen.step = 10;
  screen.margin = 10;
  screen.limit = QSize(1024, 768);
  // With this measure, a single character is compared by height only (against 768) and a longer
  // name by width only (against 1024). A margin of 10 puts the result one step of 10 under the
  // first size that reaches.
  screen.measure = NameFitRule::Measure::HeightOfOneCharElseWidth;
  const std::optional<NameFit> one = FitName(QStringLiteral("大"), font, screen);
  const std::optional<NameFit> two = FitName(QStringLiteral("大当"), font, screen);
  QVERIFY(one && two);
  QVERIFY(extent(one->pointSize + 10, QStringLiteral("大")).height() >= 768);
  QVERIFY(extent(one->pointSize, QStringLiteral("大")).height() < 768);
  QVERIFY(extent(two->pointSize + 10, QStringLiteral("大当")).width() >= 1024);
  QVERIFY(extent(two->pointSize, QStringLiteral("大当")).width() < 1024);
}

void ScreenPiecesTest::searchFindsWhatTryingEverySizeFinds() {
  // The fitting starts its search from an estimate; trying every size from
  // the smallest must give the same size.
  QFont font(QStringLiteral("Noto Sans CJK JP"));
  font.setBold(true);
  const QStringList names{"大", "1等", "はずれ", "特賞ハワイ旅行ペア",
                          "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
  // The boxes range from a narrow 40x300 strip to 3840x2160, so some names reach at once and
  // others only near the maximum.
  const QList<QSize> boxes{{1024, 768}, {251, 251}, {632, 532}, {3840, 2160}, {40, 300}};
  struct Steps {
    int start, step, maximum;
    NameFitRule::Measure measure;
  };
  for (const Steps& steps : {Steps{5, 5, 1000, NameFitRule::Measure::HeightOrWidth},
                             Steps{5, 20, 1000, NameFitRule::Measure::HeightOrWidth},
                             Steps{30, 10, 1000, NameFitRule::Measure::HeightOfOneCharElseWidth}}) {
    for (const QString& name : names) {
      for (const QSize& box : boxes) {
        NameFitRule rule;
        rule.start = steps.start;
        rule.step = steps.step;
        rule.maximum = steps.maximum;
        rule.measure = steps.measure;
        rule.limit = box;
        // This mirrors the rule's measure: HeightOrWidth checks both dimensions, and the other
        // measure checks height for a single character and width for anything longer.
        const bool byHeight =
            steps.measure == NameFitRule::Measure::HeightOrWidth || name.size() == 1;
        const bool byWidth =
            steps.measure == NameFitRule::Measure::HeightOrWidth || name.size() > 1;
        int expected = 0;
        QFont trial = font;
        // The slow reference tries every size from start. If nothing reaches, expected ends as the
        // last size tried, e.g. 985 for start 5, step 20 and maximum 1000.
        for (int size = steps.start; size <= steps.maximum; size += steps.step) {
          trial.setPointSize(size);
          const QSize text = TextExtent(trial, name);
          expected = size;
          if ((byHeight && text.height() >= box.height()) ||
              (byWidth && text.width() >= box.width())) {
            // The rule's margin is left unset, so the test expects 5 taken off the first reaching
            // size, whatever the step, and never less than 1. For example, a first reach at 5
            // gives 1.
            expected = std::max(1, size - 5);
            break;
          }
        }
        const std::optional<NameFit> fit = FitName(name, font, rule);
        QVERIFY(fit);
        QVERIFY2(fit->pointSize == expected,
                 qPrintable(QString("%1 in %2x%3 from %4 by %5: %6, not %7")
                                .arg(name)
                                .arg(box.width())
                                .arg(box.height())
                                .arg(steps.start)
                                .arg(steps.step)
                                .arg(fit->pointSize)
                                .arg(expected)));
      }
    }
  }
}

void ScreenPiecesTest::pictureSizeWithoutDecodingAndScaledLoad_data() {
  QTest::addColumn<QByteArray>("format");
  QTest::newRow("BMP") << QByteArray("BMP");
  QTest::newRow("GIF") << QByteArray("GIF");
  QTest::newRow("JPEG") << QByteArray("JPEG");
}

void ScreenPiecesTest::pictureSizeWithoutDecodingAndScaledLoad() {
  QFETCH(QByteArray, format);
  QTemporaryDir dir;
  // The name says nothing: the content decides.
  const QString path = dir.filePath(QStringLiteral("picture.dat"));
  QSize size(40, 30);
  if (format == "GIF") {
    // Qt writes no GIF; the factory picture of kind 1 is one.
    QVERIFY(QFile::copy(QStringLiteral(POMU_PROGRAM_DIR "/sample1.gif"), path));
    size = QSize(320, 320);
  } else {
    QImage source(size, QImage::Format_RGB32);
    source.fill(Qt::red);
    // The blue pixel marks the bottom-right corner, so the cut-out check below can tell which part
    // was loaded.
    source.setPixelColor(39, 29, Qt::blue);
    QVERIFY(source.save(path, format.constData()));
  }
  QCOMPARE(PictureFileSize(path), size);
  // 40x30 comes back as exactly 100x10: the requested size is met even though it changes the
  // proportions.
  const QImage scaled = LoadPicture(path, QSize(100, 10));
  QCOMPARE(scaled.size(), QSize(100, 10));
  // The lower-right quarter: origin (20, 15), size 20x15 for the 40x30 picture.
  const QRect lowerRight(QPoint(size.width() / 2, size.height() / 2), size / 2);
  // An empty target size leaves the cut-out at full resolution, so the part keeps half the source
  // size.
  const QImage part = LoadPicture(path, {}, lowerRight);
  QCOMPARE(part.size(), size / 2);
  // The corner pixel (39, 29) lands at (39 - 20, 29 - 15) = (19, 14) in the part. Only BMP is
  // checked, because JPEG is lossy and the GIF is a different picture.
  if (format == "BMP") QCOMPARE(part.pixelColor(19, 14), QColor(Qt::blue));
}

void ScreenPiecesTest::batchStopsAtTheFirstBadPicture() {
  QTemporaryDir dir;
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::green);
  const QString good = dir.filePath(QStringLiteral("good.bmp"));
  QVERIFY(picture.save(good, "BMP"));
  const QString text = dir.filePath(QStringLiteral("text.gif"));
  QFile file(text);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("not a picture at all");
  file.close();
  const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
  // No size is read for content that is not a picture, for a missing file or for a folder.
  QVERIFY(!PictureFileSize(text).isValid());
  QVERIFY(!PictureFileSize(missing).isValid());
  QVERIFY(!PictureFileSize(dir.path()).isValid());

  struct Case {
    QStringList paths;
    int failure;
  };
  // firstFailure is -1 when every path loads; otherwise it is the first bad index, and only the
  // pictures before it are kept. So {good, good, text, good} gives 2 and two pictures, and the
  // good file after the failure is not loaded. An empty path counts as a failure.
  for (const Case& c : {Case{{good, good}, -1}, Case{{good, good, text, good}, 2},
                        Case{{missing, good}, 0}, Case{{good, QString()}, 1}}) {
    const PictureBatch batch = LoadPictures(c.paths, QSize(5, 6));
    QCOMPARE(batch.firstFailure, c.failure);
    QCOMPARE(int(batch.pictures.size()), c.failure < 0 ? int(c.paths.size()) : c.failure);
    // Every loaded picture is scaled to the requested 5x6, whatever its own size.
    for (const QImage& image : batch.pictures) QCOMPARE(image.size(), QSize(5, 6));
  }
}

QTEST_MAIN(ScreenPiecesTest)
#include "screen_pieces_test.moc"
