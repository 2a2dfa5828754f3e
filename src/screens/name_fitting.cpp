#include "screens/name_fitting.h"

#include <QFontMetrics>

#include <algorithm>
#include <map>

QFont KindNameFont(const QString& family, qint16 bold, qint16 italic) {
  QFont font(family.isEmpty() ? QStringLiteral("ＭＳ ゴシック") : family);
  font.setBold(bold != 0);
  font.setItalic(italic != 0);
  return font;
}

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
  const int count = rule.maximum >= rule.start ? (rule.maximum - rule.start) / step + 1 : 0;
  const auto sizeAt = [&](int i) { return rule.start + i * step; };
  QFont trial = font;
  bool unreadable = false;
  std::map<int, bool> reachedAt;  // by index into the sizes tried
  const auto reaches = [&](int i) {
    if (const auto known = reachedAt.find(i); known != reachedAt.end()) return known->second;
    trial.setPointSize(std::max(1, sizeAt(i)));
    const QSize text = TextExtent(trial, fit.caption);
    if (text.height() <= 0) unreadable = true;
    const bool high = text.height() >= rule.limit.height();
    const bool wide = text.width() >= rule.limit.width();
    return reachedAt[i] = byHeightOnly ? high : byWidthOnly ? wide : high || wide;
  };
  // The answer is the first size that reaches the limit. Opening a font at a
  // new size costs about a millisecond, so rather than trying every size from
  // the smallest, the search starts where one measurement, scaled, puts the
  // answer and walks from there; text grows with its size, so the answer is
  // the same.
  int first = count;  // none reaches
  if (count > 0) {
    const int reference = count - 1;
    trial.setPointSize(std::max(1, sizeAt(reference)));
    const QSize big = TextExtent(trial, fit.caption);
    if (big.height() <= 0) return std::nullopt;
    const double perPoint = 1.0 / std::max(1, sizeAt(reference));
    const double needHeight = rule.limit.height() / (big.height() * perPoint);
    const double needWidth = rule.limit.width() / std::max(1e-9, big.width() * perPoint);
    const double need = byHeightOnly  ? needHeight
                        : byWidthOnly ? needWidth
                                      : std::min(needHeight, needWidth);
    int i = std::clamp(static_cast<int>((need - rule.start) / step), 0, count - 1);
    if (reaches(i)) {
      while (i > 0 && reaches(i - 1)) --i;
      first = i;
    } else {
      while (i + 1 < count && !reaches(i + 1)) ++i;
      first = i + 1;
    }
  }
  if (unreadable) return std::nullopt;
  // None reaching leaves the largest size tried.
  const int fitted = first < count ? sizeAt(first) - margin : count > 0 ? sizeAt(count - 1) : 0;
  // A small box with an italic font would otherwise ask for a size of 0 or
  // less, which no font can take.
  fit.pointSize = std::max(1, fitted);
  trial.setPointSize(fit.pointSize);
  fit.textSize = TextExtent(trial, fit.caption);
  return fit;
}

std::optional<LabelFitting> FitLabel(const QString& name, const QFont& font,
                                     const NameFitRule& rule) {
  std::optional<NameFit> fit = FitName(name, font, rule);
  if (!fit) return std::nullopt;
  if (fit->pointSize > 0 && fit->textSize.width() > rule.limit.width()) {
    QFont smaller = font;
    fit->pointSize = std::max(1, fit->pointSize + rule.margin - rule.step);
    smaller.setPointSize(fit->pointSize);
    fit->textSize = TextExtent(smaller, fit->caption);
  }
  LabelFitting f;
  f.size = fit->pointSize;
  f.caption = fit->caption;
  f.rect = QRect(QPoint(qRound((rule.limit.width() - fit->textSize.width()) / 2.0),
                        qRound((rule.limit.height() - fit->textSize.height()) / 2.0)),
                 fit->textSize);
  return f;
}
