#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

struct EnvironmentData;
struct ProbabilityData;
class QPainter;
class QPagedPaintDevice;
class QRectF;

// One line of the winning-status table: a kind in use, or the total.
struct StatusLine {
  QString name;
  qint64 set = 0;
  qint64 drawn = 0;
  qint64 remaining = 0;
};

// The headings of the table's four columns: 景品, 本数, 当選, 残り.
const QStringList& StatusHeadings();

// The kinds in use with their tickets set, drawn and left, then the total
// "合計" (added in 64 bits: twelve counts of a stock never overflow it).
std::vector<StatusLine> StatusLines(const EnvironmentData& e, const ProbabilityData& p);

// The table as a sheet of paper (PDF, printer), black on white: a title with
// the time it was made, the headings, the lines, and the 検証コード line
// (empty: none) large under them.
void PaintStatusSheet(QPainter& painter, const QRectF& page, const std::vector<StatusLine>& lines,
                      const QString& codeLine, const QDateTime& when);

// The sheet on one A4 page of device (a PDF writer or a printer). False when
// the device cannot be painted on.
bool PrintStatusSheet(QPagedPaintDevice& device, const std::vector<StatusLine>& lines,
                      const QString& codeLine, const QDateTime& when);

// The sheet as the bytes of a PDF file.
QByteArray StatusSheetPdf(const std::vector<StatusLine>& lines, const QString& codeLine,
                          const QDateTime& when);
