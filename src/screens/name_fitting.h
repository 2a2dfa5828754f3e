#pragma once

#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// How a kind's name is sized to fill a box (the whole display on screens 1
// and 4, one grid box on screens 2 and 3). Sizes start, start + step, ... up
// to maximum are tried; the first one whose text reaches the limit, less the
// margin, is the fitted size; if none reaches it, the largest size tried.
struct NameFitRule {
  enum class Measure {
    HeightOrWidth,             // reaches when as high or as wide as the box
    HeightOfOneCharElseWidth,  // one character by its height, longer names by width
  };
  int start = 5;
  int step = 5;
  int maximum = 1000;
  QSize limit;
  Measure measure = Measure::HeightOrWidth;
  int margin = 5;
  int italicMargin = 20;  // in place of margin for an italic font
  // An empty name is fitted as "*" when true, and left unfitted otherwise.
  bool emptyAsStar = true;
};

struct NameFit {
  QString caption;    // the text shown: the name, or "*" in place of an empty one
  int pointSize = 0;  // 0: not fitted (an empty name that shows nothing)
  QSize textSize;     // the caption's extent at the fitted size
};

// Fits name in font (name, bold and italic are taken from it). Empty when the
// font cannot be measured, which the screens report as a bad font setting.
std::optional<NameFit> FitName(const QString& name, const QFont& font, const NameFitRule& rule);

// The font of a kind's name on screens 2 to 7; an empty face is the usual gothic.
QFont KindNameFont(const QString& family, qint16 bold, qint16 italic);

// The extent of one line of text in font.
QSize TextExtent(const QFont& font, const QString& text);

// Where a kind's name stands in its box, fixed at load.
struct LabelFitting {
  int size = 0;     // point size; 0 for an empty name that shows nothing
  QRect rect;       // within the box
  QString caption;  // the name, or "*" in place of an empty one
};

// Fits name to the box of rule.limit and centres it there. A fitted size whose
// text still comes out wider than the box (the sizes go up in steps larger
// than the margin) is taken a whole step down, the last size that did not
// reach. Empty as FitName.
std::optional<LabelFitting> FitLabel(const QString& name, const QFont& font,
                                     const NameFitRule& rule);
