#include "core/drum_strip.h"

#include "core/drum_strip_bitmap.h"
#include "engine/durable_file.h"
#include "engine/program_context.h"

#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtEndian>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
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

DrumReadMarks& TheDrumReadMarks() {
  static DrumReadMarks marks;
  return marks;
}

namespace {

qint64 SteadyNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

qint64 ThreadCpuNs() {
  timespec t{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The file's rows are blue, green, red, which is the byte order of a 32-bit
// pixel of Format_RGB32 in memory without its last byte: each pixel is taken
// as four bytes with the top one set. The last pixel of a row is put together
// byte by byte, as its fourth byte may lie beyond the row.
void BgrRowToRgb32Plain(const uchar* from, int x, int width, uchar* to) {
  auto* out = reinterpret_cast<quint32*>(to);
  for (; x + 1 < width; ++x) {
    quint32 pixel;
    std::memcpy(&pixel, from + qint64(x) * 3, sizeof pixel);
    out[x] = qFromLittleEndian(pixel) | 0xFF000000u;
  }
  if (x < width) {
    const uchar* last = from + qint64(x) * 3;
    out[x] = 0xFF000000u | quint32(last[2]) << 16 | quint32(last[1]) << 8 | last[0];
  }
}

#if defined(__x86_64__) || defined(__i386__)
// Four pixels at a time: one 16-byte load, a byte shuffle that spreads 12
// bytes over four pixels, the top bytes set. A load reads 4 bytes past its
// four pixels, so the last pixels of the row go the plain way.
__attribute__((target("ssse3"))) void BgrRowToRgb32Ssse3(const uchar* from, int width, uchar* to) {
  const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  int x = 0;
  for (; x + 6 <= width; x += 4) {
    const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + qint64(x) * 3));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + qint64(x) * 4),
                     _mm_or_si128(_mm_shuffle_epi8(in, spread), opaque));
  }
  BgrRowToRgb32Plain(from, x, width, to);
}
#endif

void BgrRowToRgb32(const uchar* from, int width, uchar* to) {
#if defined(__x86_64__) || defined(__i386__)
  static const bool ssse3 = __builtin_cpu_supports("ssse3");
  if (ssse3) return BgrRowToRgb32Ssse3(from, width, to);
#endif
  BgrRowToRgb32Plain(from, 0, width, to);
}

// Memory for large cells. A 2160p cell is 33 MB: in fresh memory every 4 KB
// page faults on its first write, so large cells are placed on 2 MB
// boundaries and offered to the kernel for huge pages, a few dozen faults a
// cell instead of thousands. The first huge pages a drum takes can still
// cost the kernel a compaction each: cells read in the first turn of a spin
// took 70-120 ms against 28 ms later. So the blocks of large cells are used
// again: a cell let go leaves its block for the next, and a drum about to
// turn has its blocks made and touched on its worker beforehand (warm). The
// blocks kept and the cells out together stay within kBudget; the strip
// stores open at one time share them (screen 7's two drums have cells of one
// size and show one at a time), and they go back to the system with the last
// store and the last cell. Small cells are plain images.
class CellBlocks {
 public:
  explicit CellBlocks(QSize cellSize)
      : size_(cellSize),
        bytesPerLine_(qsizetype(cellSize.width()) * 4),
        bytes_(RoundedBytes(size_t(bytesPerLine_) * size_t(std::max(0, cellSize.height())))) {}
  ~CellBlocks() {
    for (void* data : spare_) std::free(data);
  }
  CellBlocks(const CellBlocks&) = delete;
  CellBlocks& operator=(const CellBlocks&) = delete;

  // The blocks for cells of cellSize: those of a store still open with cells
  // of that size, or new ones.
  static std::shared_ptr<CellBlocks> For(QSize cellSize) {
    static std::mutex mutex;
    static std::weak_ptr<CellBlocks> open;
    std::lock_guard lock(mutex);
    std::shared_ptr<CellBlocks> blocks = open.lock();
    if (!blocks || blocks->size_ != cellSize) {
      blocks = std::make_shared<CellBlocks>(cellSize);
      open = blocks;
    }
    return blocks;
  }

  bool large() const { return bytes_ >= kHugePage; }

  // A cell image to be filled; null when there is no memory for it.
  static QImage newImage(const std::shared_ptr<CellBlocks>& blocks) {
    if (!blocks->large()) return QImage(blocks->size_, QImage::Format_RGB32);
    void* data = blocks->take();
    if (!data) return {};
    auto* held = new Held{blocks, data};
    return QImage(
        static_cast<uchar*>(data), blocks->size_.width(), blocks->size_.height(),
        blocks->bytesPerLine_, QImage::Format_RGB32,
        [](void* info) {
          auto* held = static_cast<Held*>(info);
          held->blocks->give(held->data);
          delete held;
        },
        held);
  }

  // Makes and touches blocks up to the budget, unless stop() says a cell is
  // wanted meanwhile. On a worker, before a drum turns.
  void warm(const std::function<bool()>& stop) {
    if (!large()) return;
    for (;;) {
      {
        std::lock_guard lock(mutex_);
        if (spare_.size() + out_ >= kBudget) return;
      }
      if (stop()) return;
      void* data = fresh();
      if (!data) return;
      // One write a page makes the kernel place every page now.
      for (size_t at = 0; at < bytes_; at += 4096) static_cast<volatile uchar*>(data)[at] = 0;
      give(data, false);
    }
  }

 private:
  static constexpr size_t kHugePage = size_t(2) << 20;
  // A turning drum holds seven cells at most: five kept by the drum (a
  // three-face panel with two strip cells beside it), those the store
  // keeps, the one read ahead.
  static constexpr size_t kBudget = 7;

  struct Held {
    std::shared_ptr<CellBlocks> blocks;
    void* data;
  };

  static size_t RoundedBytes(size_t bytes) {
    return bytes < kHugePage ? bytes : (bytes + kHugePage - 1) / kHugePage * kHugePage;
  }

  void* take() {
    {
      std::lock_guard lock(mutex_);
      ++out_;
      if (!spare_.empty()) {
        void* data = spare_.back();
        spare_.pop_back();
        return data;
      }
    }
    void* data = fresh();
    if (!data) {
      std::lock_guard lock(mutex_);
      --out_;
    }
    return data;
  }

  void give(void* data, bool wasOut = true) {
    {
      std::lock_guard lock(mutex_);
      if (wasOut) --out_;
      if (spare_.size() + out_ < kBudget) {
        spare_.push_back(data);
        return;
      }
    }
    std::free(data);
  }

  void* fresh() const {
    void* data = std::aligned_alloc(kHugePage, bytes_);
    if (data) ::madvise(data, bytes_, MADV_HUGEPAGE);
    return data;
  }

  const QSize size_;
  const qsizetype bytesPerLine_;
  const size_t bytes_;
  mutable std::mutex mutex_;
  std::vector<void*> spare_;
  size_t out_ = 0;
};

// Reads the cells of a strip file through one descriptor kept open: a strip
// replaced by a rebuild meanwhile is still read whole, from the old file.
// The cell named by prefetch() is read on a worker thread of this store's own,
// a band of rows at a time from the side that comes into view first (a
// vertical strip; a horizontal cell is one band), and the paint waits only
// for the bands it is about to show. The store waits for
// the worker whenever it lets go of its cells and before it closes the file,
// so nothing outlives it.
class FileDrumCells final : public DrumCells {
 public:
  FileDrumCells(int fd, StripBitmapLayout layout, StripDirection direction, QSize cellSize,
                int cellCount, DrumBandHook afterBand)
      : fd_(fd),
        layout_(layout),
        direction_(direction),
        cellSize_(cellSize),
        cellCount_(cellCount),
        afterBand_(std::move(afterBand)),
        blocks_(CellBlocks::For(cellSize)) {
    // One read ahead at a time: a second would only compete with the first.
    worker_.setMaxThreadCount(1);
  }
  ~FileDrumCells() override {
    dropPending();
    worker_.waitForDone();
    ::close(fd_);
  }

  StripDirection direction() const override { return direction_; }
  int cellCount() const override { return cellCount_; }
  QSize cellSize() const override { return cellSize_; }

  void releaseCache() const override {
    dropPending();
    worker_.waitForDone();
    std::lock_guard lock(mutex_);
    recent_.clear();
    ahead_ = {};
  }

  void warmUp() const override {
    if (!blocks_->large()) return;
    std::lock_guard lock(mutex_);
    if (warming_) return;
    warming_ = true;
    worker_.start([this] {
      // After a read under way; a cell named meanwhile is read first, and
      // the rest of the warming waits for the next time the drum is shown.
      blocks_->warm([this] {
        std::lock_guard lock(mutex_);
        return ahead_.running || pending_.index >= 0;
      });
      std::lock_guard lock(mutex_);
      warming_ = false;
    });
  }

  QImage cell(int index) const override {
    bool whole = false;
    return cellPart(index, QRect(QPoint(0, 0), cellSize_), &whole);
  }

  QImage cellPart(int index, const QRect& needed, bool* whole) const override {
    *whole = true;
    if (index < 0 || index >= cellCount_) return {};
    {
      std::unique_lock lock(mutex_);
      if (const QImage* kept = find(index)) return *kept;
      if (ahead_.index == index || pending_.index == index) {
        // Being read, or next to be: waiting for the bands in view beats
        // reading the cell a second time.
        const bool vertical = direction_ == StripDirection::Vertical;
        const QRect part = needed.intersected(QRect(QPoint(0, 0), cellSize_));
        const int from = vertical ? part.top() : part.left();
        const int to = part.isEmpty() ? from : (vertical ? part.bottom() : part.right()) + 1;
        const auto covered = [&] {
          if (pending_.index == index) return false;
          return ahead_.index != index || !ahead_.running ||
                 (!part.isEmpty() && ahead_.done.first <= from && to <= ahead_.done.second);
        };
        if (!covered()) {
          const qint64 since = SteadyNs();
          settled_.wait(lock, covered);
          TheDrumReadMarks().waitNs += SteadyNs() - since;
        }
        if (const QImage* kept = find(index)) return *kept;
        if (ahead_.index == index && ahead_.running) {
          *whole = false;
          return ahead_.image;
        }
        if (ahead_.index == index) {
          const QImage image = std::exchange(ahead_, {}).image;
          if (!image.isNull()) return keep(index, image);
        }
      }
    }
    const qint64 since = SteadyNs();
    QImage image = read(index);
    TheDrumReadMarks().pathReadNs += SteadyNs() - since;
    ++TheDrumReadMarks().pathReads;
    if (image.isNull()) return image;
    std::lock_guard lock(mutex_);
    return keep(index, image);
  }

  void prefetch(int index, bool endFirst) const override {
    if (index < 0 || index >= cellCount_) return;
    std::lock_guard lock(mutex_);
    if (ahead_.index == index || find(index)) return;
    // A paint shows a cell once its bands in view are done, so the drum
    // names the next cell while the worker is still at this one: it is read
    // as soon as the worker is free, with nothing idle between. The first
    // cell named stays named: the drum names the one after it when it comes
    // into view, and waits for it then.
    if (ahead_.running) {
      if (pending_.index < 0) pending_ = {index, endFirst};
      return;
    }
    startAhead(index);
    worker_.start([this, index, endFirst] { readAhead(index, endFirst); });
  }

  bool ready(int index) const override {
    std::lock_guard lock(mutex_);
    return find(index) || (ahead_.index == index && !ahead_.running && !ahead_.image.isNull());
  }

  bool prefetching() const override {
    std::lock_guard lock(mutex_);
    return ahead_.running || pending_.index >= 0;
  }

 private:
  // Under mutex_.
  const QImage* find(int index) const {
    for (const auto& [cached, image] : recent_)
      if (cached == index) return &image;
    return nullptr;
  }
  // Under mutex_. A drum shows one or two cells and moves on to the next:
  // three cells kept cover the cells in view and the one just left.
  const QImage& keep(int index, const QImage& image) const {
    if (recent_.size() == 3) recent_.pop_front();
    recent_.emplace_back(index, image);
    return recent_.back().second;
  }

  // Under mutex_. The step that brings the cell read ahead into view asks
  // for the one after it before the view is painted: the cell read goes with
  // the kept ones, where the paint finds it.
  void startAhead(int index) const {
    if (!ahead_.image.isNull()) keep(ahead_.index, ahead_.image);
    ahead_ = {index, true, QImage(), {}};
    pending_ = {};
    TheDrumReadMarks().reading = true;
  }

  void dropPending() const {
    std::lock_guard lock(mutex_);
    pending_ = {};
  }

  // On the worker: the cell named, then the one named meanwhile, if any.
  void readAhead(int index, bool endFirst) const {
    for (;;) {
      readBands(index, endFirst);
      std::lock_guard lock(mutex_);
      if (pending_.index < 0 || find(pending_.index)) {
        pending_ = {};
        return;
      }
      index = pending_.index;
      endFirst = pending_.endFirst;
      startAhead(index);
      settled_.notify_all();
    }
  }

  // Rows (vertical strip) or columns (horizontal strip) of a cell.
  int extent() const {
    return direction_ == StripDirection::Vertical ? cellSize_.height() : cellSize_.width();
  }
  // How many rows or columns the worker converts before it tells the paint.
  // At a full step a tenth of a cell comes into view a frame. Rows are read
  // a megabyte at a time anyway. A band of columns costs a read per row of
  // the cell, so a horizontal cell is one band, a read per row: in memory
  // made ahead it is whole in about 15 ms of a 2160p spin's 65 ms between
  // cells, and two bands (twice the reads) cost the spin more processor time
  // than their earlier start saved.
  int bandSize() const {
    if (direction_ == StripDirection::Vertical)
      return std::min(RowsPerRead(), (cellSize_.height() + 15) / 16);
    return cellSize_.width();
  }
  int RowsPerRead() const { return std::max<int>(1, static_cast<int>((1 << 20) / layout_.stride)); }

  // On the worker: converts cell index band after band from the side that
  // comes into view first, publishing after each how much is done.
  void readBands(int index, bool endFirst) const {
    const qint64 since = SteadyNs();
    const qint64 cpuSince = ThreadCpuNs();
    QImage image = CellBlocks::newImage(blocks_);
    // The pixels are written through this pointer while the paint holds
    // copies of the image: it is taken while the image is still this
    // thread's alone, so that no copy is made of it.
    uchar* const bits = image.isNull() ? nullptr : image.bits();
    const int all = extent();
    const int band = std::max(1, bandSize());
    {
      std::lock_guard lock(mutex_);
      ahead_.image = image;
      ahead_.done = endFirst ? std::pair{all, all} : std::pair{0, 0};
    }
    std::pair<int, int> done = endFirst ? std::pair{all, all} : std::pair{0, 0};
    bool failed = bits == nullptr;
    while (!failed && done.second - done.first < all) {
      const int from = endFirst ? std::max(0, done.first - band) : done.second;
      const int to = endFirst ? done.first : std::min(all, done.second + band);
      failed = !convert(index, from, to, bits, image.bytesPerLine());
      if (failed) break;
      done = endFirst ? std::pair{from, done.second} : std::pair{done.first, to};
      const bool last = done.second - done.first == all;
      if (last) finishMarks(since, cpuSince);
      {
        std::lock_guard lock(mutex_);
        ahead_.done = done;
        ahead_.running = !last;
        settled_.notify_all();
      }
      if (afterBand_) afterBand_(index, done.first, done.second);
    }
    if (!failed) return;
    // Nothing of a cell that could not be read is shown: the paint reads it
    // itself, and finds the same fault.
    finishMarks(since, cpuSince);
    std::lock_guard lock(mutex_);
    ahead_.image = QImage();
    ahead_.done = {};
    ahead_.running = false;
    settled_.notify_all();
  }

  static void finishMarks(qint64 since, qint64 cpuSince) {
    DrumReadMarks& marks = TheDrumReadMarks();
    marks.aheadNs += SteadyNs() - since;
    marks.aheadCpuNs += ThreadCpuNs() - cpuSince;
    ++marks.aheads;
    marks.reading = false;
  }

  // The whole cell, on the calling thread.
  QImage read(int index) const {
    QImage image = CellBlocks::newImage(blocks_);
    if (image.isNull()) return image;
    if (!convert(index, 0, extent(), image.bits(), image.bytesPerLine())) return {};
    return image;
  }

  // Converts rows (vertical strip) or columns (horizontal strip) from .. to - 1
  // of cell index into the cell's pixels at bits. Safe on any thread: it reads
  // with pread and touches nothing shared but those pixels.
  bool convert(int index, int from, int to, uchar* bits, qsizetype bytesPerLine) const {
    const int width = cellSize_.width();
    const int height = cellSize_.height();
    if (direction_ == StripDirection::Horizontal) {
      // A band of columns is one piece of each of the cell's rows.
      const qint64 columnOffset = (qint64(index) * width + from) * 3;
      const qint64 pieceBytes = qint64(to - from) * 3;
      std::vector<uchar> buffer(static_cast<size_t>(pieceBytes));
      for (int y = 0; y < height; ++y) {
        if (!ReadAt(layout_.rowOffset(layout_.fileRow(y)) + columnOffset, buffer.data(),
                    pieceBytes))
          return false;
        BgrRowToRgb32(buffer.data(), to - from, bits + bytesPerLine * y + qint64(from) * 4);
      }
      return true;
    }
    // Rows of a vertical cell lie next to each other in the file: read them
    // some at a time.
    const int rowsPerRead = RowsPerRead();
    const qint64 rowBytes = layout_.stride;
    const int firstRow = index * height;
    std::vector<uchar> buffer(static_cast<size_t>(rowBytes * std::min(rowsPerRead, to - from)));
    for (int y = from; y < to; y += rowsPerRead) {
      const int rows = std::min(rowsPerRead, to - y);
      // The file rows of y .. y + rows - 1 are contiguous; the one of lowest
      // offset is the last of them in a bottom-up file.
      const int lowest = layout_.fileRow(firstRow + (layout_.bottomUp ? y + rows - 1 : y));
      if (!ReadAt(layout_.rowOffset(lowest), buffer.data(), rowBytes * rows)) return false;
      for (int r = 0; r < rows; ++r) {
        const int inBuffer = layout_.bottomUp ? rows - 1 - r : r;
        BgrRowToRgb32(buffer.data() + qint64(inBuffer) * rowBytes, width,
                      bits + bytesPerLine * (y + r));
      }
    }
    return true;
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

  // The cell read ahead: running while the worker converts it, its rows or
  // columns done.first .. done.second - 1 finished; then its image (null when
  // the read failed) until it is shown or replaced.
  struct Ahead {
    int index = -1;
    bool running = false;
    QImage image;
    std::pair<int, int> done;
  };

  int fd_;
  StripBitmapLayout layout_;
  StripDirection direction_;
  QSize cellSize_;
  int cellCount_;
  DrumBandHook afterBand_;
  std::shared_ptr<CellBlocks> blocks_;
  mutable std::mutex mutex_;
  mutable std::condition_variable settled_;
  mutable std::deque<std::pair<int, QImage>> recent_;
  mutable Ahead ahead_;
  // The cell named while another is read ahead.
  struct Pending {
    int index = -1;
    bool endFirst = false;
  };
  mutable Pending pending_;
  mutable bool warming_ = false;  // under mutex_
  mutable QThreadPool worker_;
};

}  // namespace

std::unique_ptr<DrumCells> OpenDrumStrip(const ProgramContext& ctx, StripDirection direction,
                                         QString* problem) {
  return OpenDrumStrip(ctx, direction, problem, {});
}

std::unique_ptr<DrumCells> OpenDrumStrip(const ProgramContext& ctx, StripDirection direction,
                                         QString* problem, DrumBandHook afterBand) {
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
  return std::make_unique<FileDrumCells>(fd, layout, direction, cellSize, kinds + 2,
                                         std::move(afterBand));
}
