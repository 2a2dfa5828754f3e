/*
 * Edits the shared-stock settings: on or off, the server's address, the event, the counter name
 * and the deadline, with buttons to test, publish, join, leave and register. load merges the
 * settings file with the join mark, keeps that merged state in loaded_ and fills the fields with
 * defaults where values are missing. Each action reads the fields back through typed and checks
 * them with complete. Publish, join, leave and register talk to the server or files on the
 * dialog's thread, and successful changes go through store or home_.apply, so the running program
 * follows them. Only the connection test runs on a thread of its own.
 */
#include "dialogs/system/sstock01_shared_stock.h"

#include "dialogs/common/dialog_style.h"
#include "engine/data_files.h"
#include "engine/draw_picks.h"
#include "engine/program_context.h"
#include "shared_stock/shared_stock_home.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <QThread>

#include <memory>

namespace {

QString Remaining(const EventSummary& event) {
  return QStringLiteral("残り %1 本（全 %2 本）")
      .arg(event.stock.RemainingCount)
      .arg(event.stock.TotalCount);
}

}  // namespace

// home_ is kept by reference, so it must outlive the dialog.
SSTOCK01::SSTOCK01(ProgramContext& ctx, SharedStockHome& home, QWidget* parent)
    : SettingsDialog(QStringLiteral("共有在庫"), QSize(420, 360), parent), ctx_(ctx), home_(home) {
  buildControls();
  load();
  previewKeys();
}

void SSTOCK01::buildControls() {
  auto* frame = new QGroupBox(QStringLiteral("複数のカウンターで在庫を共有"), this);
  Place(frame, 16, 8, 388, 48);
  OP_OFF = new QRadioButton(QStringLiteral("しない（このパソコンの在庫）"), frame);
  Place(OP_OFF, 12, 20, 190, 22);
  OP_ON = new QRadioButton(QStringLiteral("する"), frame);
  Place(OP_ON, 220, 20, 120, 22);

  // Each row adds 30 pixels; after seven rows y is 66 + 7 × 30 = 276, so the buttons sit at 282
  // and 322.
  int y = 66;
  // y is captured by reference, so each call places its row below the previous one.
  const auto row = [this, &y](const QString& label, const QString& tip) {
    auto* text = new QLabel(label, this);
    Place(text, 16, y + 2, 120, 20);
    auto* edit = new QLineEdit(this);
    edit->setToolTip(tip);
    Place(edit, 140, y, 264, 24);
    y += 30;
    return edit;
  };
  TXT_HOST =
      row(QStringLiteral("サーバー"),
          QStringLiteral("PostgreSQL サーバーの名前またはアドレス（ソケットのフォルダーも可）"));
  TXT_PORT = row(QStringLiteral("ポート"), QStringLiteral("通常は 5432"));
  TXT_DATABASE = row(QStringLiteral("データベース"), QStringLiteral("在庫を置くデータベース"));
  TXT_USER = row(QStringLiteral("ユーザー"),
                 QStringLiteral("パスワードはここには保存しません。パスワードファイル（~/.pgpass）"
                                "またはクライアント証明書を使います。"));
  TXT_EVENT = row(QStringLiteral("イベント名"), QStringLiteral("共有する在庫の名前"));
  TXT_COUNTER = row(QStringLiteral("カウンター名"),
                    QStringLiteral("このカウンターの名前（抽選記録に残ります）"));
  TXT_DEADLINE = row(QStringLiteral("待ち時間（秒）"),
                     QStringLiteral("抽選でサーバーの返事を待つ長さ（%1～%2秒）")
                         .arg(kMinServerDeadline)
                         .arg(kMaxServerDeadline));

  CmdTest = new QPushButton(QStringLiteral("接続テスト"), this);
  Place(CmdTest, 16, y + 6, 124, 32);
  CmdPublish = new QPushButton(QStringLiteral("この在庫を共有する"), this);
  Place(CmdPublish, 148, y + 6, 140, 32);
  CmdJoin = new QPushButton(QStringLiteral("参加する"), this);
  Place(CmdJoin, 296, y + 6, 108, 32);
  CmdLeave = new QPushButton(QStringLiteral("共有をやめる"), this);
  Place(CmdLeave, 16, y + 46, 124, 32);
  CmdUpdate = new QPushButton(QStringLiteral("登録(&U)"), this);
  Place(CmdUpdate, 200, y + 46, 100, 32);
  CmdClose = new QPushButton(QStringLiteral("閉じる"), this);
  Place(CmdClose, 304, y + 46, 100, 32);
  onClick(CmdTest, [this] { testConnection(); });
  onClick(CmdPublish, [this] { publish(); });
  onClick(CmdJoin, [this] { join(); });
  onClick(CmdLeave, [this] { leave(); });
  onClick(CmdUpdate, [this] { registerSettings(); });
  onClick(CmdClose, [this] { reject(); });
}

void SSTOCK01::load() {
  // loaded_ keeps the values as read, before the display defaults below, so typed can tell whether
  // event and counter are unchanged.
  loaded_ = ReadSharedStockSettings(ctx_);
  // A joined counter whose settings file is gone or damaged: what it joined
  // with, ready to be registered again.
  const std::optional<SharedStockMark> mark = ReadSharedStockMark(ctx_);
  // The mark wins when the settings say off, or when it does not match the settings' event.
  if (mark && !(loaded_.enabled && mark->sameEvent(loaded_))) {
    loaded_.enabled = true;
    loaded_.server = mark->server;
    loaded_.event = mark->event;
    loaded_.counter = mark->counter;
    loaded_.joinedAfter = mark->lastSeq;
  }
  // The defaults fill only the fields; loaded_ keeps the empty values, so a port of 0 is shown as
  // 5432 without being stored.
  SharedStockSettings s = loaded_;
  if (s.server.host.isEmpty()) s.server.host = QStringLiteral("localhost");
  if (s.server.port <= 0) s.server.port = 5432;
  if (s.server.database.isEmpty()) s.server.database = QStringLiteral("pomurika");
  if (s.counter.isEmpty()) s.counter = QSysInfo::machineHostName();
  (s.enabled ? OP_ON : OP_OFF)->setChecked(true);
  TXT_HOST->setText(s.server.host);
  TXT_PORT->setText(QString::number(s.server.port));
  TXT_DATABASE->setText(s.server.database);
  TXT_USER->setText(s.server.user);
  TXT_EVENT->setText(s.event);
  TXT_COUNTER->setText(s.counter);
  TXT_DEADLINE->setText(QString::number(s.deadlineSeconds));
}

// Only the host, the port and the deadline are trimmed; the other fields are taken exactly as
// typed.
SharedStockSettings SSTOCK01::typed() const {
  SharedStockSettings s;
  s.enabled = OP_ON->isChecked();
  s.server.host = TXT_HOST->text().trimmed();
  s.server.port = TXT_PORT->text().trimmed().toInt();
  s.server.database = TXT_DATABASE->text();
  s.server.user = TXT_USER->text();
  s.event = TXT_EVENT->text();
  s.counter = TXT_COUNTER->text();
  // A non-numeric port or deadline becomes 0, which complete then rejects.
  s.deadlineSeconds = TXT_DEADLINE->text().trimmed().toInt();
  // Where this counter's own draws begin stays as joining or publishing set it.
  if (s.event == loaded_.event && s.counter == loaded_.counter) s.joinedAfter = loaded_.joinedAfter;
  return s;
}

// Port 65536, an empty event or a deadline outside the bounds all fail, with one warning listing
// every required field.
bool SSTOCK01::complete(const SharedStockSettings& s) {
  if (!s.server.host.isEmpty() && s.server.port > 0 && s.server.port <= 65535 &&
      !s.server.database.isEmpty() && !s.event.isEmpty() && !s.counter.isEmpty() &&
      s.deadlineSeconds >= kMinServerDeadline && s.deadlineSeconds <= kMaxServerDeadline)
    return true;
  ctx_.prompter.message(QStringLiteral("サーバー、ポート（1～65535）、データベース、イベント名、"
                                       "カウンター名、待ち時間（%1～%2秒）を入れてください。")
                            .arg(kMinServerDeadline)
                            .arg(kMaxServerDeadline),
                        MessageIcon::Warning);
  return false;
}

void SSTOCK01::sayFailure(const SharedStockSettings& s, const QString& cause) {
  ctx_.prompter.message(QStringLiteral("共有在庫のサーバー %1 を使えません。\n原因: %2")
                            .arg(s.server.display(), cause),
                        MessageIcon::Warning);
}

void SSTOCK01::testConnection() {
  const SharedStockSettings s = typed();
  if (!complete(s)) return;
  // The test waits for the server on a thread of its own, which owns all it
  // uses and ends by itself: a host that never answers freezes neither the
  // dialog nor its closing. Its answer is shown only if the dialog is still
  // there and asked for it last.
  CmdTest->setEnabled(false);
  CmdTest->setText(QStringLiteral("接続中…"));
  // Numbers each test, so only the newest test's answer is shown.
  const int test = ++connectionTest_;
  const QPointer<SSTOCK01> self(this);
  // Shared with the thread, so the stock lives as long as the test needs it, even after the dialog
  // is gone.
  auto stock = std::make_shared<SharedStock>(ctx_, s);
  QThread* tester = QThread::create([self, stock, s, test] {
    auto outcome = std::make_shared<SharedStock::Outcome>(stock->testConnection());
    // Queued to the application object, so the answer is handled on the main thread, where self is
    // checked before it is used.
    QMetaObject::invokeMethod(
        qApp,
        [self, outcome, s, test] {
          if (self && test == self->connectionTest_) self->sayTestOutcome(s, *outcome);
        },
        Qt::QueuedConnection);
  });
  // The thread object deletes itself once its function returns.
  connect(tester, &QThread::finished, tester, &QObject::deleteLater);
  tester->start();
}

void SSTOCK01::sayTestOutcome(const SharedStockSettings& s, const SharedStock::Outcome& outcome) {
  CmdTest->setEnabled(true);
  CmdTest->setText(QStringLiteral("接続テスト"));
  // NoEvent is checked before ok(), so a reachable server without the event gets its own message
  // whatever ok() says of it.
  if (outcome.result == SharedStock::Result::NoEvent) {
    ctx_.prompter.message(
        QStringLiteral("接続できました。\nイベント「%1」はまだありません。").arg(s.event),
        MessageIcon::Information);
  } else if (!outcome.ok()) {
    sayFailure(s, outcome.cause);
  } else {
    ctx_.prompter.message(QStringLiteral("接続できました。\nイベント「%1」: %2")
                              .arg(s.event, Remaining(*outcome.event)),
                          MessageIcon::Information);
  }
}

// The settings file is written first; if that fails, loaded_, home_ and the radio buttons keep
// their old state.
bool SSTOCK01::store(SharedStockSettings settings) {
  if (!SaveSharedStockSettings(ctx_, settings)) return false;
  loaded_ = settings;
  home_.apply(settings);
  (settings.enabled ? OP_ON : OP_OFF)->setChecked(true);
  return true;
}

void SSTOCK01::publish() {
  SharedStockSettings s = typed();
  if (!complete(s)) return;
  // The probability data is read again first, so the stock published is the one in the file.
  LoadProbabilityData(ctx_);
  SharedStock stock(ctx_, s);
  // The first attempt never replaces; only after an existing event is confirmed is it published
  // again with replacing on.
  SharedStock::Outcome outcome = stock.publish(ctx_.prob, KindsInUse(ctx_.env), false);
  if (outcome.result == SharedStock::Result::EventExists) {
    const QString question =
        QStringLiteral(
            "イベント「%1」はサーバーにすでにあり、%2です。\n"
            "このカウンターの在庫で置き換えますか？（これまでの抽選記録も消えます）")
            .arg(s.event, Remaining(*outcome.event));
    if (!ctx_.prompter.askYesNo(question, MessageIcon::Question, QStringLiteral("確認"))) return;
    outcome = stock.publish(ctx_.prob, KindsInUse(ctx_.env), true);
  }
  if (!outcome.ok()) return sayFailure(s, outcome.cause);
  s.enabled = true;
  // The publishing counter starts counting its own draws from 0.
  s.joinedAfter = 0;
  if (store(s))
    ctx_.prompter.message(
        QStringLiteral("この在庫をイベント「%1」として共有しました。").arg(s.event),
        MessageIcon::Information);
}

void SSTOCK01::join() {
  SharedStockSettings s = typed();
  if (!complete(s)) return;
  SharedStock stock(ctx_, s);
  // The event's counts are read first so the question can show what will replace the local stock.
  const SharedStock::Outcome event = stock.testConnection();
  if (!event.ok()) return sayFailure(s, event.cause);
  const QString question =
      QStringLiteral(
          "このカウンターの在庫を、イベント「%1」の在庫（%2）で置き換えます。\n"
          "よろしいですか？")
          .arg(s.event, Remaining(*event.event));
  if (!ctx_.prompter.askYesNo(question, MessageIcon::Question, QStringLiteral("確認"))) return;
  const SharedStock::Outcome joined = stock.join();
  if (!joined.ok()) return sayFailure(s, joined.cause);
  s.enabled = true;
  // The starting point is taken from the stock after joining, not from the fields.
  s.joinedAfter = stock.settings().joinedAfter;
  if (store(s))
    ctx_.prompter.message(QStringLiteral("イベント「%1」に参加しました。").arg(s.event),
                          MessageIcon::Information);
}

void SSTOCK01::leave() {
  const std::optional<SharedStockMark> mark = ReadSharedStockMark(ctx_);
  // Leaving goes ahead when either a mark stands or the settings loaded say on.
  if (!SharedStockMarkStands(ctx_) && !loaded_.enabled) {
    ctx_.prompter.message(QStringLiteral("このカウンターは在庫を共有していません。"),
                          MessageIcon::Information);
    return;
  }
  // The mark's event name is preferred, since the fields may have been edited.
  const QString event = mark ? mark->event : loaded_.event;
  // The local stock as it is now: the mirror of the event at its last draw.
  ProbabilityData local;
  // The remaining count is added only when the local probability file could be read.
  const QString remaining = ReadProbabilityFile(ctx_.filePath(kProbabilityFileName), local)
                                ? QStringLiteral("（残り %1 本）").arg(local.RemainingCount)
                                : QString();
  const QString question = QStringLiteral(
                               "イベント「%1」の在庫の共有をやめます。\n"
                               "これからは、このパソコンの在庫%2で抽選します。\n"
                               "よろしいですか？")
                               .arg(event, remaining);
  if (!ctx_.prompter.askYesNo(question, MessageIcon::Question, QStringLiteral("確認"))) return;
  // The settings first: a mark removed beside settings that still say "on"
  // would be written again at the next start.
  SharedStockSettings off = typed();
  off.enabled = false;
  if (!SaveSharedStockSettings(ctx_, off)) return;
  QString cause;
  if (!RemoveSharedStockMark(ctx_, cause)) {
    ctx_.prompter.message(QStringLiteral("共有をやめられません。\n原因: %1").arg(cause),
                          MessageIcon::Warning);
    // The settings already say off but the mark remains, so home_ reloads its state from the
    // files.
    home_.load();
    return;
  }
  loaded_ = off;
  home_.apply(off);
  OP_OFF->setChecked(true);
  ctx_.prompter.message(QStringLiteral("イベント「%1」の共有をやめました。").arg(event),
                        MessageIcon::Information);
}

void SSTOCK01::registerSettings() {
  const SharedStockSettings s = typed();
  const bool joined = SharedStockMarkStands(ctx_);
  // Turning sharing off is 共有をやめる, with its question.
  if (!s.enabled && joined) return leave();
  // Complete fields are required only when sharing is on.
  if (s.enabled && !complete(s)) return;
  if (s.enabled && joined) {
    std::optional<SharedStockMark> mark = ReadSharedStockMark(ctx_);
    // While joined, only the same event and counter may be registered; other changes must go
    // through the dedicated buttons.
    if (!mark || mark->event != s.event || mark->counter != s.counter) {
      ctx_.prompter.message(
          QStringLiteral("このカウンターはイベント「%1」に参加しています。\n"
                         "ほかのイベントにするときは「参加する」か「この在庫を共有する」を、"
                         "やめるときは「共有をやめる」を使ってください。")
              .arg(mark ? mark->event : loaded_.event),
          MessageIcon::Warning);
      return;
    }
    // The same event at a new address (the server laptop moved).
    if (!(mark->server == s.server)) {
      // Only the server part of the mark changes; its event, counter and last sequence stay as
      // they were.
      mark->server = s.server;
      QString cause;
      if (!SaveSharedStockMark(ctx_, *mark, cause)) return sayFailure(s, cause);
    }
  }
  // The dialog closes only once the settings are stored.
  if (store(s)) accept();
}
