/*
 * The bar's valueChanged updates the label and the typed box and calls the moved handler, and the
 * box's valueChanged moves the bar. show() sets the label without firing the bar's signal. shown_
 * holds what the label displays, which may lie outside the bar's range.
 */
#include "dialogs/common/scroll_value.h"

#include "dialogs/common/dialog_style.h"
#include "dialogs/common/value_format.h"

#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSpinBox>

ScrollValue::ScrollValue(QWidget* parent, int minimum, int maximum, int largeStep, TextOf text)
    : QObject(parent), text_(std::move(text)) {
  bar = new QScrollBar(Qt::Horizontal, parent);
  bar->setRange(minimum, maximum);
  bar->setSingleStep(1);
  bar->setPageStep(largeStep);
  // Where the bar stands until a value in its range is shown.
  bar->setValue(std::clamp(1, minimum, maximum));
  label = MakeValueLabel(parent);
  // The number box fills the label inside its frame and follows it.
  box = new QSpinBox(label);
  box->setRange(minimum, maximum);
  box->setButtonSymbols(QAbstractSpinBox::NoButtons);
  box->setFrame(false);
  box->setFont(label->font());
  box->setAlignment(Qt::AlignCenter);
  // With keyboard tracking, each typed digit emits valueChanged, so the bar follows while the
  // number is being typed.
  box->setKeyboardTracking(true);
  box->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  // The filter keeps the box over the label's contents as the label is resized or shown.
  label->installEventFilter(this);
  showValue(bar->value());
  connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
    showValue(value);
    if (moved_) moved_(value);
  });
  connect(box, &QSpinBox::valueChanged, this, [this](int value) {
    // Equal values mean the bar did not move. This happens when a value outside the bar was shown
    // and the operator then types the bar's own value. The bar emits nothing in that case, so the
    // label is refreshed here.
    if (value != bar->value())
      bar->setValue(value);
    else if (value != shown_)
      showValue(value);  // a stored value beyond the bar, typed back
  });
}

void ScrollValue::setUnit(const QString& suffix, const QString& prefix) {
  box->setSuffix(suffix);
  box->setPrefix(prefix);
}

void ScrollValue::show(int stored) {
  showValue(stored);
  // Out-of-range values leave the bar where it is. In range, the blocker stops valueChanged, so
  // loading a stored value neither repeats showValue nor calls the moved handler.
  if (stored < bar->minimum() || stored > bar->maximum()) return;
  const QSignalBlocker quiet(bar);
  bar->setValue(stored);
}

void ScrollValue::showValue(int value) {
  shown_ = value;
  label->setText(text_(value));
  // A stored value beyond the bar's reach shows in the label as it is.
  const bool inRange = value >= box->minimum() && value <= box->maximum();
  // Outside the range the box is hidden, so the label's own text shows the value.
  box->setVisible(inRange);
  if (inRange && box->value() != value) {
    // The blocker stops the new box value from echoing back into the bar through the box's
    // handler.
    const QSignalBlocker quiet(box);
    box->setValue(value);
  }
}

bool ScrollValue::eventFilter(QObject* watched, QEvent* event) {
  if (watched == label && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
    box->setGeometry(label->contentsRect());
    box->setAlignment(label->alignment());
  }
  return QObject::eventFilter(watched, event);
}

QLabel* MakeValueLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  label->setAlignment(Qt::AlignCenter);
  QFont font(QStringLiteral("ＭＳ ゴシック"));
  font.setPointSizeF(11.25);
  label->setFont(font);
  PaintBox(label, Qt::white);
  return label;
}

ScrollValue::TextOf MaskedText(QStringView mask, int width) {
  return [mask = mask.toString(), width](int value) {
    // For example, with width 3 a formatted "5" becomes "  5", and a text longer than the width is
    // left whole.
    return FormatValue(value, mask).rightJustified(width, u' ');
  };
}

QString HundredthsText(int value) { return QStringLiteral("( %1/100 秒)").arg(value); }

void ShowHundredthsUnit(ScrollValue& value) {
  value.setUnit(QStringLiteral("/100 秒)"), QStringLiteral("( "));
}
