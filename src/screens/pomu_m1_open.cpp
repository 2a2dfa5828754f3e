// The real draw lives in its own file so that tests, which script the draw,
// link without it.
#include "engine/stock_home.h"
#include "screens/pomu_m1_text_reel.h"

#include <QPointer>

POMU_M1::POMU_M1(ProgramContext& ctx, QWidget* parent)
    : POMU_M1(ctx, DrawScreenServices{[&ctx] { return DrawTicket(ctx); }, nullptr, nullptr},
              parent) {}

POMU_M1* POMU_M1::open(ProgramContext& ctx, const StatusTableOpener& statusTable) {
  // The screen does not block the menu, so the menu can be reached again while
  // it is open; a second screen would run draws on the same results, so the
  // open one comes to the front instead.
  static QPointer<POMU_M1> current;
  if (current) {
    current->raise();
    current->activateWindow();
    return current;
  }
  auto* screen = new POMU_M1(ctx);
  current = screen;
  screen->setAttribute(Qt::WA_DeleteOnClose);
  GiveStatusTable(*screen, statusTable);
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
