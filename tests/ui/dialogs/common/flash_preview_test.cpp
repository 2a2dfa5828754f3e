#include "dialogs/common/flash_preview.h"
#include "dialogs/common/scroll_value.h"
#include "support/scripted_prompter.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <array>

namespace {

// One tick of a test's timer, as the event loop would deliver it.
void Tick(FlashTest& test) { QMetaObject::invokeMethod(&test.TMR, "timeout"); }

// A preview with three pairs, red/white, green/black, blue/yellow, and its test.
struct Group {
  QWidget parent;
  ScriptedPrompter prompter;
  FlashPreview* preview = new FlashPreview(QStringLiteral("大当"), &parent);
  std::array<FlashSwatch*, 3> back{new FlashSwatch(&parent), new FlashSwatch(&parent),
                                   new FlashSwatch(&parent)};
  std::array<FlashSwatch*, 3> fore{new FlashSwatch(&parent), new FlashSwatch(&parent),
                                   new FlashSwatch(&parent)};
  FlashPairs* pairs = new FlashPairs(preview, back, fore, prompter, &parent);
  FlashTest* test = new FlashTest(&parent, 5, QStringLiteral("テスト(&Q)"), pairs->count(),
                                  [this](int phase) { pairs->show(phase); });

  Group() {
    const qint32 backs[3] = {0x0000FF, 0x00FF00, 0xFF0000};
    const qint32 fores[3] = {0xFFFFFF, 0x000000, 0x00FFFF};
    for (int i = 0; i < 3; ++i) {
      back[i]->setValue(backs[i]);
      fore[i]->setValue(fores[i]);
    }
    pairs->show(0);
  }
  std::pair<qint32, qint32> shown() const { return {preview->back(), preview->fore()}; }
  std::pair<qint32, qint32> pair(int i) const { return {back[i]->value(), fore[i]->value()}; }
};

}  // namespace

class FlashPreviewTest : public QObject {
  Q_OBJECT

 private slots:
  void testCyclesThePairsUntilStopped();
  void intervalFollowsTheBar_data();
  void intervalFollowsTheBar();
  void swatchesShowAndChooseTheirPair();
};

void FlashPreviewTest::testCyclesThePairsUntilStopped() {
  Group group;
  group.test->loadInterval(20);
  QSignalSpy started(group.test, &FlashTest::started);
  QSignalSpy stopped(group.test, &FlashTest::stopped);

  QTest::mouseClick(group.test->button, Qt::LeftButton);
  QVERIFY(group.test->running());
  QCOMPARE(group.test->button->text(), QStringLiteral("STOP"));
  QCOMPARE(group.test->TMR.interval(), 200);
  QCOMPARE(started.count(), 1);

  // The first tick moves on from the pair shown; after the third the first is back.
  for (int expected : {1, 2, 0, 1}) {
    Tick(*group.test);
    QCOMPARE(group.shown(), group.pair(expected));
  }
  // The preview takes the sample's colour from the pair, not only the box's.
  QCOMPARE(group.preview->sample->palette().color(QPalette::WindowText), QColor(0, 0, 0));

  QTest::mouseClick(group.test->button, Qt::LeftButton);
  QVERIFY(!group.test->running());
  QCOMPARE(group.test->button->text(), QStringLiteral("テスト(&Q)"));
  QCOMPARE(stopped.count(), 1);
  QCOMPARE(group.shown(), group.pair(1));  // the last step stays in the preview

  // A second run goes on from where the first stopped.
  QTest::mouseClick(group.test->button, Qt::LeftButton);
  Tick(*group.test);
  QCOMPARE(group.shown(), group.pair(2));
  group.test->stop();
  group.test->stop();  // stopping a stopped test reports nothing more
  QCOMPARE(stopped.count(), 2);
}

void FlashPreviewTest::intervalFollowsTheBar_data() {
  QTest::addColumn<int>("stored");
  QTest::addColumn<int>("bar");
  QTest::addColumn<QString>("label");
  QTest::addColumn<int>("pagedUp");
  // The bar runs 5..100 and stands at its minimum until a value in range comes.
  QTest::newRow("in range") << 30 << 30 << "( 30/100 秒)" << 40;
  QTest::newRow("highest") << 100 << 100 << "( 100/100 秒)" << 100;
  QTest::newRow("below the bar") << 3 << 5 << "( 5/100 秒)" << 15;
  QTest::newRow("above the bar") << 101 << 5 << "( 5/100 秒)" << 15;
  QTest::newRow("negative") << -1 << 5 << "( 5/100 秒)" << 15;
}

void FlashPreviewTest::intervalFollowsTheBar() {
  QFETCH(int, stored);
  QFETCH(int, bar);
  QFETCH(QString, label);
  QFETCH(int, pagedUp);
  Group group;
  group.test->loadInterval(stored);
  QCOMPARE(group.test->intervalValue(), bar);
  QCOMPARE(group.test->interval->label->text(), label);
  QCOMPARE(group.test->TMR.interval(), bar * 10);

  // Moving the bar while the test runs changes the pace at once.
  group.test->toggle();
  group.test->interval->bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  QCOMPARE(group.test->TMR.interval(), pagedUp * 10);
  QVERIFY(group.test->running());
}

void FlashPreviewTest::swatchesShowAndChooseTheirPair() {
  Group group;
  QTest::mouseClick(group.fore[2], Qt::LeftButton);
  QCOMPARE(group.shown(), group.pair(2));
  QTest::mouseClick(group.back[1], Qt::LeftButton);
  QCOMPARE(group.shown(), group.pair(1));

  // A cancelled colour dialog changes nothing; a chosen colour is shown at once.
  group.prompter.colourAnswers = {std::nullopt, 0x123456u};
  QTest::mouseDClick(group.back[2], Qt::LeftButton);
  QCOMPARE(group.back[2]->value(), 0xFF0000);
  QCOMPARE(group.shown(), group.pair(2));
  QTest::mouseDClick(group.fore[0], Qt::LeftButton);
  QCOMPARE(group.fore[0]->value(), 0x123456);
  QCOMPARE(group.shown(), std::make_pair(qint32(0x0000FF), qint32(0x123456)));
  QCOMPARE(group.prompter.calls.size(), 2);
  QCOMPARE(group.back[0]->toolTip(), QStringLiteral("ダブルクリックで色指定ができます。"));
}

QTEST_MAIN(FlashPreviewTest)
#include "flash_preview_test.moc"
