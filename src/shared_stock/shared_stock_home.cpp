/*
 * Decides, on each apply(), what ctx.hooks.sharedDraw does: left empty for the local draw when
 * sharing is off and no mark stands, a hook that refuses every draw when the settings are off or
 * do not match a readable mark, or a SharedDrawRunner's draw when they match.
 */
#include "shared_stock/shared_stock_home.h"

#include "engine/program_context.h"

#include <QDir>

QString SharedSettingsUnusableText(const ProgramContext& ctx,
                                   const std::optional<SharedStockMark>& mark) {
  const QString file = QDir::toNativeSeparators(ctx.filePath(kSharedStockFileName));
  // With no readable mark the message cannot name the event, so it speaks of the shared stock's
  // event in general.
  const QString event = mark ? QStringLiteral("イベント「%1」").arg(mark->event)
                             : QStringLiteral("共有在庫のイベント");
  return QStringLiteral(
             "共有在庫の設定ファイル %1 が読めないか、参加中の%2と合いません。\n"
             "このカウンターは%2に参加しているため、このパソコンの在庫では抽選しません。\n"
             "特殊 › 共有在庫 で設定を確かめて「登録」するか、"
             "このパソコンの在庫に戻すときは「共有をやめる」を選んでください。")
      .arg(file, event);
}

void SharedStockHome::setNotice(std::function<void(const QString&)> notice) {
  notice_ = std::move(notice);
  if (runner_) runner_->setNotice(notice_);
}

void SharedStockHome::apply(const SharedStockSettings& settings) {
  // The old runner and refusal go first, so nothing from an earlier apply() survives into the new
  // choice.
  runner_.reset();
  refusal_.clear();
  const bool joined = SharedStockMarkStands(ctx_);
  if (!settings.enabled && !joined) {
    ctx_.hooks.sharedDraw = nullptr;
    return;
  }
  if (settings.enabled && !joined) {
    // A counter that joined before the mark existed: it is marked now, with
    // its log searched from the start for the draws it already holds.
    SharedStockMark mark{
        settings.server, settings.event, settings.counter, settings.joinedAfter, 0, {}};
    QString cause;
    // If this write fails, the read below finds no mark and the hook refuses, rather than drawing
    // locally.
    SaveSharedStockMark(ctx_, mark, cause);
  }
  const std::optional<SharedStockMark> mark = ReadSharedStockMark(ctx_);
  // Disabled settings while a mark stands also land here: a joined counter only ever draws through
  // a matching mark.
  if (!settings.enabled || !mark || !mark->sameEvent(settings)) {
    refusal_ = SharedSettingsUnusableText(ctx_, mark);
    ctx_.hooks.sharedDraw = [this] {
      // In display mode with a notice set, the refusal goes there, so an unattended run never
      // waits on a message box.
      if (ctx_.env.DisplayMode == -1 && notice_)
        notice_(refusal_);
      else
        ctx_.prompter.message(refusal_, MessageIcon::Warning);
      return false;
    };
    return;
  }
  runner_ = std::make_unique<SharedDrawRunner>(ctx_, settings);
  runner_->setNotice(notice_);
  ctx_.hooks.sharedDraw = [this] { return runner_->draw(); };
}
