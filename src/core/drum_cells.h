#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

struct ProgramContext;

enum class StripDirection { Vertical, Horizontal };

// A drum strip, read a cell at a time. Cell i (0 .. kinds + 1) is the W x H
// block of the strip that starts at row i x H (vertical strip) or column i x W
// (horizontal strip), its separator line included; cells `kinds` and
// `kinds + 1` repeat kinds 0 and 1 so a drum passing from the last kind to the
// first shows no seam. Screens never hold the whole strip: they ask for the
// one or two cells in view. Asking again for a cell just shown is cheap (the
// store keeps the few cells last read); the returned image is shared, not copied.
// A moving drum names the cell it will need next with prefetch(): a store that
// reads from a file reads it meanwhile on a worker thread, so that cell() then
// finds it ready instead of reading on the paint path.
class DrumCells {
 public:
  virtual ~DrumCells() = default;
  virtual StripDirection direction() const = 0;
  virtual int cellCount() const = 0;   // kinds + 2
  virtual QSize cellSize() const = 0;  // W x H
  // A null image when the cell cannot be read.
  virtual QImage cell(int index) const = 0;
  // The part `needed` (in the cell's own pixels) of cell index, for a paint
  // that reads only that part: a store converting the cell meanwhile waits
  // only until those pixels are done. *whole tells whether every pixel of
  // the image is done; while it is not, nothing outside `needed` may be read
  // from it, and the next paint asks again.
  virtual QImage cellPart(int index, const QRect& /*needed*/, bool* whole) const {
    *whole = true;
    return cell(index);
  }
  // Starts reading cell index ahead of need, unless it is kept already or a
  // read ahead is under way. Never waits. endFirst: the cell comes into view
  // by its last rows (vertical strip) or columns (horizontal strip), so a
  // store that converts a cell piece by piece starts there.
  virtual void prefetch(int /*index*/, bool /*endFirst*/ = false) const {}
  // True when cell(index) would return without reading.
  virtual bool ready(int /*index*/) const { return true; }
  // True while a read ahead is under way.
  virtual bool prefetching() const { return false; }
  // The drum is shown and may soon turn: a store that reads large cells
  // prepares their memory meanwhile, off the paint path. Never waits.
  virtual void warmUp() const {}
  // The drum is out of sight or the screen closes: waits for a read ahead
  // under way, then the cells kept for showing again go.
  virtual void releaseCache() const {}
};

// Cells held in memory: small strips and tests.
class MemoryDrumCells final : public DrumCells {
 public:
  MemoryDrumCells(StripDirection direction, QList<QImage> cells)
      : direction_(direction), cells_(std::move(cells)) {}
  StripDirection direction() const override { return direction_; }
  int cellCount() const override { return static_cast<int>(cells_.size()); }
  QSize cellSize() const override { return cells_.isEmpty() ? QSize() : cells_.front().size(); }
  QImage cell(int index) const override {
    return index >= 0 && index < cells_.size() ? cells_[index] : QImage();
  }

 private:
  StripDirection direction_;
  QList<QImage> cells_;
};

// Running totals of the strip stores' reading, kept for measuring a spin:
// nanoseconds on the steady clock, a few clock reads per cell read.
struct DrumReadMarks {
  std::atomic<qint64> waitNs{0};      // the paint path waiting for a read ahead
  std::atomic<qint64> pathReadNs{0};  // cells read on the paint path itself
  std::atomic<int> pathReads{0};
  std::atomic<qint64> aheadNs{0};     // reads ahead, wall time on the worker
  std::atomic<qint64> aheadCpuNs{0};  // the same, the worker's processor time
  std::atomic<int> aheads{0};         // reads ahead finished
  std::atomic<bool> reading{false};   // a read ahead under way
};
DrumReadMarks& TheDrumReadMarks();

// Opens "drmwork.bmp" (vertical) or "drmworkh.bmp" (horizontal) in the program
// folder. Null, with the reason in *problem, when the file is missing, cannot
// be read, or does not match the screen size and `KindCount` (the caller then
// asks for a rebuild through ctx.hooks.rebuildDrumPictures and opens again).
std::unique_ptr<DrumCells> OpenDrumStrip(const ProgramContext& ctx, StripDirection direction,
                                         QString* problem);
// The same, with afterBand called on the read-ahead worker each time it has
// converted a band of cell index: rows (vertical strip) or columns
// (horizontal strip) lo .. hi - 1 are done. A test holds the worker there.
using DrumBandHook = std::function<void(int index, int lo, int hi)>;
std::unique_ptr<DrumCells> OpenDrumStrip(const ProgramContext& ctx, StripDirection direction,
                                         QString* problem, DrumBandHook afterBand);
