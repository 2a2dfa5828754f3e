/*
 * Paints a cover over the whole parent widget: either a title alone, centred, or the event-end
 * title above a table with one row per kind (set, drawn, remaining) and a total row. showEventEnd
 * and showWaiting fill title_ and rows_ and then call cover, which sizes, raises and shows the
 * widget; paintEvent draws only from those two members, so the figures stay as they were at the
 * last show call.
 */
#include "screens/screen_cover.h"

#include <QPainter>

#include <algorithm>

QString EventEndTitle() { return QStringLiteral("本日の抽選は終了しました"); }

ScreenCover::ScreenCover(QWidget* parent) : QWidget(parent) {
  // The screen underneath takes every key and click, as without the cover.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_OpaquePaintEvent);
  hide();
}

void ScreenCover::cover() {
  // The parent's current rect is taken on every call, so a parent resized since the last cover is
  // still covered whole.
  setGeometry(parentWidget()->rect());
  raise();
  show();
  update();
}

void ScreenCover::showEventEnd(const ProgramContext& ctx) {
  title_ = EventEndTitle();
  rows_.clear();
  Row total{QStringLiteral("合計"), 0, 0, 0};
  // The count is clamped to 1..kMaxKinds, so a zero or oversized KindCount still lists at least
  // the first kind and never indexes past kMaxKinds.
  for (int i = 0; i < std::clamp<int>(ctx.env.KindCount, 1, kMaxKinds); ++i) {
    const Row row{ctx.env.KindName[i], ctx.prob.SetCount[i], ctx.prob.DrawnCount[i],
                  qint64(ctx.prob.SetCount[i]) - ctx.prob.DrawnCount[i]};
    total.set += row.set;
    total.drawn += row.drawn;
    total.remaining += row.remaining;
    rows_.push_back(row);
  }
  // The total always comes last; paintEvent relies on that to draw it bold under a double line.
  rows_.push_back(total);
  cover();
}

void ScreenCover::showWaiting() {
  title_ = QStringLiteral("しばらくお待ちください");
  rows_.clear();
  cover();
}

void ScreenCover::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QColor back(16, 24, 56);
  const QColor line(120, 140, 200);
  painter.fillRect(rect(), back);
  const double w = width();
  const double h = height();
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setBold(true);
  painter.setPen(Qt::white);
  if (rows_.empty()) {
    // With no rows only the title is drawn, at a fourteenth of the height but never under 8
    // pixels.
    font.setPixelSize(std::max(8, static_cast<int>(h / 14)));
    painter.setFont(font);
    painter.drawText(rect(), Qt::AlignCenter, title_);
    return;
  }
  // The title over the top sixth, the table below it: every row the same
  // height, as many as there are kinds and the total.
  font.setPixelSize(std::max(8, static_cast<int>(std::min(h / 11, w / 15))));
  painter.setFont(font);
  painter.drawText(QRectF(0, h * 0.03, w, h * 0.16), Qt::AlignCenter, title_);

  // The heading takes a line too. With 3 kinds, 4 rows plus the heading give 5 lines; at h = 1080,
  // 0.72 * 1080 / 5 = 155.5 exceeds h / 9 = 120, so rows are 120 high and a short table is not
  // stretched.
  const int lines = static_cast<int>(rows_.size()) + 1;
  const double top = h * 0.22;
  const double rowHeight = std::min(h * 0.72 / lines, h / 9);
  const double left = w * 0.08;
  const double tableWidth = w * 0.84;
  // Name, set, drawn, remaining.
  const double columns[5] = {0, 0.55, 0.70, 0.85, 1.0};
  // Cell c spans columns[c] to columns[c + 1] of the table width, inset by a fifth of a row height
  // on each side.
  const auto cell = [&](int column, double y) {
    return QRectF(left + tableWidth * columns[column] + rowHeight * 0.2, y,
                  tableWidth * (columns[column + 1] - columns[column]) - rowHeight * 0.4,
                  rowHeight);
  };
  font.setPixelSize(std::max(6, static_cast<int>(rowHeight * 0.55)));
  font.setBold(false);
  painter.setFont(font);
  const QStringList headings{QStringLiteral("景品"), QStringLiteral("本数"), QStringLiteral("当選"),
                             QStringLiteral("残り")};
  painter.setPen(QColor(255, 230, 64));
  for (int c = 0; c < 4; ++c)
    painter.drawText(cell(c, top), (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter,
                     headings[c]);
  for (size_t r = 0; r < rows_.size(); ++r) {
    // The heading sits at top, so row r starts r + 1 row heights below it.
    const double y = top + rowHeight * (double(r) + 1);
    const bool total = r + 1 == rows_.size();
    painter.setPen(QPen(line, std::max(1.0, h / 540)));
    painter.drawLine(QPointF(left, y), QPointF(left + tableWidth, y));
    if (total) painter.drawLine(QPointF(left, y + 3), QPointF(left + tableWidth, y + 3));
    QFont rowFont = font;
    rowFont.setBold(total);
    painter.setFont(rowFont);
    painter.setPen(Qt::white);
    const Row& row = rows_[r];
    const QRectF nameCell = cell(0, y);
    // A long name is cut with an ellipsis to the name cell's width instead of running into the
    // counts.
    painter.drawText(nameCell, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(rowFont).elidedText(row.name, Qt::ElideRight,
                                                      static_cast<int>(nameCell.width())));
    const qint64 values[3] = {row.set, row.drawn, row.remaining};
    for (int c = 1; c < 4; ++c)
      painter.drawText(cell(c, y), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(values[c - 1]));
  }
}
