#pragma once

#include "shared_stock/shared_stock.h"
#include "shared_stock/shared_stock_settings.h"

#include <memory>

struct ProgramContext;

// Where this counter's stock lives for the run: its own files (sharing off,
// ctx.hooks.sharedDraw empty) or an event on a server (the hook draws through
// SharedStock). The one switch between the two; the sharing dialog applies
// its settings here.
class SharedStockHome {
 public:
  explicit SharedStockHome(ProgramContext& ctx) : ctx_(ctx) {}

  // Sharing on: a SharedStock for these settings behind ctx.hooks.sharedDraw,
  // its mirror brought up at its first draw. Off: the local draw again.
  void apply(const SharedStockSettings& settings);
  // apply() with the settings file of the program folder.
  void load() { apply(ReadSharedStockSettings(ctx_)); }

  // The shared stock while sharing is on; null while off.
  SharedStock* stock() { return stock_.get(); }

 private:
  ProgramContext& ctx_;
  std::unique_ptr<SharedStock> stock_;
};
