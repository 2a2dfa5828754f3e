#include "dialogs/common/scroll_value.h"

#include "dialogs/common/dialog_style.h"
#include "dialogs/common/value_format.h"

#include <QLabel>
#include <QScrollBar>

ScrollValue::ScrollValue(QWidget* parent, int minimum, int maximum, int largeStep, TextOf text)
    : QObject(parent), text_(std::move(text)) {
  bar = new QScrollBar(Qt::Horizontal, parent);
  bar->setRange(minimum, maximum);
  bar->setSingleStep(1);
  bar->setPageStep(largeStep);
  // Where the bar stands until a value in its range is shown.
  bar->setValue(std::clamp(1, minimum, maximum));
  label = MakeValueLabel(parent);
  showValue(bar->value());
  connect(bar, &QScrollBar::valueChanged, this, [this](int value) {
    showValue(value);
    if (moved_) moved_(value);
  });
}

void ScrollValue::show(int stored) {
  showValue(stored);
  if (stored < bar->minimum() || stored > bar->maximum()) return;
  const QSignalBlocker quiet(bar);
  bar->setValue(stored);
}

void ScrollValue::showValue(int value) {
  shown_ = value;
  label->setText(text_(value));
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
    return FormatValue(value, mask).rightJustified(width, u' ');
  };
}

QString HundredthsText(int value) { return QStringLiteral("( %1/100 秒)").arg(value); }
