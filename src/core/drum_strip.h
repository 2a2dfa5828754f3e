#pragma once

#include "core/drum_cells.h"
#include "engine/durable_file.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

struct EnvironmentData;
struct ProgramContext;

// The two drum strips as files: Windows bitmaps, 24 bits a pixel, rows bottom
// up, in the program folder. A strip is never held whole: the writer takes it
// a cell at a time and the reader (OpenDrumStrip) gives it back the same way,
// so a 12-kind strip at 3840 x 2160 (464 MB as one image) costs a cell or two.

// "drmwork.bmp" for the vertical strip, "drmworkh.bmp" for the horizontal one.
QString DrumStripFileName(StripDirection direction);

// The size of one cell: the display size taken at start-up, or the current
// one where that is not known. Strips are built at it and checked against it.
QSize DrumStripCellSize(const ProgramContext& ctx);

// The strip's whole size in pixels for cells of cellSize.
QSize DrumStripSize(StripDirection direction, QSize cellSize, int cellCount);

// One cell as the strip holds it: the background colour, the picture at the
// largest size with its own proportions that fits the cell, centred in the
// cell moved by 1,1 (a picture of the cell's size has its last column and row
// outside the cell, under the neighbouring cell's separator), and the
// separator in dark blue (0,0,128) along the cell's first row (vertical strip,
// from column 1) or first column (horizontal strip, from row 1). A null
// picture gives a cell of background only. The same cell serves every place
// of the strip: each cell's separator covers what the cell before spills.
QImage MakeDrumStripCell(const QImage& picture, QSize cellSize, StripDirection direction,
                         const QColor& background);

inline const QColor kDrumSeparatorColour(0, 0, 128);

// Writes a strip a cell at a time into a temporary file beside its place;
// commit puts it in place atomically (temp + flush + rename). Cells not
// written stay black; a writer destroyed before commit leaves the old strip as
// it was and removes its temporary file.
class DrumStripWriter {
 public:
  DrumStripWriter(const QString& path, StripDirection direction, QSize cellSize, int cellCount);
  ~DrumStripWriter();
  DrumStripWriter(const DrumStripWriter&) = delete;
  DrumStripWriter& operator=(const DrumStripWriter&) = delete;

  // Creates the temporary file and writes the bitmap's header. False when the
  // file cannot be created or the strip is too large for a bitmap.
  bool begin();
  // cell must have the cell size. False when the write failed.
  bool writeCell(int index, const QImage& cell);
  bool commit();
  // What failed, for the log; empty while all went well.
  QString failure() const;
  // The same, for the operator's message (cause and system text).
  FileFailure fileFailure() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// What a strip is built from.
struct DrumStripPlan {
  StripDirection direction = StripDirection::Vertical;
  QSize cellSize;
  int kinds = 0;  // the strip has kinds + 2 cells
  QColor background;
};

struct DrumStripPaint {
  int failedCell = -1;   // the first cell without a picture; -1 when every cell has one
  bool written = false;  // every cell reached the temporary file
};

// Paints the cells in order into writer (begun): cell i shows kind i, cells
// kinds and kinds + 1 show kinds 0 and 1. picture(kind) gives the kind's
// picture (stretched to the cell or not; null when the kind has none). The
// first cell without a picture ends the painting: it and every cell after it
// keep the background only. progress(cell) runs after each cell is written.
DrumStripPaint PaintDrumStrip(DrumStripWriter& writer, const DrumStripPlan& plan,
                              const std::function<QImage(int kind)>& picture,
                              const std::function<void(int cell)>& progress = {});

// Both strips in one pass, as PaintDrumStrip paints one: each kind's picture
// is read and stretched once for all of them. written tells, per strip,
// whether every cell reached its file. Returns the first cell without a
// picture, -1 when every cell had one.
struct DrumStripJob {
  DrumStripWriter* writer = nullptr;  // begun
  StripDirection direction = StripDirection::Vertical;
  bool written = false;
};
int PaintDrumStrips(std::vector<DrumStripJob>& jobs, QSize cellSize, int kinds,
                    const QColor& background, const std::function<QImage(int kind)>& picture,
                    const std::function<void(int cell)>& progress = {});
