// The real draw lives in its own file so that tests, which script the draw,
// link without it.
#include "engine/stock_home.h"
#include "screens/drum_screen.h"

template <int N>
DrumScreenNo<N>::DrumScreenNo(ProgramContext& ctx, QWidget* parent)
    : DrumScreenNo(ctx, DrawScreenServices{[&ctx] { return DrawTicket(ctx); }, nullptr, nullptr},
                   parent) {}

template class DrumScreenNo<5>;
template class DrumScreenNo<6>;
template class DrumScreenNo<7>;
