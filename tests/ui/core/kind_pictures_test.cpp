// The kinds' pictures: which stored paths stand for a picture the program
// makes, the made picture carrying the kind's current name, strips built
// again when a name changes, the picture dialog naming each kind, and
// pictures never stretched out of their proportions.
#include "core/kind_pictures.h"
#include "core/drum_strip.h"
#include "dialogs/pictures/gmset02_drum_pictures.h"
#include "dialogs/pictures/picture_grid.h"
#include "support/factory_program.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace {

// The bounding box of the pixels of colour in picture.
QRect PixelsOf(const QImage& picture, QRgb colour) {
  QRect box;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x)
      if ((picture.pixel(x, y) & 0xffffff) == (colour & 0xffffff)) box |= QRect(x, y, 1, 1);
  return box;
}

void WritePicture(const QString& path, QSize size, const QColor& colour) {
  QImage picture(size, QImage::Format_RGB32);
  picture.fill(colour);
  QVERIFY(picture.save(path, "BMP"));
}

// Factory settings on a small screen, strips built by the real drum dialog.
std::unique_ptr<TestProgram> StripProgram(int* builds) {
  auto program = FactorySettingsProgram();
  program->screen = {64, 48};
  EnvironmentData& e = program->ctx.env;
  e.ScreenWidth = e.StartScreenWidth = 64;
  e.ScreenHeight = e.StartScreenHeight = 48;
  ProgramContext& ctx = program->ctx;
  ctx.hooks.rebuildDrumPictures = [&ctx, builds] {
    ++*builds;
    GMSET02 dialog(ctx);
    dialog.exec();
    return dialog.stripsSaved();
  };
  return program;
}

QImage StripCell(const ProgramContext& ctx, int cell) {
  const auto cells = OpenDrumStrip(ctx, StripDirection::Vertical, nullptr);
  return cells ? cells->cell(cell).convertToFormat(QImage::Format_RGB32) : QImage();
}

}  // namespace

class KindPicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void factoryFileNamesStandForMadePictures_data();
  void factoryFileNamesStandForMadePictures();
  void madePictureCarriesTheNameLarge_data();
  void madePictureCarriesTheNameLarge();
  void renamedKindGetsNewStripsBeforeADrumScreen();
  void ownPicturesKeepTheirProportions();
  void pictureDialogNamesEachKindAndMakesAgain();
};

void KindPicturesTest::factoryFileNamesStandForMadePictures_data() {
  QTest::addColumn<QString>("stored");
  QTest::addColumn<bool>("made");
  QTest::newRow("empty") << QString() << true;
  QTest::newRow("drum picture") << "/opt/pomu/w1.gif" << true;
  QTest::newRow("box picture, kind 12") << "/opt/pomu/sample12.gif" << true;
  QTest::newRow("Windows path, capitals") << "C:\\POMU\\W3.GIF" << true;
  QTest::newRow("own file") << "/home/op/prize.jpg" << false;
  QTest::newRow("own file named like ours but BMP") << "/home/op/w1.bmp" << false;
  QTest::newRow("no number") << "/home/op/w.gif" << false;
  QTest::newRow("longer name") << "/home/op/myw1.gif" << false;
}

void KindPicturesTest::factoryFileNamesStandForMadePictures() {
  QFETCH(QString, stored);
  QFETCH(bool, made);
  QCOMPARE(IsMadeKindPicture(stored), made);
}

void KindPicturesTest::madePictureCarriesTheNameLarge_data() {
  QTest::addColumn<QSize>("size");
  QTest::newRow("dialog frame") << QSize(102, 76);
  QTest::newRow("square box") << QSize(320, 320);
  QTest::newRow("1024 x 768") << QSize(1024, 768);
  QTest::newRow("4K") << QSize(3840, 2160);
}

void KindPicturesTest::madePictureCarriesTheNameLarge() {
  QFETCH(QSize, size);
  auto program = FactorySettingsProgram();
  EnvironmentData& e = program->ctx.env;
  e.KindName[1] = QStringLiteral("2等　商品券3000円");
  const QImage picture = MakeKindPicture(e, 1, size);
  // Made at the size it is shown: nothing is scaled up afterwards.
  QCOMPARE(picture.size(), size);
  // The name's ink is there and spans most of the width, wherever the
  // proportions (the long prize line is the widest).
  const QRect ink = PixelsOf(picture, KindPictureColours(e, 1).ink);
  QVERIFY2(ink.width() > size.width() * 0.55, qPrintable(QString::number(ink.width())));
  QVERIFY(ink.height() > size.height() * 0.3);
  QVERIFY(QRect(QPoint(0, 0), size).contains(ink));
  // Another name is another picture; the same name the same picture.
  e.KindName[1] = QStringLiteral("２等");
  QVERIFY(MakeKindPicture(e, 1, size) != picture);
  e.KindName[1] = QStringLiteral("2等　商品券3000円");
  QCOMPARE(MakeKindPicture(e, 1, size), picture);
}

void KindPicturesTest::renamedKindGetsNewStripsBeforeADrumScreen() {
  int builds = 0;
  auto program = StripProgram(&builds);
  ProgramContext& ctx = program->ctx;
  // Strips of an older build (no record of what they show) are built again.
  QVERIFY(!DrumStripsFitKinds(ctx));
  QVERIFY(BringDrumStripsUpToDate(ctx));
  QCOMPARE(builds, 1);
  QVERIFY(DrumStripsFitKinds(ctx));
  const QImage before = StripCell(ctx, 0);
  QVERIFY(!before.isNull());
  // Nothing changed: nothing is built.
  QVERIFY(BringDrumStripsUpToDate(ctx));
  QCOMPARE(builds, 1);

  ctx.env.KindName[0] = QStringLiteral("特賞　温泉旅行");
  QVERIFY(!DrumStripsFitKinds(ctx));
  QVERIFY(BringDrumStripsUpToDate(ctx));
  QCOMPARE(builds, 2);
  const QImage after = StripCell(ctx, 0);
  QVERIFY(after != before);
  const QImage expected =
      MakeDrumStripCell(MakeKindPicture(ctx.env, 0, {64, 48}), {64, 48}, StripDirection::Vertical,
                        StripCell(ctx, 0).pixelColor(0, 1))
          .convertToFormat(QImage::Format_RGB32);
  QCOMPARE(after, expected);
  // The build of a changed name shows its progress and says nothing.
  QCOMPARE(program->prompter.calls.size(), 0);
  QCOMPARE(ctx.env.PictureRebuild, qint16(0));
}

void KindPicturesTest::ownPicturesKeepTheirProportions() {
  auto program = FactorySettingsProgram();
  EnvironmentData& e = program->ctx.env;
  const QString wide = program->path(QStringLiteral("wide.bmp"));
  WritePicture(wide, {320, 160}, Qt::green);
  // Within a square box: the whole width, half the height.
  QCOMPARE(KindPicture(e, wide, 0, {100, 100}).size(), QSize(100, 50));
  // On a 4:3 drum cell: centred, background above and below, never stretched.
  const QImage cell = MakeDrumStripCell(KindPicture(e, wide, 0, {64, 48}), {64, 48},
                                        StripDirection::Vertical, Qt::white);
  QCOMPARE(cell.pixelColor(32, 24), QColor(Qt::green));
  QCOMPARE(cell.pixelColor(32, 5), QColor(Qt::white));
  QCOMPARE(cell.pixelColor(32, 44), QColor(Qt::white));
  const QRect green = PixelsOf(cell, QColor(Qt::green).rgb());
  // Twice as wide as high (its last column lies beyond the cell).
  QCOMPARE(green.height() * 2, green.width() + 1);
  // A file that cannot be read gives nothing, so that the caller says so.
  QVERIFY(KindPicture(e, program->path(QStringLiteral("gone.bmp")), 0, {10, 10}).isNull());
}

void KindPicturesTest::pictureDialogNamesEachKindAndMakesAgain() {
  auto program = FactorySettingsProgram();
  EnvironmentData& e = program->ctx.env;
  e.ScreenWidth = 1280;
  e.ScreenHeight = 720;
  e.KindName[0] = QStringLiteral("特賞");
  const QString own = program->path(QStringLiteral("rice.bmp"));
  WritePicture(own, {300, 300}, Qt::blue);
  e.DrumPicture[1] = own;
  GMSET02 dialog(program->ctx);
  QCOMPARE(program->prompter.calls.size(), 0);
  QCOMPARE(dialog.grid->Plbx[0]->text(), QStringLiteral("1 特賞"));
  QCOMPARE(dialog.grid->Plbx[2]->text(), QStringLiteral("3 ３等"));
  QCOMPARE(dialog.grid->Plbx[9]->text(), QStringLiteral("No- 10"));
  // A made picture is as large as the display it is made for.
  QCOMPARE(dialog.LNM[1]->text(), QStringLiteral("（名前から作成）特賞"));
  QCOMPARE(dialog.LNM[2]->text().trimmed(), QStringLiteral("1280"));
  QCOMPARE(dialog.LNM[3]->text().trimmed(), QStringLiteral("720"));
  // The own picture stands square in its 16:9 frame.
  QTest::mouseClick(dialog.grid->DRMCON[1], Qt::LeftButton);
  QCOMPARE(dialog.LNM[1]->text(), own);
  const QImage frame = dialog.grid->DRMCON[1]->grab().toImage();
  const QRect blue = PixelsOf(frame, QColor(Qt::blue).rgb());
  QVERIFY(qAbs(blue.width() - blue.height()) <= 1);
  // "名前から作成" gives the kind its made picture back, by the factory name.
  QTest::mouseClick(dialog.CmdMade, Qt::LeftButton);
  QCOMPARE(dialog.grid->DRMCON[1]->path(), program->path(QStringLiteral("w2.gif")));
  QVERIFY(dialog.LNM[1]->text().startsWith(QStringLiteral("（名前から作成）")));
}

QTEST_MAIN(KindPicturesTest)
#include "kind_pictures_test.moc"
