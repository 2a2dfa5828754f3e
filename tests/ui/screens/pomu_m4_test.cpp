// Drawing screen 4 driven as a participant would, with a strip held in
// memory: pictures through a whole draw, the win flash, the result text, the
// inputs, display mode, and a strip that cannot be had.
#include "screens/pomu_m4_full_pictures.h"
#include "ui/screens/screen_fixture.h"

#include <QLabel>

#include <set>

namespace {

// A strip of plain cells that remembers which cells were read.
class CountingCells final : public DrumCells {
 public:
  CountingCells(int cells, QSize size) {
    for (int i = 0; i < cells; ++i) {
      QImage cell(size, QImage::Format_RGB32);
      cell.fill(QColor::fromHsv(i * 30 % 360, 200, 200));
      cells_ << cell;
    }
  }
  StripDirection direction() const override { return StripDirection::Vertical; }
  int cellCount() const override { return static_cast<int>(cells_.size()); }
  QSize cellSize() const override { return cells_.front().size(); }
  QImage cell(int index) const override {
    read->push_back(index);
    return index >= 0 && index < cells_.size() ? cells_[index] : QImage();
  }

  std::shared_ptr<std::vector<int>> read = std::make_shared<std::vector<int>>();

 private:
  QList<QImage> cells_;
};

struct Screen4 : ScreenFixture<POMU_M4> {
  explicit Screen4(const std::function<void(EnvironmentData&)>& adjust = {})
      : ScreenFixture<POMU_M4>([&](EnvironmentData& e) {
          e.Screen4ShowText = -1;
          e.RightClickShowsTable = -1;
          if (adjust) adjust(e);
        }) {
    screen->setStripOpener([this]() -> std::unique_ptr<DrumCells> {
      ++opens;
      if (stripMissing) return nullptr;
      auto cells = std::make_unique<CountingCells>(stripCells, stripSize);
      read = cells->read;
      return cells;
    });
  }
  QPoint middle() const { return QPoint(512, 384); }
  QPoint rightEdge() const { return QPoint(1023, 100); }  // not under the picture

  bool stripMissing = false;
  int stripCells = 8;  // six kinds and the two repeated for the drums
  QSize stripSize{1024, 768};
  int opens = 0;
  std::shared_ptr<std::vector<int>> read;
};

}  // namespace

class Screen4Test : public QObject {
  Q_OBJECT

 private slots:
  void wholeDrawWithReachFlashAndText();
  void resultWithoutText();
  void onlyTheCellInViewIsRead();
  void namesFillTheDisplay();
  void inputs();
  void displayMode();
  void stripThatCannotBeHad_data();
  void stripThatCannotBeHad();
};

void Screen4Test::wholeDrawWithReachFlashAndText() {
  Screen4 s([](EnvironmentData& e) { e.KindName[3] = QStringLiteral("特賞"); });
  s.results = {{3, 1, 4, 1, -1}};
  QVERIFY(s.screen->load());
  s.screen->show();
  QVERIFY(s.t.prompter.calls.isEmpty());
  QCOMPARE(s.screen->PIC1->geometry(), QRect(-1, 0, 1024, 768));
  QCOMPARE(s.screen->pictureKind(), 0);  // the top of the strip
  QVERIFY(!s.screen->nameShows());

  s.click(s.middle());
  QCOMPARE(s.draws, 1);
  QList<int> spin, reach;
  int flashTicks = 0, flashWithoutPicture = 0;
  s.driver->run(20000, [&](int timer) {
    if (timer == 0 && s.phase() == CyclePhase::Spin) spin << s.screen->pictureKind();
    if (timer == 1 && s.phase() == CyclePhase::Reach) reach << s.screen->pictureKind();
    if (timer == 4 && s.phase() == CyclePhase::WinFlash) {
      ++flashTicks;
      // The name stands behind the blinking picture.
      QVERIFY(s.screen->nameShows());
      QCOMPARE(s.screen->LB->text(), QStringLiteral("特賞"));
      if (!s.screen->pictureShows()) ++flashWithoutPicture;
    }
    if (s.phase() == CyclePhase::Hold) QVERIFY(s.screen->pictureShows());
  });
  // The spin jumps: never the same picture twice in a row.
  QVERIFY(spin.size() > 5);
  for (int i = 1; i < spin.size(); ++i) QVERIFY(spin[i] != spin[i - 1]);
  // A two-way reach alternates the winner and the first decoy.
  QVERIFY(reach.size() > 3);
  for (int i = 1; i < reach.size(); ++i) {
    QVERIFY(reach[i] == 3 || reach[i] == 1);
    QVERIFY(reach[i] != reach[i - 1]);
  }
  // Every other flash tick hides the picture.
  QVERIFY(flashTicks > 3);
  QCOMPARE(flashWithoutPicture, (flashTicks + 1) / 2);

  // After the hold the name stands alone and waits.
  QCOMPARE(s.phase(), CyclePhase::ResultText);
  QVERIFY(!s.screen->pictureShows());
  QVERIFY(s.screen->nameShows());
  QCOMPARE(s.screen->LB->geometry(), s.screen->labelFit(3).rect);
  // Esc only dismisses it: the picture of the winner comes back, nothing
  // else happens, and a second Esc closes the idle screen.
  s.key(Qt::Key_Escape);
  QVERIFY(s.screen->cycle().idle());
  QVERIFY(s.screen->pictureShows());
  QCOMPARE(s.screen->pictureKind(), 3);
  QVERIFY(s.screen->isVisible());
  QCOMPARE(s.draws, 1);
  s.key(Qt::Key_Escape);
  QVERIFY(!s.screen->isVisible());
  QVERIFY(s.t.prompter.calls.isEmpty());
}

void Screen4Test::resultWithoutText() {
  Screen4 s([](EnvironmentData& e) { e.Screen4ShowText = 0; });
  s.results = {{2, 0, 1, 0, 0}};
  QVERIFY(s.screen->load());
  s.click(s.middle());
  s.driver->runUntilIdle(20000, [&](int) { QVERIFY(!s.screen->nameShows()); });
  QVERIFY(s.screen->cycle().idle());
  QVERIFY(s.screen->pictureShows());
  QCOMPARE(s.screen->pictureKind(), 2);
}

void Screen4Test::onlyTheCellInViewIsRead() {
  Screen4 s;
  s.results = {{5, 0, 4, 2, -1}};
  QVERIFY(s.screen->load());
  s.read->clear();
  s.key(Qt::Key_Return);
  int spinTicks = 0;
  s.driver->run(20000, [&](int timer) { spinTicks += timer == 0; });
  // One cell per change of picture, and only the kinds' own cells.
  QVERIFY(!s.read->empty());
  QVERIFY(int(s.read->size()) <= spinTicks + 40);
  for (int index : *s.read) QVERIFY(index >= 0 && index < 6);
  for (size_t i = 1; i < s.read->size(); ++i) QVERIFY((*s.read)[i] != (*s.read)[i - 1]);
}

void Screen4Test::namesFillTheDisplay() {
  const QStringList names{"大当", "", "ハワイ旅行ペア招待券", "Grand Prize", "はずれ", "1等"};
  Screen4 s([&](EnvironmentData& e) {
    for (int i = 0; i < 6; ++i) e.KindName[i] = names[i];
  });
  QVERIFY(s.screen->load());
  const QPoint centre(512, 384);
  for (int kind = 0; kind < 6; ++kind) {
    const auto& fit = s.screen->labelFit(kind);
    QVERIFY(fit.size > 0);
    // Centred, and never wider than the display: the ends of a long name
    // would be cut off. (The line may be a little higher than the display;
    // the glyphs sit well inside their line.)
    QVERIFY(qAbs(fit.rect.center().x() - centre.x()) <= 1);
    QVERIFY(qAbs(fit.rect.center().y() - centre.y()) <= 1);
    QVERIFY2(fit.rect.width() <= 1024, qPrintable(names[kind]));
    // Large: it reaches at least half the display one way or the other.
    QVERIFY(fit.rect.width() > 512 || fit.rect.height() > 384);
  }
  QCOMPARE(s.screen->labelFit(1).caption, QStringLiteral("*"));
}

void Screen4Test::inputs() {
  {
    // The uncovered column at the right edge acts like the picture.
    Screen4 s;
    QVERIFY(s.screen->load());
    s.click(s.rightEdge());
    QCOMPARE(s.draws, 1);
    s.driver->run(1500);
    s.click(s.rightEdge());
    QCOMPARE(s.state().StopRequested, qint16(-1));
    // During the draw a right click or Space opens nothing.
    s.click(s.middle(), Qt::RightButton);
    s.key(Qt::Key_Space);
    QCOMPARE(s.tablesShown, 0);
    s.driver->run(20000);
    s.click(s.middle());  // dismisses the text
    QVERIFY(s.screen->cycle().idle());
    s.click(s.middle(), Qt::RightButton);
    s.key(Qt::Key_Space);
    QCOMPARE(s.tablesShown, 2);
  }
  {
    // With the table off, a right click brings a hidden picture back.
    Screen4 s([](EnvironmentData& e) { e.RightClickShowsTable = 0; });
    QVERIFY(s.screen->load());
    s.screen->PIC1->hide();
    s.click(s.middle(), Qt::RightButton);
    QVERIFY(s.screen->pictureShows());
    QCOMPARE(s.tablesShown, 0);
  }
  {
    // A stop needs StopByClick on every part of the screen.
    Screen4 s([](EnvironmentData& e) { e.StopByClick = 0; });
    QVERIFY(s.screen->load());
    s.click(s.middle());
    s.driver->run(1500);
    s.click(s.middle());
    s.click(s.rightEdge());
    s.key(Qt::Key_Return);
    QCOMPARE(s.state().StopRequested, qint16(0));
  }
}

void Screen4Test::displayMode() {
  Screen4 s([](EnvironmentData& e) { e.DisplayMode = -1; });
  QVERIFY(s.screen->load());
  s.screen->show();
  QCOMPARE(s.t.prompter.texts(),
           QStringList{QStringLiteral("ディスプレイモードで実行します！\n(自動実行)")});
  // No manual start and no table; the screen starts by itself on the fourth tick.
  s.click(s.middle());
  s.click(s.rightEdge());
  s.key(Qt::Key_Return);
  s.key(Qt::Key_Space);
  s.click(s.middle(), Qt::RightButton);
  QCOMPARE(s.draws, 0);
  QCOMPARE(s.tablesShown, 0);
  s.driver->run(4000);
  QCOMPARE(s.draws, 1);
  // A stop is still taken.
  s.driver->run(1500);
  s.click(s.middle());
  QCOMPARE(s.state().StopRequested, qint16(-1));
  // The result text comes and goes by itself, and the ticker goes on.
  bool textSeen = false;
  s.driver->run(30000,
                [&](int) { textSeen |= s.screen->nameShows() && !s.screen->pictureShows(); });
  QVERIFY(textSeen);
  QVERIFY(s.draws >= 3);
  QCOMPARE(s.t.prompter.calls.size(), 1);
}

void Screen4Test::stripThatCannotBeHad_data() {
  QTest::addColumn<bool>("hook");
  QTest::addColumn<bool>("rebuildWorks");
  QTest::addColumn<int>("cells");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("opens");
  const QSize display(1024, 768);
  QTest::newRow("missing, rebuilt") << true << true << 8 << display << true;
  QTest::newRow("missing, rebuild fails") << true << false << 8 << display << false;
  QTest::newRow("missing, no rebuild to call") << false << false << 8 << display << false;
  QTest::newRow("for another display size") << true << false << 8 << QSize(800, 600) << false;
  QTest::newRow("fewer cells than kinds") << true << false << 5 << display << false;
}

void Screen4Test::stripThatCannotBeHad() {
  QFETCH(bool, hook);
  QFETCH(bool, rebuildWorks);
  QFETCH(int, cells);
  QFETCH(QSize, size);
  QFETCH(bool, opens);
  Screen4 s([](EnvironmentData& e) { e.CursorVisible = 0; });
  s.stripMissing = cells == 8 && size == QSize(1024, 768);
  s.stripCells = cells;
  s.stripSize = size;
  int rebuilds = 0;
  int hidesDuringRebuild = 0;
  if (hook) {
    s.t.ctx.hooks.rebuildDrumPictures = [&] {
      ++rebuilds;
      hidesDuringRebuild = s.cursor.hides;
      if (rebuildWorks) {
        s.stripMissing = false;
        s.stripCells = 8;
        s.stripSize = QSize(1024, 768);
      }
      return rebuildWorks;
    };
  }
  QCOMPARE(s.screen->load(), opens);
  QCOMPARE(rebuilds, hook ? 1 : 0);
  // The operator has the pointer for the messages and the rebuild.
  QCOMPARE(hidesDuringRebuild, 0);
  QCOMPARE(s.opens, hook ? 2 : 1);
  QStringList said;
  if (hook)
    said << QStringLiteral(
        "抽選４の画像データ(drmwork.bmp)が読み込めません。\n画像データを作り直します。");
  if (!opens)
    said << QStringLiteral(
        "抽選４の画像データ(drmwork.bmp)を用意できませんでした。\n"
        "設定4の「画像」で画像データを作り直してください。");
  QCOMPARE(s.t.prompter.texts(), said);
  if (!opens) {
    QCOMPARE(s.t.prompter.calls.last().icon, MessageIcon::Warning);
    // Nothing was drawn and the program goes on.
    QCOMPARE(s.draws, 0);
    QVERIFY(!s.t.prompter.endRequested);
    QCOMPARE(s.cursor.hides, 0);
    return;
  }
  s.click(s.middle());
  s.driver->runUntilIdle(20000, [&](int) {
    if (s.phase() == CyclePhase::ResultText) s.click(s.middle());
  });
  QCOMPARE(s.screen->pictureKind(), 0);
}

QTEST_MAIN(Screen4Test)
#include "pomu_m4_test.moc"
