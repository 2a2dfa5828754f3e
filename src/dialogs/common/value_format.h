#pragma once

#include <QString>
#include <QStringView>

// Number masks as the settings dialogs show them, after the masks of the
// program this one replaces: '0' is a digit that always shows, '#' a digit
// that shows only when it carries value, '.' the decimal point. A mask may
// have up to three sections "positive;negative;zero"; a negative value shown
// by its own section loses its sign. Examples: "######" shows 0 as "",
// "#####0" shows 0 as "0", "0.00000;#;#" shows 0.3 as "0.30000" and 0 as "".
QString FormatValue(double value, QStringView mask);

// Probabilities: five decimals, and an empty box for 0 or less.
QString ProbabilityText(double value);

// The number at the start of a text box's text, the way a typed value is read:
// leading blanks skipped, digits with an optional sign, point and exponent,
// whatever follows ignored, 0 when nothing numeric leads. Full-width digits
// typed through the input method count as digits.
double NumberValue(const QString& text);

// NumberValue rounded to a whole count and kept within 32 bits.
qint32 CountValue(const QString& text);
