#pragma once

#include "dialogs/common/colour_swatch.h"

#include <QFrame>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <array>
#include <functional>
#include <span>
#include <vector>

class Prompter;
class QAbstractButton;
class QLabel;
class ScrollValue;

// The pieces the flash settings dialogs share: a preview of how a screen
// flashes, swatches of its colour pairs, and the test that runs the flash in
// the preview.
//
// A typical group, as a dialog builds it:
//   auto* preview = new FlashPreview(QStringLiteral("大当"), this);
//   auto* pairs = new FlashPairs(preview, backSwatches, foreSwatches, prompter, this);
//   auto* test = new FlashTest(this, 5, QStringLiteral("テスト(&Q)"), pairs->count(),
//                              [pairs](int phase) { pairs->show(phase); });
//   test->loadInterval(stored);   ...   stored = test->intervalValue();
// The dialog places preview, the swatches, test->interval->bar,
// test->interval->label and test->button itself.

// The preview box (PCT) with its sample text (LB, 24 pt, centred): one
// background and text colour pair as a screen shows it while flashing.
class FlashPreview : public QFrame {
  Q_OBJECT

 public:
  FlashPreview(const QString& sampleText, QWidget* parent);

  void showPair(qint32 back, qint32 fore);
  qint32 back() const { return back_; }
  qint32 fore() const { return fore_; }

  QLabel* sample = nullptr;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  qint32 back_ = 0;
  qint32 fore_ = 0;
};

// A colour swatch that reports clicks: a single click shows its pair in the
// preview, a double click opens the colour dialog (see FlashPairs).
class FlashSwatch : public ColourSwatch {
  Q_OBJECT

 public:
  explicit FlashSwatch(QWidget* parent);

 signals:
  void clicked();
  void doubleClicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The colour pairs of one preview: pair i is back[i] behind fore[i]. A click
// on either swatch of a pair shows the pair; a double click chooses that
// swatch's colour (a cancel changes nothing) and shows the pair as it now is.
class FlashPairs : public QObject {
  Q_OBJECT

 public:
  FlashPairs(FlashPreview* preview, std::span<FlashSwatch* const> back,
             std::span<FlashSwatch* const> fore, Prompter& prompter, QObject* parent);

  int count() const { return static_cast<int>(back_.size()); }
  void show(int pair);

 private:
  FlashPreview* preview_;
  std::vector<FlashSwatch*> back_;
  std::vector<FlashSwatch*> fore_;
};

// A flash test: the interval bar (VS1, 間隔) with its label (LBT, "( 20/100 秒)"),
// the test button (CmdTst) and the timer (TMR). The button starts the timer
// and reads "STOP" while it runs; pressed again it stops the timer and takes
// its caption back. Each tick advances the phase 0, 1, ..., phases - 1, 0, ...
// and calls step with it; the phase is kept between runs.
class FlashTest : public QObject {
  Q_OBJECT

 public:
  // The bar runs from minimumInterval to 100 (1/100 s), large step 10.
  FlashTest(QWidget* parent, int minimumInterval, const QString& caption, int phases,
            std::function<void(int)> step);

  // Moves the bar to a stored interval; one the bar cannot reach leaves the
  // bar where it stands. The label and the timer follow the bar.
  void loadInterval(int stored);
  // The interval the bar stands at, in 1/100 s.
  int intervalValue() const;

  bool running() const { return TMR.isActive(); }
  int phase() const { return phase_; }
  // What the button does: starts a stopped test, stops a running one.
  void toggle();
  void stop();

  ScrollValue* interval = nullptr;
  QAbstractButton* button = nullptr;
  QTimer TMR;

 signals:
  void started();
  void stopped();

 private:
  void tick();

  QString caption_;
  int phases_;
  int phase_ = 0;
  std::function<void(int)> step_;
};

// One group of a colour flash dialog, laid out in a column 216 pixels wide
// at x: caption box, preview, a row of three background swatches ("背景色"),
// a row of their text colours ("文字色"), the interval bar ("間隔") and below
// it the interval label and the test button. The test cycles the three pairs.
struct FlashGroup {
  FlashPreview* preview = nullptr;
  std::array<FlashSwatch*, 3> back{};
  std::array<FlashSwatch*, 3> fore{};
  FlashPairs* pairs = nullptr;
  FlashTest* test = nullptr;
};
struct FlashGroupLook {
  QString caption;
  QString sample;
  QString testCaption;
  int minimumInterval = 1;
};
FlashGroup MakeFlashGroup(QWidget* dialog, int x, const FlashGroupLook& look, Prompter& prompter);
// The row captions left of the groups; the groups start at kFlashGroupLeft.
void PlaceFlashRowCaptions(QWidget* dialog);
inline constexpr int kFlashGroupLeft = 72;
inline constexpr int kFlashGroupWidth = 216;
// Below the groups: the row of the dialog's own buttons.
inline constexpr int kFlashButtonTop = 294;

// A timer interval for a value in 1/100 s. Below 1 the timer would tick
// without pause; 10 ms is the finest the settings offer.
int FlashIntervalMs(int hundredths);
