#include "core/drum_strip.h"

#include "core/drum_strip_bitmap.h"
#include "engine/durable_file.h"
#include "engine/program_context.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <deque>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString DrumStripFileName(StripDirection direction) {
  return direction == StripDirection::Vertical ? QStringLiteral("drmwork.bmp")
                                               : QStringLiteral("drmworkh.bmp");
}

QSize DrumStripCellSize(const ProgramContext& ctx) {
  const EnvironmentData& e = ctx.env;
  if (e.StartScreenWidth > 0 && e.StartScreenHeight > 0)
    return {e.StartScreenWidth, e.StartScreenHeight};
  if (e.ScreenWidth > 0 && e.ScreenHeight > 0) return {e.ScreenWidth, e.ScreenHeight};
  return ctx.screenSize();
}

QSize DrumStripSize(StripDirection direction, QSize cellSize, int cellCount) {
  return direction == StripDirection::Vertical
             ? QSize(cellSize.width(), cellSize.height() * cellCount)
             : QSize(cellSize.width() * cellCount, cellSize.height());
}

namespace {

// Reads the cells of a strip file through one descriptor kept open: a strip
// replaced by a rebuild meanwhile is still read whole, from the old file.
class FileDrumCells final : public DrumCells {
 public:
  FileDrumCells(int fd, StripBitmapLayout layout, StripDirection direction, QSize cellSize,
                int cellCount)
      : fd_(fd),
        layout_(layout),
        direction_(direction),
        cellSize_(cellSize),
        cellCount_(cellCount) {}
  ~FileDrumCells() override { ::close(fd_); }

  StripDirection direction() const override { return direction_; }
  int cellCount() const override { return cellCount_; }
  QSize cellSize() const override { return cellSize_; }

  void releaseCache() const override { recent_.clear(); }

  QImage cell(int index) const override {
    if (index < 0 || index >= cellCount_) return {};
    for (const auto& [cached, image] : recent_)
      if (cached == index) return image;
    QImage image = read(index);
    if (image.isNull()) return image;
    // A drum shows one or two cells and moves on to the next: three cells
    // kept cover the cells in view and the one just left.
    if (recent_.size() == 3) recent_.pop_front();
    recent_.emplace_back(index, image);
    return image;
  }

 private:
  QImage read(int index) const {
    const int width = cellSize_.width();
    const int height = cellSize_.height();
    // The file's rows are blue, green, red: copied as they are into an image
    // taken for red, green, blue, converted by Qt's vectorised conversion and
    // swapped back in place (Qt has no fast path from BGR888).
    QImage image(cellSize_, QImage::Format_RGB888);
    if (image.isNull()) return image;
    const bool vertical = direction_ == StripDirection::Vertical;
    const int firstRow = vertical ? index * height : 0;
    const qint64 columnOffset = vertical ? 0 : qint64(index) * width * 3;
    // Rows of a vertical cell lie next to each other in the file: read them
    // some at a time. Those of a horizontal cell are one piece of each row.
    const int rowsPerRead =
        vertical ? std::max<int>(1, static_cast<int>((1 << 20) / layout_.stride)) : 1;
    const qint64 rowBytes = vertical ? layout_.stride : qint64(width) * 3;
    std::vector<uchar> buffer(static_cast<size_t>(rowBytes * rowsPerRead));
    for (int y = 0; y < height; y += rowsPerRead) {
      const int rows = std::min(rowsPerRead, height - y);
      // The file rows of y .. y + rows - 1 are contiguous; the one of lowest
      // offset is the last of them in a bottom-up file.
      const int lowest = layout_.fileRow(firstRow + (layout_.bottomUp ? y + rows - 1 : y));
      const qint64 offset = layout_.rowOffset(lowest) + columnOffset;
      const qint64 size = vertical ? rowBytes * rows : rowBytes;
      if (!ReadAt(offset, buffer.data(), size)) return {};
      for (int r = 0; r < rows; ++r) {
        const int inBuffer = layout_.bottomUp ? rows - 1 - r : r;
        std::copy_n(buffer.data() + qint64(inBuffer) * rowBytes, qint64(width) * 3,
                    image.scanLine(y + r));
      }
    }
    QImage cell = image.convertToFormat(QImage::Format_RGB32);
    image = QImage();
    cell.rgbSwap();
    return cell;
  }

  bool ReadAt(qint64 offset, uchar* data, qint64 size) const {
    while (size > 0) {
      const ssize_t got = ::pread(fd_, data, static_cast<size_t>(size), static_cast<off_t>(offset));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      data += got;
      offset += got;
      size -= got;
    }
    return true;
  }

  int fd_;
  StripBitmapLayout layout_;
  StripDirection direction_;
  QSize cellSize_;
  int cellCount_;
  mutable std::deque<std::pair<int, QImage>> recent_;
};

}  // namespace

std::unique_ptr<DrumCells> OpenDrumStrip(const ProgramContext& ctx, StripDirection direction,
                                         QString* problem) {
  const auto fail = [problem](const QString& why) -> std::unique_ptr<DrumCells> {
    if (problem) *problem = why;
    return nullptr;
  };
  const QString name = DrumStripFileName(direction);
  const QString path = FindFileIgnoringCase(ctx.programFolder, name);
  if (path.isEmpty()) return fail(QStringLiteral("%1 がありません。").arg(name));
  const int fd =
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return fail(QStringLiteral("%1 を開けません。").arg(name));
  struct stat st;
  char header[kStripHeaderSize];
  StripBitmapLayout layout;
  const bool readable = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                        ::pread(fd, header, sizeof header, 0) == ssize_t(sizeof header) &&
                        ParseStripHeader(header, st.st_size, &layout);
  if (!readable) {
    ::close(fd);
    return fail(QStringLiteral("%1 はドラム画像として読めません。").arg(name));
  }
  const int kinds = ctx.env.KindCount;
  const QSize cellSize = DrumStripCellSize(ctx);
  const QSize expected = DrumStripSize(direction, cellSize, kinds + 2);
  if (kinds < 1 || QSize(layout.width, layout.height) != expected) {
    ::close(fd);
    return fail(QStringLiteral("%1 (%2 × %3) は画面 (%4 × %5) と種類数 %6 に合いません。")
                    .arg(name)
                    .arg(layout.width)
                    .arg(layout.height)
                    .arg(cellSize.width())
                    .arg(cellSize.height())
                    .arg(kinds));
  }
  return std::make_unique<FileDrumCells>(fd, layout, direction, cellSize, kinds + 2);
}
