// The real draw lives in its own file so that tests, which script the draw,
// link without it.
#include "engine/stock_home.h"
#include "screens/pomu_m3_picture_boxes.h"

POMU_M3::POMU_M3(ProgramContext& ctx, QWidget* parent)
    : POMU_M3(ctx, DrawScreenServices{[&ctx] { return DrawTicket(ctx); }, nullptr, nullptr},
              parent) {}
