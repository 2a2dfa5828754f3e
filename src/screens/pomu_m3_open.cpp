// The real draw lives in its own file so that tests, which script the draw,
// link without it.
#include "engine/draw.h"
#include "screens/pomu_m3_picture_boxes.h"

POMU_M3::POMU_M3(ProgramContext& ctx, QWidget* parent)
    : POMU_M3(ctx, DrawScreenServices{[&ctx] { return Draw(ctx); }, nullptr, nullptr}, parent) {}
