#include "core/drum_strip.h"
#include "core/drum_strip_bitmap.h"
#include "core/kind_pictures.h"
#include "engine/durable_file.h"

#include <QPainter>

#include <algorithm>
#include <vector>

QImage MakeDrumStripCell(const QImage& picture, QSize cellSize, StripDirection direction,
                         const QColor& background) {
  QImage cell(cellSize, QImage::Format_RGB32);
  if (cell.isNull()) return cell;
  cell.fill(background);
  QPainter painter(&cell);
  if (!picture.isNull()) {
    // A picture of other proportions than the screen stands centred at the
    // largest size that fits, never stretched out of its proportions.
    const QRect target(QPoint(1, 1), cellSize);
    if (picture.size() == cellSize)
      painter.drawImage(target.topLeft(), picture);
    else
      painter.drawImage(CentredIn(FitWithin(picture.size(), cellSize), target), picture);
  }
  painter.setPen(kDrumSeparatorColour);
  // The separator leaves the first pixel of its line to the background, as
  // the picture leaves the first column and row: a screen shows the strip
  // one pixel to the left (or above), so that pixel is never seen.
  if (direction == StripDirection::Vertical)
    painter.drawLine(1, 0, cellSize.width() - 1, 0);
  else
    painter.drawLine(0, 1, 0, cellSize.height() - 1);
  return cell;
}

struct DrumStripWriter::State {
  State(const QString& path, StripDirection direction, QSize cellSize, int cellCount)
      : file(path), direction(direction), cellSize(cellSize), cellCount(cellCount) {}

  bool fail(const FileFailure& what) {
    failure = what;
    problem = QStringLiteral("%1: %2").arg(what.step, what.systemText);
    file.abandon();
    return false;
  }

  DurableFileWriter file;
  StripDirection direction;
  QSize cellSize;
  int cellCount;
  StripBitmapLayout layout;
  bool begun = false;
  QString problem;
  FileFailure failure;
};

DrumStripWriter::DrumStripWriter(const QString& path, StripDirection direction, QSize cellSize,
                                 int cellCount)
    : state_(std::make_unique<State>(path, direction, cellSize, cellCount)) {}

DrumStripWriter::~DrumStripWriter() = default;

QString DrumStripWriter::failure() const { return state_->problem; }

FileFailure DrumStripWriter::fileFailure() const { return state_->failure; }

bool DrumStripWriter::begin() {
  State& s = *state_;
  const QSize size = DrumStripSize(s.direction, s.cellSize, s.cellCount);
  if (s.cellCount < 1 || !StripLayoutFor(size.width(), size.height(), &s.layout)) {
    s.problem = QStringLiteral("strip too large for a bitmap");
    return false;
  }
  FileFailure failure;
  char header[kStripHeaderSize];
  WriteStripHeader(s.layout, header);
  if (!s.file.begin(&failure) || !s.file.writeAt(0, header, sizeof header, &failure))
    return s.fail(failure);
  // The file gets its full length at once, so that cells never written
  // (a write that failed midway is abandoned anyway) read as black.
  const qint64 end = s.layout.rowOffset(s.layout.height);
  const char last = 0;
  if (!s.file.writeAt(end - 1, &last, 1, &failure)) return s.fail(failure);
  s.begun = true;
  return true;
}

bool DrumStripWriter::writeCell(int index, const QImage& cell) {
  State& s = *state_;
  if (!s.begun || index < 0 || index >= s.cellCount || cell.size() != s.cellSize) {
    if (s.problem.isEmpty()) s.problem = QStringLiteral("cell %1 not written").arg(index);
    return false;
  }
  // The bitmap's rows are blue, green, red, padded to four bytes: the cell
  // with red and blue swapped, as Format_RGB888 (Qt converts to that format
  // fast, to Format_BGR888 slowly).
  QImage swapped = cell.rgbSwapped();
  const QImage rows = swapped.convertToFormat(QImage::Format_RGB888);
  swapped = QImage();
  const int width = s.cellSize.width();
  const int height = s.cellSize.height();
  const qint64 rowBytes = qint64(width) * 3;
  FileFailure failure;
  if (s.direction == StripDirection::Horizontal) {
    const qint64 column = qint64(index) * rowBytes;
    for (int y = 0; y < height; ++y)
      if (!s.file.writeAt(s.layout.rowOffset(s.layout.fileRow(y)) + column,
                          reinterpret_cast<const char*>(rows.constScanLine(y)), rowBytes, &failure))
        return s.fail(failure);
    return true;
  }
  // A vertical cell is one run of whole rows in the file, stored in reverse
  // order: gather some at a time in that order and write each run at once.
  const int rowsPerWrite = std::max<int>(1, static_cast<int>((4 << 20) / s.layout.stride));
  std::vector<char> run(static_cast<size_t>(s.layout.stride * rowsPerWrite));
  for (int y = 0; y < height; y += rowsPerWrite) {
    const int count = std::min(rowsPerWrite, height - y);
    for (int r = 0; r < count; ++r)
      std::copy_n(reinterpret_cast<const char*>(rows.constScanLine(y + count - 1 - r)),
                  s.layout.stride, run.data() + r * s.layout.stride);
    const int lowest = s.layout.fileRow(index * height + y + count - 1);
    if (!s.file.writeAt(s.layout.rowOffset(lowest), run.data(), s.layout.stride * count, &failure))
      return s.fail(failure);
  }
  return true;
}

bool DrumStripWriter::commit() {
  State& s = *state_;
  if (!s.begun) return false;
  FileFailure failure;
  s.begun = false;
  if (!s.file.finish(&failure)) return s.fail(failure);
  return true;
}

int PaintDrumStrips(std::vector<DrumStripJob>& jobs, QSize cellSize, int kinds,
                    const QColor& background, const std::function<QImage(int kind)>& picture,
                    const std::function<void(int cell)>& progress) {
  int failedCell = -1;
  for (DrumStripJob& job : jobs) job.written = true;
  for (int i = 0; i < kinds + 2; ++i) {
    // One picture, read and stretched once, serves the cell of every strip.
    QImage shown;
    if (failedCell < 0) {
      shown = picture(i < kinds ? i : i - kinds);
      if (shown.isNull()) failedCell = i;
    }
    for (DrumStripJob& job : jobs) {
      if (!job.written) continue;
      job.written =
          job.writer->writeCell(i, MakeDrumStripCell(shown, cellSize, job.direction, background));
    }
    if (progress) progress(i);
  }
  return failedCell;
}

DrumStripPaint PaintDrumStrip(DrumStripWriter& writer, const DrumStripPlan& plan,
                              const std::function<QImage(int kind)>& picture,
                              const std::function<void(int cell)>& progress) {
  std::vector<DrumStripJob> jobs{{&writer, plan.direction}};
  const int failedCell =
      PaintDrumStrips(jobs, plan.cellSize, plan.kinds, plan.background, picture, progress);
  return {failedCell, jobs.front().written};
}
