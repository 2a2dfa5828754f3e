#pragma once

#include "shared_stock/shared_stock.h"
#include "shared_stock/shared_stock_settings.h"

#include <functional>
#include <memory>

struct ProgramContext;

// The shared draw as the drawing screens make it: on a thread of its own,
// on its own copy of the records, while the window's thread waits in an
// event loop that keeps painting (input waits until the draw is decided) for
// at most the deadline of the settings. A draw that does not answer in time
// shows nothing and is told once, naming the server; it goes on by itself
// (every wait of the server is bounded) and is resolved before the next
// draw starts: a draw that was committed after all is told with its prize
// ("前回の抽選は記録されていました：３等") and its counts are in the stock
// at once.
class SharedDrawRunner {
 public:
  SharedDrawRunner(ProgramContext& ctx, const SharedStockSettings& settings);
  ~SharedDrawRunner();
  SharedDrawRunner(const SharedDrawRunner&) = delete;
  SharedDrawRunner& operator=(const SharedDrawRunner&) = delete;

  // The hook's draw: true when the draw may be shown (ctx.prob and ctx.run
  // hold it), false after a message.
  bool draw();
  // Where a message goes that must not stop an unattended display-mode run;
  // without one, display mode gets the prompter's message too.
  void setNotice(std::function<void(const QString&)> notice) { notice_ = std::move(notice); }

  SharedStock& stock();

 private:
  struct Job;
  bool wait();
  void settleLate();
  void say(const QString& text, MessageIcon icon);
  void replay();

  ProgramContext& ctx_;
  SharedStockSettings settings_;
  std::shared_ptr<Job> job_;
  bool late_ = false;  // a draw that outlived its deadline, not yet resolved
  std::function<void(const QString&)> notice_;
};
