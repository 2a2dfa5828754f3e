// The real draw lives in its own file so that tests, which script the draw,
// link without it.
#include "engine/stock_home.h"
#include "screens/pomu_m2_box_grid.h"

POMU_M2::POMU_M2(ProgramContext& ctx, QWidget* parent)
    : POMU_M2(ctx, DrawScreenServices{[&ctx] { return DrawTicket(ctx); }, nullptr, nullptr},
              parent) {}
