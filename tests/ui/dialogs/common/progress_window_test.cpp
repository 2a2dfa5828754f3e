// The progress window of a long build: on the screen and painted before the
// work starts, and wide enough for its whole title.
#include "dialogs/common/progress_window.h"

#include <QProgressDialog>
#include <QWindow>
#include <QtTest>

class ProgressWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void shownWholeBeforeTheWork();
};

namespace {

// Counts the paints of the window.
class PaintCounter final : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

void ProgressWindowTest::shownWholeBeforeTheWork() {
  QWidget owner;
  owner.resize(300, 200);
  owner.show();
  QVERIFY(QTest::qWaitForWindowExposed(&owner));
  QProgressDialog progress(QStringLiteral("ドラム画像を作成しています。"), QString(), 0, 14,
                           &owner);
  progress.setWindowTitle(QStringLiteral("環境設定　抽選４、５、６、７　画像"));
  progress.setWindowModality(Qt::WindowModal);
  PaintCounter counter;
  progress.installEventFilter(&counter);
  ShowProgressAtOnce(progress);
  // What follows is the work, which lets no event through: the window must
  // already be up and painted.
  QVERIFY(progress.isVisible());
  QVERIFY(progress.windowHandle() && progress.windowHandle()->isExposed());
  QVERIFY(counter.paints > 0);
  QVERIFY(progress.width() >
          progress.fontMetrics().horizontalAdvance(progress.windowTitle()) + 100);
}

QTEST_MAIN(ProgressWindowTest)
#include "progress_window_test.moc"
