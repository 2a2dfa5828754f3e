#pragma once

#include "core/drum_cells.h"
#include "screens/draw_screen.h"

#include <QImage>

#include <array>
#include <functional>
#include <memory>

class QLabel;

// The picture of one kind over the whole display, read from the vertical drum
// strip a cell at a time. It stands one pixel to the left of the display, as
// the strip's cells are laid out, so the last column of the display is the
// window's own surface.
class StripPicture final : public QWidget {
 public:
  explicit StripPicture(QWidget* parent);
  void setCells(const DrumCells* cells);
  // Shows cell index; only a change of cell is read and painted.
  void showCell(int index);
  int cellShown() const { return shown_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const DrumCells* cells_ = nullptr;
  QImage cell_;  // the one cell in view, shared with the strip's own cache
  int shown_ = -1;
};

// Drawing screen 4: one full-screen picture per kind. The spin jumps from
// picture to picture at random, a reach alternates the candidates, the win
// flash blinks the picture with the kind's name, and the result may stand as
// the name alone until a click. In display mode it draws by itself.
class POMU_M4 final : public DrawScreen {
  Q_OBJECT
 public:
  static constexpr bool kShowsDrumStrips = true;
  using StripOpener = std::function<std::unique_ptr<DrumCells>()>;

  POMU_M4(ProgramContext& ctx, DrawScreenServices services, QWidget* parent = nullptr);
  // With the real draw, sound and pointer services.
  explicit POMU_M4(ProgramContext& ctx, QWidget* parent = nullptr);

  // Where the pictures come from; the vertical strip file unless a test says
  // otherwise. Set before load.
  void setStripOpener(StripOpener opener) { openStrip_ = std::move(opener); }

  // Frame k fills the display.
  void ShowKindPicture(int kind);
  // The shown kind's name, at its fitted size and place, on the window
  // background (seen wherever the picture is hidden).
  void ShowResultName();

  StripPicture* PIC1 = nullptr;
  QLabel* LB = nullptr;
  // The kind whose picture is in view, -1 before the first.
  int pictureKind() const { return PIC1->cellShown(); }
  bool pictureShows() const { return !PIC1->isHidden(); }
  bool nameShows() const;

 protected:
  FlashPalette flashPalette() const override { return {}; }
  CycleRules cycleRules() const override;
  bool loadContent() override;
  void layoutScreen() override;
  bool startsDrawsInDisplayMode() const override { return true; }
  void mousePressEvent(QMouseEvent* event) override;

  void showKind(int kind) override { ShowKindPicture(kind); }
  // The next picture replaces the one in view: nothing to take away first.
  void hideKind(int) override {}
  void drawStarting() override;
  void winFlashStarting(int winKind) override;
  // Each win-flash tick turns the picture off or on.
  void setFlashColours(qint32 back, qint32 fore) override;
  void restoreColours() override;
  void showResultText(int kind) override;
  void hideResultText() override;

 private:
  bool stripUsable(const DrumCells* cells) const;

  StripOpener openStrip_;
  std::unique_ptr<DrumCells> strip_;
};
