#include "shared_stock/shared_stock_home.h"

#include "engine/program_context.h"

void SharedStockHome::apply(const SharedStockSettings& settings) {
  if (!settings.enabled) {
    ctx_.hooks.sharedDraw = nullptr;
    stock_.reset();
    return;
  }
  stock_ = std::make_unique<SharedStock>(ctx_, settings);
  ctx_.hooks.sharedDraw = [this] { return stock_->draw(); };
}
