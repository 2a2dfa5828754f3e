#pragma once

#include "core/stored_colour.h"
#include "screens/draw_screen.h"
#include "screens/hithyo_status_table.h"

#include <array>

class QLabel;

// Drawing screen 1: one large text label per kind in the middle of the
// display, changing at every spin step.
class POMU_M1 final : public DrawScreen {
  Q_OBJECT
 public:
  POMU_M1(ProgramContext& ctx, DrawScreenServices services, QWidget* parent = nullptr);
  // With the real draw, sound and pointer services.
  explicit POMU_M1(ProgramContext& ctx, QWidget* parent = nullptr);

  // Creates, loads and shows the screen without blocking the caller; it
  // deletes itself when closed. Null when the program was told to end.
  static POMU_M1* open(ProgramContext& ctx, const StatusTableOpener& statusTable = {});

  std::array<QLabel*, 12> LB{};
  QLabel* Label2 = nullptr;

  // The fitted point size of each label (0: not fitted).
  std::array<int, 12> fittedSizes() const { return fittedSizes_; }
  // The kind whose label is visible, or -1.
  int visibleKind() const;

 protected:
  FlashPalette flashPalette() const override;
  void layoutScreen() override;
  void mousePressEvent(QMouseEvent* event) override;

  void showKind(int kind) override;
  void hideKind(int kind) override;
  void setFlashColours(qint32 back, qint32 fore) override;
  void restoreColours() override;

 private:
  bool fitLabel(int i, int width, int height);

  std::array<int, 12> fittedSizes_{};
};
