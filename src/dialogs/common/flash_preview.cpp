/*
 * FlashPreview paints one colour pair behind its centred sample, and FlashSwatch turns left-button
 * presses and double clicks into signals. FlashPairs wires each swatch to show its pair or to
 * choose a colour. FlashTest drives a QTimer whose ticks call a step function with a cycling
 * phase. MakeFlashGroup builds one column of these at fixed pixel positions and gives the test a
 * step that shows pair phase, so a running test cycles through the three pairs.
 */
#include "dialogs/common/flash_preview.h"

#include "core/stored_colour.h"
#include "dialogs/common/dialog_style.h"
#include "dialogs/common/scroll_value.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QScrollBar>

#include <algorithm>

FlashPreview::FlashPreview(const QString& sampleText, QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  sample = new QLabel(sampleText, this);
  sample->setAlignment(Qt::AlignCenter);
  QFont font(QStringLiteral("ＭＳ ゴシック"));
  font.setPointSize(24);
  sample->setFont(font);
  // The label is translucent so the background painted on the frame shows behind the text.
  sample->setAttribute(Qt::WA_TranslucentBackground);
  // Stored colours are 0x00BBGGRR, so the preview starts as white text on black until a pair is
  // shown.
  showPair(0, 0xFFFFFF);
}

void FlashPreview::showPair(qint32 back, qint32 fore) {
  // The values are kept so back() and fore() report the pair shown last.
  back_ = back;
  fore_ = fore;
  PaintBox(this, StoredColour(back));
  QPalette text = sample->palette();
  text.setColor(QPalette::WindowText, StoredColour(fore));
  sample->setPalette(text);
}

void FlashPreview::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // The sample is not in a layout, so it is stretched over the frame's contents on each resize,
  // which keeps the text centred inside the border.
  sample->setGeometry(contentsRect());
}

FlashSwatch::FlashSwatch(QWidget* parent) : ColourSwatch(parent) {
  setToolTip(QStringLiteral("ダブルクリックで色指定ができます。"));
}

void FlashSwatch::mousePressEvent(QMouseEvent* event) {
  // Only the left button reports, but the base class still receives every press.
  if (event->button() == Qt::LeftButton) emit clicked();
  ColourSwatch::mousePressEvent(event);
}

void FlashSwatch::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
  ColourSwatch::mouseDoubleClickEvent(event);
}

FlashPairs::FlashPairs(FlashPreview* preview, std::span<FlashSwatch* const> back,
                       std::span<FlashSwatch* const> fore, Prompter& prompter, QObject* parent)
    : QObject(parent),
      preview_(preview),
      back_(back.begin(), back.end()),
      fore_(fore.begin(), fore.end()) {
  // Pair i needs a swatch in both vectors, because show() indexes both with the same number.
  Q_ASSERT(back_.size() == fore_.size());
  for (int i = 0; i < count(); ++i) {
    // Both swatches of a pair get the same two handlers, and each handler captures the pair index
    // i by value.
    for (FlashSwatch* swatch : {back_[i], fore_[i]}) {
      connect(swatch, &FlashSwatch::clicked, this, [this, i] { show(i); });
      // The prompter is captured by reference. The colour is chosen first, and the pair is then
      // shown with whatever value the swatch holds, so after a cancel the unchanged pair is shown
      // again.
      connect(swatch, &FlashSwatch::doubleClicked, this, [this, i, swatch, &prompter] {
        ChooseSwatchColour(prompter, swatch);
        show(i);
      });
    }
  }
}

void FlashPairs::show(int pair) { preview_->showPair(back_[pair]->value(), fore_[pair]->value()); }

FlashTest::FlashTest(QWidget* parent, int minimumInterval, const QString& caption, int phases,
                     std::function<void(int)> step)
    : QObject(parent), caption_(caption), phases_(std::max(1, phases)), step_(std::move(step)) {
  interval = new ScrollValue(parent, minimumInterval, 100, 10, HundredthsText);
  ShowHundredthsUnit(*interval);
  button = MakeButton(caption, parent);
  button->setToolTip(QStringLiteral("表示状態のテストです。"));
  // The timer takes the bar's starting value now, and every later bar move resets it, so
  // loadInterval needs no timer call of its own.
  TMR.setInterval(FlashIntervalMs(intervalValue()));
  interval->onMoved([this](int value) { TMR.setInterval(FlashIntervalMs(value)); });
  connect(&TMR, &QTimer::timeout, this, [this] { tick(); });
  connect(button, &QAbstractButton::clicked, this, [this] { toggle(); });
}

void FlashTest::loadInterval(int stored) {
  if (stored < interval->bar->minimum() || stored > interval->bar->maximum()) return;
  interval->bar->setValue(stored);
}

int FlashTest::intervalValue() const { return interval->bar->value(); }

void FlashTest::toggle() {
  if (running()) {
    stop();
    return;
  }
  // The original caption stays in caption_ so that stop() can restore it.
  button->setText(QStringLiteral("STOP"));
  TMR.start();
  emit started();
}

void FlashTest::stop() {
  // Because of this guard, stop() on a stopped test neither touches the timer nor emits stopped().
  if (!running()) return;
  TMR.stop();
  button->setText(caption_);
  emit stopped();
}

void FlashTest::tick() {
  // The phase advances before the step runs, so with 3 phases and phase 0 the ticks give 1, 2, 0,
  // 1, and so on. The first tick of a fresh test therefore shows pair 1.
  phase_ = (phase_ + 1) % phases_;
  step_(phase_);
}

// For example, 20 gives 200 ms, and 0 or any negative value gives 10 ms.
int FlashIntervalMs(int hundredths) { return std::max(1, hundredths) * 10; }

namespace {

// Swatches are 64 wide and their left edges are 76 apart, so three of them span 76*2+64 = 216, the
// group width.
constexpr int kSwatchWidth = 64;
constexpr int kSwatchPitch = 76;
// The row tops are shared with PlaceFlashRowCaptions so its captions line up with these rows.
constexpr int kBackRowTop = 138;
constexpr int kForeRowTop = 174;
constexpr int kIntervalTop = 216;

}  // namespace

FlashGroup MakeFlashGroup(QWidget* dialog, int x, const FlashGroupLook& look, Prompter& prompter) {
  FlashGroup group;
  Place(MakeCaptionBox(look.caption, dialog), x, 8, kFlashGroupWidth, 24);
  group.preview = new FlashPreview(look.sample, dialog);
  Place(group.preview, x, 40, kFlashGroupWidth, 88);
  // Three pairs fill the arrays of FlashGroup, and swatch k of both rows sits at x + 76k.
  for (int k = 0; k < 3; ++k) {
    group.back[k] = new FlashSwatch(dialog);
    Place(group.back[k], x + kSwatchPitch * k, kBackRowTop, kSwatchWidth, 28);
    group.fore[k] = new FlashSwatch(dialog);
    Place(group.fore[k], x + kSwatchPitch * k, kForeRowTop, kSwatchWidth, 28);
  }
  // The spans are taken over the two std::arrays, and FlashPairs copies the pointers into its own
  // vectors. The dialog is the parent of the new object.
  FlashPairs* pairs = new FlashPairs(group.preview, group.back, group.fore, prompter, dialog);
  group.pairs = pairs;
  // The step lambda captures the FlashPairs pointer, so each tick shows pair phase in the preview.
  group.test = new FlashTest(dialog, look.minimumInterval, look.testCaption, pairs->count(),
                             [pairs](int phase) { pairs->show(phase); });
  Place(group.test->interval->bar, x, kIntervalTop, kFlashGroupWidth, 20);
  Place(group.test->interval->label, x, kIntervalTop + 30, 120, 26);
  // The button takes the remaining width to the right of the 120-wide label, after an 8-pixel gap.
  Place(group.test->button, x + 128, kIntervalTop + 28, kFlashGroupWidth - 128, 30);
  return group;
}

void PlaceFlashRowCaptions(QWidget* dialog) {
  const std::pair<QString, int> rows[] = {{QStringLiteral("背景色"), kBackRowTop + 2},
                                          {QStringLiteral("文字色"), kForeRowTop + 2},
                                          {QStringLiteral("間隔"), kIntervalTop - 2}};
  // Captions sit at x 8, left of the groups at 72, and are shifted two pixels to line up with the
  // swatch rows and the bar.
  for (const auto& [caption, y] : rows) Place(new QLabel(caption, dialog), 8, y, 60, 24);
}
