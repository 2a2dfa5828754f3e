#pragma once

#include "screens/box_grid_screen.h"

class QLabel;

// Drawing screen 2: every kind as a box with its name; the selection jumps
// from box to box while a draw spins and the result box ends in the stopped
// style.
class POMU_M2 final : public BoxGridScreen {
  Q_OBJECT
 public:
  // The box styles of the settings: "表示", "選択", "停止".
  enum BoxState { Shown = 0, Selected = 1, Stopped = 2 };

  POMU_M2(ProgramContext& ctx, DrawScreenServices services, QWidget* parent = nullptr);
  // With the real draw, sound and pointer services.
  explicit POMU_M2(ProgramContext& ctx, QWidget* parent = nullptr);

  // Box `box` in the background, text colour and font of `state`; the name
  // keeps the size fitted at load.
  void MGSet(int box, int state);

  std::array<QLabel*, 12> LB{};
  int boxState(int box) const { return states_[static_cast<size_t>(box)]; }
  // The fitted point size of each name, and where its text sits in its box.
  int fittedSize(int kind) const { return fitted_[static_cast<size_t>(kind)]; }
  QRect fittedText(int kind) const { return fittedText_[static_cast<size_t>(kind)]; }

 protected:
  CycleRules cycleRules() const override;
  void layoutBoxes() override;
  void mousePressEvent(QMouseEvent* event) override;

  void showKind(int kind) override { MGSet(kind, Selected); }
  void hideKind(int kind) override { MGSet(kind, Shown); }
  // No box is selected between the spin and the first reach step, and the
  // result keeps the style it has until the hold.
  void reachStarting(int) override {}
  void resultReached(int winKind, bool afterReach) override;
  void setFlashColours(qint32 back, qint32 fore) override;
  void restoreColours() override {}
  void holdStarting() override;
  void holdEnded() override;

 private:
  std::array<int, 12> states_{};
  std::array<int, 12> fitted_{};
  std::array<QRect, 12> fittedText_{};
};
