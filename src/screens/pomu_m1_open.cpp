// The real draw lives in its own file so that tests, which script the draw,
// link without it.
#include "engine/draw.h"
#include "screens/pomu_m1_text_reel.h"

POMU_M1::POMU_M1(ProgramContext& ctx, QWidget* parent)
    : POMU_M1(ctx, DrawScreenServices{[&ctx] { Draw(ctx); }, nullptr, nullptr}, parent) {}

POMU_M1* POMU_M1::open(ProgramContext& ctx, std::function<void()> statusTable) {
  auto* screen = new POMU_M1(ctx);
  screen->setAttribute(Qt::WA_DeleteOnClose);
  screen->setStatusTableAction(std::move(statusTable));
  if (!screen->load()) {
    delete screen;
    return nullptr;
  }
  // Full screen rather than merely display-sized, so that a window manager's
  // panels do not stay above it.
  screen->showFullScreen();
  screen->raise();
  screen->activateWindow();
  return screen;
}
