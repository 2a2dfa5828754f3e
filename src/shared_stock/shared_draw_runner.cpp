#include "shared_stock/shared_draw_runner.h"

#include "engine/program_context.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// What the draw on the thread would have said; the window's thread says it
// once the draw is decided.
class RecordedPrompter final : public Prompter {
 public:
  void message(const QString& text, MessageIcon icon, const QString&) override {
    const std::lock_guard<std::mutex> hold(mutex_);
    said_.emplace_back(text, icon);
  }
  bool askYesNo(const QString&, MessageIcon, const QString&) override { return false; }
  std::optional<QString> askText(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> chooseOpenFile(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> chooseSaveFile(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<quint32> chooseColour(quint32) override { return std::nullopt; }
  std::optional<FontChoice> chooseFont(const FontChoice&) override { return std::nullopt; }
  void endProgram() override {}

  std::vector<std::pair<QString, MessageIcon>> take() {
    const std::lock_guard<std::mutex> hold(mutex_);
    return std::exchange(said_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<QString, MessageIcon>> said_;
};

}  // namespace

// Everything the thread touches, owned together: a thread that outlives the
// runner (a server that never answers at the program's end) keeps it alive.
struct SharedDrawRunner::Job {
  Job(ProgramContext& real, const SharedStockSettings& settings)
      : ctx(real.programFolder, prompter, real.clock, real.random), stock(ctx, settings) {
    ctx.fileCalls = real.fileCalls;
  }
  RecordedPrompter prompter;
  ProgramContext ctx;
  SharedStock stock;
  std::atomic<bool> running = false;
  bool drew = false;  // written by the thread before running turns false
};

SharedDrawRunner::SharedDrawRunner(ProgramContext& ctx, const SharedStockSettings& settings)
    : ctx_(ctx), settings_(settings), job_(std::make_shared<Job>(ctx, settings)) {}

SharedDrawRunner::~SharedDrawRunner() = default;

SharedStock& SharedDrawRunner::stock() { return job_->stock; }

bool SharedDrawRunner::wait() {
  if (!job_->running.load(std::memory_order_acquire)) return true;
  // An event loop that paints and runs timers but leaves input for later: no
  // key or click may start, stop or close anything while the draw is open.
  QElapsedTimer waited;
  waited.start();
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(5);
  const qint64 deadlineMs = settings_.deadlineSeconds * 1000LL;
  QObject::connect(&poll, &QTimer::timeout, &loop, [this, &loop, &waited, deadlineMs] {
    if (!job_->running.load(std::memory_order_acquire) || waited.elapsed() >= deadlineMs)
      loop.quit();
  });
  poll.start();
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  return !job_->running.load(std::memory_order_acquire);
}

void SharedDrawRunner::say(const QString& text, MessageIcon icon) {
  if (ctx_.env.DisplayMode == -1 && notice_)
    notice_(text);
  else
    ctx_.prompter.message(text, icon);
}

void SharedDrawRunner::replay() {
  for (const auto& [text, icon] : job_->prompter.take()) say(text, icon);
}

void SharedDrawRunner::settleLate() {
  late_ = false;
  replay();
  // Its stock is the event's as this counter last saw it.
  ctx_.prob = job_->ctx.prob;
  if (!job_->drew) return;
  // Committed and mirrored, never shown.
  const int kind = job_->ctx.run.WinKind;
  say(QStringLiteral("前回の抽選は記録されていました：%1")
          .arg(kind >= 0 && kind < kMaxKinds ? ctx_.env.KindName[kind] : QString::number(kind + 1)),
      MessageIcon::Information);
}

bool SharedDrawRunner::draw() {
  const auto noAnswer = [this] {
    say(QStringLiteral("共有在庫のサーバー %1 が %2 秒待っても応答しません。\n"
                       "演出はしません。この抽選が記録されたかどうかは、"
                       "次の抽選の前に確かめてお知らせします。")
            .arg(settings_.server.display())
            .arg(settings_.deadlineSeconds),
        MessageIcon::Warning);
    return false;
  };
  // The draw before, still open: decided first, or nothing starts.
  if (!wait()) return noAnswer();
  if (late_) settleLate();

  Job& job = *job_;
  job.ctx.env = ctx_.env;
  job.ctx.prob = ctx_.prob;
  job.ctx.run = ctx_.run;
  job.drew = false;
  job.running.store(true, std::memory_order_release);
  std::thread([job = job_] {
    job->drew = job->stock.draw();
    job->running.store(false, std::memory_order_release);
  }).detach();
  if (!wait()) {
    late_ = true;
    return noAnswer();
  }
  ctx_.prob = job.ctx.prob;
  ctx_.run = job.ctx.run;
  replay();
  return job.drew;
}
