#pragma once

#include "screens/draw_screen.h"

#include <QImage>
#include <QPixmap>

#include <array>
#include <vector>

// The grid of boxes of screens 2 and 3: one box per kind, placed in a fixed,
// scattered order so that neighbouring kinds do not sit side by side.
struct BoxGrid {
  int columns = 0;
  int rows = 0;
  QSize box;                // every box has this size
  std::vector<int> places;  // kind index at each place, row by row from the left
  // The box of kind, empty when the grid has no place for it.
  QRect boxRect(int kind) const;
};

// The grid for boxCount places (4, 6, 9 or 12) on a display of the given size.
// A boxCount that is not one of those or has fewer places than kindCount kinds
// gives way to the smallest grid that holds them all.
BoxGrid ChooseBoxGrid(int boxCount, int kindCount, QSize display);

// One box: a coloured panel that may hold a picture painted at 1,1 and
// stretched to the box's size. It leaves mouse input to the screen.
class KindBox final : public QWidget {
 public:
  explicit KindBox(QWidget* parent);
  void setPicture(QImage picture);
  bool hasPicture() const { return !picture_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // Kept in the display's own format, so that painting it is a plain copy.
  QPixmap picture_;
};

// Screens 2 and 3: the boxes of the grid over the window background, the
// timings of the two screens and the colours of their win flash.
class BoxGridScreen : public DrawScreen {
  Q_OBJECT
 public:
  BoxGridScreen(ProgramContext& ctx, DrawScreenServices services, QWidget* parent);

  std::array<KindBox*, 12> PIC1{};
  const BoxGrid& grid() const { return grid_; }

 protected:
  FlashPalette flashPalette() const override;
  void layoutScreen() override;
  // After the boxes are placed: their names, their pictures.
  virtual void layoutBoxes() = 0;

  // The box under pos, -1 for the window between and around the boxes.
  int boxAt(QPoint pos) const;
  int kindsInUse() const;
  // The font of a name on these screens; an empty face is the usual gothic.
  static QFont NameFont(const QString& family, qint16 bold, qint16 italic);

  BoxGrid grid_;
};
