/*
 * Builds and prints the status sheet. StatusLines turns the environment and probability data into
 * one line per kind in use plus a closing total. PaintStatusSheet lays out a title with a
 * timestamp, a heading row, the lines and an optional code line on any painter, with every size
 * taken from the page width. PrintStatusSheet puts an A4 portrait layout with 20 mm margins on a
 * paged device and paints into it. StatusSheetPdf runs the same print into an in-memory PDF at 300
 * dpi.
 */
#include "screens/status_sheet.h"

#include "engine/draw_picks.h"
#include "engine/environment_data.h"
#include "engine/probability_data.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace {

const QString kStatusSheetFace = QStringLiteral("ＭＳ Ｐゴシック");

// Counts use Japanese locale grouping, so 12345 prints as 12,345.
QString SheetCount(qint64 n) { return QLocale(QLocale::Japanese).toString(n); }

}  // namespace

const QStringList& StatusHeadings() {
  static const QStringList headings{QStringLiteral("景品"), QStringLiteral("本数"),
                                    QStringLiteral("当選"), QStringLiteral("残り")};
  return headings;
}

std::vector<StatusLine> StatusLines(const EnvironmentData& e, const ProbabilityData& p) {
  std::vector<StatusLine> lines;
  StatusLine total{QStringLiteral("合計")};
  for (int i = 0; i < KindsInUse(e); ++i) {
    const StatusLine line{e.KindName[i], p.SetCount[i], p.DrawnCount[i],
                          qint64{p.SetCount[i]} - p.DrawnCount[i]};
    total.set += line.set;
    total.drawn += line.drawn;
    total.remaining += line.remaining;
    lines.push_back(line);
  }
  // The total is the last line; PaintStatusSheet draws the last line bold under a rule.
  lines.push_back(total);
  return lines;
}

void PaintStatusSheet(QPainter& painter, const QRectF& page, const std::vector<StatusLine>& lines,
                      const QString& codeLine, const QDateTime& when) {
  painter.save();
  painter.fillRect(page, Qt::white);
  painter.setPen(Qt::black);
  // Sizes in parts of the page's width, whatever the device's resolution.
  const double unit = page.width() / 40;
  QFont title(kStatusSheetFace);
  title.setPixelSize(qRound(unit * 1.6));
  title.setBold(true);
  QFont body(kStatusSheetFace);
  body.setPixelSize(qRound(unit));
  QFont code(kStatusSheetFace);
  code.setPixelSize(qRound(unit * 1.5));
  code.setBold(true);

  double y = page.top();
  painter.setFont(title);
  const double titleHeight = QFontMetricsF(title).height();
  painter.drawText(QRectF(page.left(), y, page.width(), titleHeight), Qt::AlignLeft,
                   QStringLiteral("当選状況"));
  painter.setFont(body);
  // The timestamp uses the title's rectangle, aligned right and bottom, so it stands on the
  // title's line.
  painter.drawText(QRectF(page.left(), y, page.width(), titleHeight),
                   Qt::AlignRight | Qt::AlignBottom,
                   when.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")));
  // Half a title height is left as a gap before the table.
  y += titleHeight * 1.5;

  // Name column, then three count columns of equal width, right-aligned.
  const double countWidth = page.width() * 0.16;
  // Each count column takes 16% of the width, which leaves 52% for the names.
  const double nameWidth = page.width() - 3 * countWidth;
  const double rowHeight = QFontMetricsF(body).height() * 1.5;
  const auto drawRow = [&](const QStringList& cells, bool bold) {
    QFont font = body;
    font.setBold(bold);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    // The name cell stops one unit short of the first count column, so an elided name keeps a gap
    // before the numbers.
    const QRectF nameCell(page.left(), y, nameWidth - unit, rowHeight);
    painter.drawText(nameCell, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(cells[0], Qt::ElideRight, nameCell.width()));
    for (int c = 1; c < 4; ++c)
      painter.drawText(
          QRectF(page.left() + nameWidth + (c - 1) * countWidth, y, countWidth, rowHeight),
          Qt::AlignRight | Qt::AlignVCenter, cells[c]);
    y += rowHeight;
  };
  const auto rule = [&](double width) {
    painter.setPen(QPen(Qt::black, width));
    painter.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
  };
  drawRow(StatusHeadings(), true);
  rule(unit / 10);
  for (size_t i = 0; i < lines.size(); ++i) {
    const StatusLine& line = lines[i];
    const bool total = i + 1 == lines.size();
    // Only the heading and the total are ruled off; the kind lines between them have no rules.
    if (total) rule(unit / 10);
    drawRow({line.name, SheetCount(line.set), SheetCount(line.drawn), SheetCount(line.remaining)},
            total);
  }
  if (!codeLine.isEmpty()) {
    // One empty row separates the table from the code line, which wraps within the rest of the
    // page.
    y += rowHeight;
    painter.setFont(code);
    painter.drawText(QRectF(page.left(), y, page.width(), page.bottom() - y),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, codeLine);
  }
  painter.restore();
}

bool PrintStatusSheet(QPagedPaintDevice& device, const std::vector<StatusLine>& lines,
                      const QString& codeLine, const QDateTime& when) {
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
  QPainter painter;
  if (!painter.begin(&device)) return false;
  // Only the paint rect's size is used; the sheet is painted from the painter's origin.
  const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
  PaintStatusSheet(painter, QRectF(QPointF(0, 0), QSizeF(page.size())), lines, codeLine, when);
  // The result of end() is returned, so a failed write is reported as false.
  return painter.end();
}

QByteArray StatusSheetPdf(const std::vector<StatusLine>& lines, const QString& codeLine,
                          const QDateTime& when) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setTitle(QStringLiteral("当選状況"));
  writer.setCreator(QStringLiteral("pomurika"));
  writer.setResolution(300);
  // On failure an empty array is returned instead of a partial PDF.
  if (!PrintStatusSheet(writer, lines, codeLine, when)) return {};
  buffer.close();
  return bytes;
}
