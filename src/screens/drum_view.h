#pragma once

#include "core/drum_cells.h"
#include "screens/drum_motion.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <deque>
#include <map>
#include <memory>

// The drum on screen (PIC1 with its reach panels PIC2 and PIC3): it paints
// only the one or two cells in view and, while a panel is out, the faces of
// the panel in view, each taken from the strip a cell at a time. Nothing is
// composed into a full panel or strip image. Mouse input goes to the screen.
class DrumView final : public QWidget {
 public:
  DrumView(StripDirection direction, QWidget* parent);

  void setCells(std::unique_ptr<DrumCells> cells);
  const DrumCells* cells() const { return cells_.get(); }
  StripDirection direction() const { return direction_; }

  // Where the strip stands (StripOffset); repaints, and names to the cells
  // the cell that comes into view next in the direction the strip moved.
  void setStripOffset(qint32 offset);
  qint32 stripOffset() const { return offset_; }
  // A panel out over the drum: its faces in order along the slide, its start
  // relative to the screen and the one-pixel jitter across the slide.
  void setPanel(PanelKind kind, std::array<qint16, 3> faces, qint32 offset, int jitter);
  PanelKind panel() const { return panel_; }
  qint32 panelOffset() const { return panelOffset_; }
  int panelJitter() const { return jitter_; }

  // Cells converted for painting: every kind's while they fit in a budget
  // (up to 1440p), else the few cells last shown.
  int cachedCells() const { return static_cast<int>(cache_.size()); }
  // Hidden for a while (screen 7's other drum): drops every cell kept here
  // and in the strip store, so only the drum in use holds pictures.
  void releaseCells();
  // Shown and about to turn: the strip store prepares for it.
  void warmUp() const {
    if (cells_) cells_->warmUp();
  }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QImage& cellImage(int index, const QRect& needed);
  void paintCell(class QPainter& painter, int index, QPoint place);
  int kindCells() const;
  void readAhead(qint32 moved);
  void paintStrip(class QPainter& painter);
  void paintPanel(class QPainter& painter);

  StripDirection direction_;
  std::unique_ptr<DrumCells> cells_;
  qint32 offset_ = 0;
  PanelKind panel_ = PanelKind::None;
  std::array<qint16, 3> faces_{};
  qint32 panelOffset_ = 0;
  int jitter_ = 0;
  int keptCellLimit() const;

  // A cell the strip store is still converting is kept with whole false and
  // asked for again on every paint until it is done.
  struct Kept {
    QImage image;
    bool whole = true;
  };
  std::map<int, Kept> cache_;
  // The cells kept, the one shown last first.
  std::deque<int> recent_;
};

// Cells made from the kinds' names on a plain background: what a drum shows
// when its strip picture cannot be read even after a rebuild, so the screen
// never stands blank. Each cell is drawn when asked for; the last few are kept.
class NameDrumCells final : public DrumCells {
 public:
  NameDrumCells(StripDirection direction, QSize cellSize, QStringList names, QColor back,
                QColor fore);
  StripDirection direction() const override { return direction_; }
  int cellCount() const override { return static_cast<int>(names_.size()) + 2; }
  QSize cellSize() const override { return size_; }
  QImage cell(int index) const override;
  void releaseCache() const override { made_.clear(); }

 private:
  StripDirection direction_;
  QSize size_;
  QStringList names_;
  QColor back_;
  QColor fore_;
  mutable std::map<int, QImage> made_;
};
