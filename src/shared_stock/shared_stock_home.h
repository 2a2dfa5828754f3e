#pragma once

#include "shared_stock/shared_draw_runner.h"
#include "shared_stock/shared_stock.h"
#include "shared_stock/shared_stock_settings.h"

#include <memory>

struct ProgramContext;

// Where this counter's stock lives for the run: its own files (sharing off,
// ctx.hooks.sharedDraw empty) or an event on a server (the hook draws through
// SharedStock, on a thread of its own with a deadline: SharedDrawRunner).
// The one switch between the two; the sharing dialog applies its settings
// here.
//
// It fails closed: a counter whose join mark stands (see
// kSharedStockMarkFileName) never draws from its own files. When its settings
// cannot be read or name another event, the hook refuses every draw with one
// message that names the settings file and says what to do.
class SharedStockHome {
 public:
  explicit SharedStockHome(ProgramContext& ctx) : ctx_(ctx) {}

  // Sharing on: a SharedStock for these settings behind ctx.hooks.sharedDraw,
  // its mirror brought up at its first draw. Off: the local draw again, unless
  // the mark stands.
  void apply(const SharedStockSettings& settings);
  // apply() with the settings file of the program folder.
  void load() { apply(ReadSharedStockSettings(ctx_)); }

  // The shared stock while sharing is on; null while off or refusing.
  SharedStock* stock() { return runner_ ? &runner_->stock() : nullptr; }
  // Where a server failure goes in display mode, so that an unattended run
  // never waits for a button (see SharedDrawRunner::setNotice).
  void setNotice(std::function<void(const QString&)> notice);
  // The message every draw gets while the counter refuses; empty otherwise.
  const QString& refusal() const { return refusal_; }

 private:
  ProgramContext& ctx_;
  std::unique_ptr<SharedDrawRunner> runner_;
  std::function<void(const QString&)> notice_;
  QString refusal_;
};

// The message of a joined counter whose sharing settings cannot be used.
QString SharedSettingsUnusableText(const ProgramContext& ctx,
                                   const std::optional<SharedStockMark>& mark);
