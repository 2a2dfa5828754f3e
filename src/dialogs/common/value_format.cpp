/*
 * Turns numbers into text through digit masks, and reads typed text back into numbers. FormatValue
 * picks a mask section by the value's sign and hands it to FormatSection, which rounds, pads and
 * trims. NumberValue reads the leading number of a text leniently, and CountValue rounds that
 * number and clamps it to 32 bits.
 */
#include "dialogs/common/value_format.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

QString FormatSection(double magnitude, QStringView section, bool negative) {
  const qsizetype point = section.indexOf(u'.');
  const QStringView integerMask = point < 0 ? section : section.left(point);
  const QStringView fractionMask = point < 0 ? QStringView() : section.mid(point + 1);
  const int minimumIntegerDigits = static_cast<int>(integerMask.count(u'0'));
  const int decimals = static_cast<int>(fractionMask.size());
  const int fixedDecimals = static_cast<int>(fractionMask.lastIndexOf(u'0') + 1);

  const QString digits = QString::number(magnitude, 'f', decimals);
  const qsizetype dot = digits.indexOf(u'.');
  QString integerPart = dot < 0 ? digits : digits.left(dot);
  QString fractionPart = dot < 0 ? QString() : digits.mid(dot + 1);

  // With no '0' before the point, a zero integer part vanishes: 0 with "######" gives "", and 0.5
  // with "#.0" gives ".5".
  if (integerPart == u"0" && minimumIntegerDigits == 0) integerPart.clear();
  if (integerPart.size() < minimumIntegerDigits)
    integerPart = QString(minimumIntegerDigits - integerPart.size(), u'0') + integerPart;
  while (fractionPart.size() > fixedDecimals && fractionPart.endsWith(u'0')) fractionPart.chop(1);

  QString text = integerPart;
  if (point >= 0) text += u'.' + fractionPart;
  // A value that rounds to nothing shows without a sign: "0.00000", not "-0.00000".
  const bool showsValue =
      std::any_of(digits.cbegin(), digits.cend(), [](QChar c) { return c.isDigit() && c != u'0'; });
  if (negative && showsValue) text.prepend(u'-');
  return text;
}

}  // namespace

QString FormatValue(double value, QStringView mask) {
  const QList<QStringView> sections = mask.split(u';');
  // A negative or zero value uses the first section, with its sign, unless a section of its own
  // exists; that section shows it without a sign.
  if (value > 0 || (value < 0 && sections.size() < 2) || (value == 0 && sections.size() < 3))
    return FormatSection(std::fabs(value), sections[0], value < 0);
  return FormatSection(std::fabs(value), sections[value < 0 ? 1 : 2], false);
}

QString ProbabilityText(double value) {
  return value > 0 ? FormatValue(value, u"0.00000") : QString();
}

double NumberValue(const QString& text) {
  const QString s = text.normalized(QString::NormalizationForm_KC);
  qsizetype i = 0;
  while (i < s.size() && s[i].isSpace()) ++i;
  const qsizetype start = i;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
  const qsizetype digitsStart = i;
  while (i < s.size() && s[i].isDigit()) ++i;
  if (i < s.size() && s[i] == u'.') {
    ++i;
    while (i < s.size() && s[i].isDigit()) ++i;
  }
  // A lone sign or a lone point holds no digits and reads as 0: "-" and "." both give 0, while
  // ".5" gives 0.5.
  if (i - digitsStart == 0 || (i - digitsStart == 1 && s[digitsStart] == u'.')) return 0;
  qsizetype end = i;
  // An exponent counts only when it has digits: "2e5x" reads as 200000, and "2e" reads as 2.
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    qsizetype j = i + 1;
    if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) ++j;
    const qsizetype exponentDigits = j;
    while (j < s.size() && s[j].isDigit()) ++j;
    if (j > exponentDigits) end = j;
  }
  bool ok = false;
  const double value = s.mid(start, end - start).toDouble(&ok);
  return ok && std::isfinite(value) ? value : 0;
}

qint32 CountValue(const QString& text) {
  // std::round takes halves away from zero, and the clamp keeps the cast defined: "2.5" gives 3,
  // and "3e10" gives 2147483647.
  const double rounded = std::round(NumberValue(text));
  constexpr double kLow = std::numeric_limits<qint32>::min();
  constexpr double kHigh = std::numeric_limits<qint32>::max();
  return static_cast<qint32>(std::clamp(rounded, kLow, kHigh));
}
