#include "screens/name_fitting.h"

#include <QFontMetrics>

#include <algorithm>

QSize TextExtent(const QFont& font, const QString& text) {
  return QFontMetrics(font).size(Qt::TextSingleLine, text);
}

std::optional<NameFit> FitName(const QString& name, const QFont& font, const NameFitRule& rule) {
  NameFit fit;
  fit.caption = name;
  if (name.isEmpty()) {
    if (!rule.emptyAsStar) return fit;
    fit.caption = QStringLiteral("*");
  }
  const bool byHeightOnly =
      rule.measure == NameFitRule::Measure::HeightOfOneCharElseWidth && fit.caption.size() == 1;
  const bool byWidthOnly =
      rule.measure == NameFitRule::Measure::HeightOfOneCharElseWidth && !byHeightOnly;
  const int margin = font.italic() ? rule.italicMargin : rule.margin;
  const int step = std::max(1, rule.step);
  QFont trial = font;
  int fitted = 0;
  for (int size = rule.start; size <= rule.maximum; size += step) {
    trial.setPointSize(std::max(1, size));
    const QSize text = TextExtent(trial, fit.caption);
    if (text.height() <= 0) return std::nullopt;
    const bool high = text.height() >= rule.limit.height();
    const bool wide = text.width() >= rule.limit.width();
    if (byHeightOnly ? high : byWidthOnly ? wide : high || wide) {
      fitted = size - margin;
      break;
    }
    fitted = size;  // the largest size tried, should none reach the limit
  }
  // A small box with an italic font would otherwise ask for a size of 0 or
  // less, which no font can take.
  fit.pointSize = std::max(1, fitted);
  trial.setPointSize(fit.pointSize);
  fit.textSize = TextExtent(trial, fit.caption);
  return fit;
}
