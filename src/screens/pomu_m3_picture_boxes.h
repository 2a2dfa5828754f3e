#pragma once

#include "screens/box_grid_screen.h"

class QLabel;

// Drawing screen 3: the grid of screen 2, where each box hides a picture of
// its kind under a backdrop with the kind's name. The spin reveals one
// picture at a time; the result shows its picture while every other box
// carries the winner's name. In display mode it draws by itself.
class POMU_M3 final : public BoxGridScreen {
  Q_OBJECT
 public:
  POMU_M3(ProgramContext& ctx, DrawScreenServices services, QWidget* parent = nullptr);
  // With the real draw, sound and pointer services.
  explicit POMU_M3(ProgramContext& ctx, QWidget* parent = nullptr);

  // The name and backdrop of the box revealed last come back; those of box
  // go, so that its picture shows. The state is not used on this screen.
  void MGSet(int box, int state);
  // Every box in use gets its own name and the name colours again.
  void RestoreNames();
  // Every box in use carries the winner's name.
  void ShowWinnerNames();

  std::array<QLabel*, 12> LX1{};  // backdrops
  std::array<QLabel*, 12> LB{};   // names
  // Where each kind's name sits in its box (the base's fitting is for the
  // whole display, which this screen does not use).
  const LabelFitting& labelFit(int kind) const { return LabelFit[static_cast<size_t>(kind)]; }
  int revealedBox() const { return RevealedBox; }
  // The box shows its picture: neither its backdrop nor its name covers it.
  bool pictureShows(int box) const;

 protected:
  CycleRules cycleRules() const override;
  bool startsDrawsInDisplayMode() const override { return true; }
  void layoutBoxes() override;
  void mousePressEvent(QMouseEvent* event) override;

  void showKind(int kind) override { MGSet(kind, 1); }
  void hideKind(int kind) override { MGSet(kind, 0); }
  void drawStarting() override { RestoreNames(); }
  void reachStarting(int shownKind) override;
  void resultReached(int winKind, bool afterReach) override;
  void setFlashColours(qint32 back, qint32 fore) override;
  void restoreColours() override;
  void holdStarting() override;

 private:
  bool layoutNames();
  void loadPictures();
  void setName(int box, const QString& caption, const LabelFitting& fit);
  void colourOthers(qint32 back, qint32 fore);
  bool onName(QPoint pos) const;

  std::array<LabelFitting, 12> LabelFit{};
  int RevealedBox = 0;
};
