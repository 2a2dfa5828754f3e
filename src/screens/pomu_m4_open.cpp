// The real draw lives in its own file so that tests, which script the draw,
// link without it.
#include "engine/stock_home.h"
#include "screens/pomu_m4_full_pictures.h"

POMU_M4::POMU_M4(ProgramContext& ctx, QWidget* parent)
    : POMU_M4(ctx, DrawScreenServices{[&ctx] { return DrawTicket(ctx); }, nullptr, nullptr},
              parent) {}
