/*
 * Keeps a counter's draws on one event row in a PostgreSQL server and mirrors each one into the
 * counter's own files. `draw` runs the engine's draw on the event's stock while the row is locked,
 * writes the new stock and the draw record in one transaction, then `mirror` saves the stock, the
 * log record and the mark locally. A commit whose reply was lost is settled by `resolveUnknown`,
 * which looks the draw up by its id. A mirror that fell behind is caught up by `bringMirrorUp`
 * before the next draw. `ctx_.prob`, `mark_` and `mirrorBehind_` are shared by these paths, and
 * `ready` comes before any statement.
 */
#include "shared_stock/shared_stock.h"

#include "engine/data_files.h"
#include "engine/draw_in_memory.h"
#include "engine/draw_picks.h"
#include "engine/drawing_log.h"
#include "engine/record_file.h"
#include "shared_stock/stock_schema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

// Serialization failures and deadlocks are retried this many times before
// the operator hears of them; a row lock makes them rare.
constexpr int kDrawAttempts = 8;

// The chain's starting value: a newly published event stores it as `last_hash`, and
// `VerifyEventChain` links the first draw record to it.
const QByteArray kNoHash(kChainHashSize, '\0');

// Counts whole records from the file's size. The mark keeps this count, so `bringMirrorUp`
// searches the log only from where the last mirror left it.
qint64 LogRecordsOnDisk(const ProgramContext& ctx) {
  return LogRecordCount(QFileInfo(LogFilePath(ctx)).size());
}

// The log's whole records from number from (0-based) to its end.
std::vector<QByteArray> LogRecordsFrom(const ProgramContext& ctx, qint64 from) {
  // Comes back empty when the log cannot be opened, or when `from` is at or past the last record,
  // so a stale mark count just finds nothing.
  std::vector<QByteArray> records;
  QFile log(LogFilePath(ctx));
  if (!log.open(QIODevice::ReadOnly)) return records;
  const qint64 count = LogRecordCount(log.size());
  if (from >= count || !log.seek(from * kLogRecordSize)) return records;
  for (qint64 i = from; i < count; ++i) records.push_back(log.read(kLogRecordSize));
  return records;
}

// `missing` tells "no such event" apart from a failed read, so callers can answer NoEvent. The
// columns are in the same order as in `lockEventRow`'s query, so both are read the same way.
std::optional<EventSummary> ReadEventRow(PgSession& session, const QString& event, QString& cause,
                                         bool& missing) {
  missing = false;
  const PgResult r =
      session.exec("SELECT stock, kinds, drawn, last_hash FROM pomurika.events WHERE name = $1",
                   {PgParam::text(event)});
  if (!r.ok()) {
    cause = r.error();
    return std::nullopt;
  }
  if (r.rows() == 0) {
    missing = true;
    cause = QStringLiteral("イベント「%1」はサーバーにありません").arg(event);
    return std::nullopt;
  }
  const std::optional<ProbabilityData> stock = StockFromBytes(r.bytes(0, 0));
  if (!stock) {
    cause = QStringLiteral("イベント「%1」の在庫が読めません").arg(event);
    return std::nullopt;
  }
  return EventSummary{*stock, static_cast<int>(r.number(0, 1)), r.number(0, 2), r.bytes(0, 3)};
}

}  // namespace

// Wraps the event's last hash and draw count as a chain tail, so the code matches the one
// `ChainHeadCode` gives for a log ending at the same draw.
QString EventHeadCode(const QByteArray& lastHash, qint64 drawn) {
  ChainTail tail;
  tail.lastHash = lastHash;
  tail.lastNumber = drawn;
  return ChainHeadCode(tail);
}

std::optional<EventSummary> ReadEventSummary(PgSession& session, const QString& event,
                                             QString& cause, bool& missing) {
  missing = false;
  // Only checks the schema, never creates it, unlike `ready`.
  if (!session.connect()) {
    cause = QStringLiteral("接続できません（%1）").arg(session.lastError());
    return std::nullopt;
  }
  const SchemaCheck schema = CheckStockSchema(session);
  if (schema.state != SchemaState::Ready) {
    cause = schema.cause;
    return std::nullopt;
  }
  return ReadEventRow(session, event, cause, missing);
}

// Uses the same record form as the probability file; `StockFromBytes` reads it back, and nullopt
// means the bytes did not parse.
QByteArray StockBytes(const ProbabilityData& stock) {
  RecordWriter writer;
  WriteProbabilityRecord(writer, stock);
  return writer.bytes();
}

std::optional<ProbabilityData> StockFromBytes(const QByteArray& bytes) {
  RecordReader reader(bytes);
  ProbabilityData stock;
  if (!ReadProbabilityRecord(reader, stock)) return std::nullopt;
  return stock;
}

// The mark on disk wins; when there is none, a fresh mark is built from the settings with last
// sequence 0 and no log records counted.
SharedStock::SharedStock(ProgramContext& ctx, SharedStockSettings settings)
    : ctx_(ctx),
      settings_(std::move(settings)),
      session_(settings_.server, settings_.deadlineSeconds),
      mark_(ReadSharedStockMark(ctx).value_or(SharedStockMark{
          settings_.server, settings_.event, settings_.counter, settings_.joinedAfter, 0, {}})) {}

bool SharedStock::saveMark(QString& cause) {
  if (!SaveSharedStockMark(ctx_, mark_, cause)) {
    cause = QStringLiteral("参加の記録を保存できません（%1）").arg(cause);
    return false;
  }
  return true;
}

// On a lost connection no ROLLBACK is sent: the server has already ended the transaction, and
// `run` has dropped the connection.
SharedStock::Outcome SharedStock::rolledBack(const PgResult& r) {
  if (!r.lostConnection()) session_.exec("ROLLBACK");
  return {Result::Failed, r.error(), std::nullopt};
}

PgResult SharedStock::lockEventRow() {
  PgResult r = beginBounded();
  if (!r.ok()) return r;
  return session_.exec(
      "SELECT stock, kinds, drawn, last_hash FROM pomurika.events WHERE name = $1 FOR UPDATE",
      {PgParam::text(settings_.event)});
}

// `set_config`'s third argument true keeps both timeouts local to this transaction, and they end
// with its COMMIT or ROLLBACK. With a 5 s deadline, `$1` is "5000ms".
PgResult SharedStock::beginBounded() {
  PgResult r = session_.exec("BEGIN");
  if (!r.ok()) return r;
  const QString wait = QStringLiteral("%1ms").arg(settings_.deadlineSeconds * 1000);
  return session_.exec(
      "SELECT set_config('lock_timeout', $1, true), set_config('statement_timeout', $1, true)",
      {PgParam::text(wait)});
}

void SharedStock::tell(const QString& cause) {
  ctx_.prompter.message(QStringLiteral("共有在庫のサーバー %1 で抽選できませんでした。\n原因: %2\n"
                                       "もう一度クリックすると、あらためて試します。")
                            .arg(settings_.server.display(), cause),
                        MessageIcon::Warning);
}

// Connects on each call, since `connect` returns at once when already connected. The schema is
// ensured only once for each SharedStock, even across reconnects.
bool SharedStock::ready(QString& cause) {
  if (!session_.connect()) {
    cause = QStringLiteral("接続できません（%1）").arg(session_.lastError());
    return false;
  }
  if (schemaChecked_) return true;
  const SchemaCheck check = EnsureStockSchema(session_);
  if (check.state != SchemaState::Ready) {
    cause = check.cause;
    return false;
  }
  schemaChecked_ = true;
  return true;
}

std::optional<EventSummary> SharedStock::readEvent(QString& cause, bool& missing) {
  missing = false;
  return ReadEventRow(session_, settings_.event, cause, missing);
}

SharedStock::Outcome SharedStock::testConnection() {
  QString cause;
  if (!ready(cause)) return {Result::Failed, cause, std::nullopt};
  bool missing = false;
  std::optional<EventSummary> event = readEvent(cause, missing);
  if (!event) return {missing ? Result::NoEvent : Result::Failed, cause, std::nullopt};
  return {Result::Ok, {}, event};
}

SharedStock::Outcome SharedStock::publish(const ProbabilityData& stock, int kinds, bool replace) {
  QString cause;
  if (!ready(cause)) return {Result::Failed, cause, std::nullopt};
  const auto fail = [this](const PgResult& r) { return rolledBack(r); };
  PgResult r = lockEventRow();
  if (!r.ok()) return fail(r);
  // An existing event with replace false is left alone and reported with its own summary; a stock
  // that does not parse is reported as empty.
  if (r.rows() > 0 && !replace) {
    session_.exec("ROLLBACK");
    std::optional<ProbabilityData> existing = StockFromBytes(r.bytes(0, 0));
    return {Result::EventExists,
            {},
            EventSummary{existing.value_or(ProbabilityData{}), static_cast<int>(r.number(0, 1)),
                         r.number(0, 2), r.bytes(0, 3)}};
  }
  // Draws go with their event (ON DELETE CASCADE).
  r = session_.exec("DELETE FROM pomurika.events WHERE name = $1",
                    {PgParam::text(settings_.event)});
  // The delete and the insert share the locked transaction, so other counters never see the event
  // missing.
  if (!r.ok()) return fail(r);
  r = session_.exec(
      "INSERT INTO pomurika.events (name, stock, kinds, drawn, last_hash, published_by)"
      " VALUES ($1, $2, $3, 0, $4, $5)",
      {PgParam::text(settings_.event), PgParam::raw(StockBytes(stock)), PgParam::number(kinds),
       PgParam::raw(kNoHash), PgParam::text(settings_.counter)});
  if (!r.ok()) return fail(r);
  r = session_.exec("COMMIT");
  if (!r.ok()) return fail(r);
  // After a publish the mark starts at sequence 0 and at the log's current length, so records
  // logged before it are never matched against the new event.
  settings_.joinedAfter = 0;
  mark_ = SharedStockMark{
      settings_.server, settings_.event, settings_.counter, 0, LogRecordsOnDisk(ctx_), {}};
  if (!saveMark(cause)) return {Result::Failed, cause, std::nullopt};
  return {Result::Ok, {}, EventSummary{stock, kinds, 0, kNoHash}};
}

// Fails without writing anything when the event cannot be read. After that the order matters: the
// mark first, then the stock, then `joinedAfter`.
SharedStock::Outcome SharedStock::join() {
  Outcome outcome = testConnection();
  if (!outcome.ok()) return outcome;
  // The mark first: from now on this counter never draws from its own files,
  // even if what follows is cut short.
  mark_ = SharedStockMark{settings_.server,     settings_.event,        settings_.counter,
                          outcome.event->drawn, LogRecordsOnDisk(ctx_), {}};
  QString cause;
  if (!saveMark(cause)) return {Result::Failed, cause, outcome.event};
  ctx_.prob = outcome.event->stock;
  if (!SaveProbabilityData(ctx_))
    return {Result::Failed, QStringLiteral("抽選データを保存できません"), outcome.event};
  settings_.joinedAfter = outcome.event->drawn;
  return outcome;
}

// Gives one attempt under the row lock. `seq` is the event's draw count plus one (drawn 41 gives
// 42). On Committed, `record`, `seq` and `ctx_` hold the draw.
SharedStock::Attempt SharedStock::tryDraw(const QByteArray& drawId, QString& cause,
                                          QByteArray& record, qint64& seq) {
  const auto abandon = [this, &cause](const PgResult& r) {
    cause = r.error();
    // A connection lost before COMMIT means the server rolled back, so the attempt may be
    // repeated.
    if (r.lostConnection()) return Attempt::Retry;
    session_.exec("ROLLBACK");
    return IsRetryableState(r.sqlState()) ? Attempt::Retry : Attempt::Failed;
  };
  PgResult r = lockEventRow();
  if (!r.ok()) return abandon(r);
  const auto refuse = [this, &cause](const QString& why) {
    session_.exec("ROLLBACK");
    cause = why;
    return Attempt::Failed;
  };
  if (r.rows() == 0)
    return refuse(QStringLiteral("イベント「%1」はサーバーにありません").arg(settings_.event));
  const std::optional<ProbabilityData> stock = StockFromBytes(r.bytes(0, 0));
  if (!stock)
    return refuse(QStringLiteral("イベント「%1」の在庫が読めません").arg(settings_.event));
  // The stored kind count must equal this counter's, or the drawn kind would name a different
  // prize.
  const int kinds = KindsInUse(ctx_.env);
  if (r.number(0, 1) != kinds)
    return refuse(QStringLiteral("イベントの景品は%1種類、このカウンターの設定は%2種類です")
                      .arg(r.number(0, 1))
                      .arg(kinds));
  if (stock->RemainingCount <= 0) {
    session_.exec("ROLLBACK");
    // The counter takes the event's emptied stock, so `draw` can save it.
    ctx_.prob = *stock;
    return Attempt::StockGone;
  }
  seq = r.number(0, 2) + 1;
  const QByteArray previousHash = r.bytes(0, 3);

  // The engine's own draw, on the event's stock.
  ctx_.prob = *stock;
  DecideTicket(ctx_);
  DecideShow(ctx_);
  const ProbabilityData& after = ctx_.prob;
  const QDateTime now = ctx_.clock.now();
  // The first field is the number of tickets drawn so far, counted from the stock after the draw.
  record = BuildLogRecord(after.TotalCount - after.RemainingCount,
                          static_cast<qint16>(ctx_.run.WinKind + 1), ctx_.run.ReachState, now);
  // The same hash becomes the event's `last_hash` and the draw's `chain_hash` (both $4), so the
  // event row always names its newest link.
  const QByteArray hash = ChainLink(previousHash, record);

  // One statement for both writes: a round trip less while the row is locked.
  r = session_.exec(
      "WITH moved AS (UPDATE pomurika.events SET stock = $2, drawn = $3, last_hash = $4"
      " WHERE name = $1 RETURNING name)"
      " INSERT INTO pomurika.draws (event, seq, draw_id, counter, drawn_at, kind, record, "
      "chain_hash)"
      " SELECT name, $3, $5::uuid, $6, $7::timestamptz, $8, $9, $4 FROM moved",
      {PgParam::text(settings_.event), PgParam::raw(StockBytes(after)), PgParam::number(seq),
       PgParam::raw(hash), PgParam{drawId, false}, PgParam::text(settings_.counter),
       PgParam::text(now.toString(Qt::ISODateWithMs)), PgParam::number(ctx_.run.WinKind + 1),
       PgParam::raw(record)});
  if (!r.ok()) return abandon(r);
  r = session_.exec("COMMIT");
  if (r.ok()) return Attempt::Committed;
  cause = r.error();
  // No reply to COMMIT: whether it took effect cannot be known from here, so `resolveUnknown` must
  // look.
  if (r.lostConnection()) return Attempt::Unknown;
  // The server refused the commit: it rolled back by itself.
  return IsRetryableState(r.sqlState()) ? Attempt::Retry : Attempt::Failed;
}

// Unknown means the read-back itself failed. `record` and `seq` are filled only on Committed.
SharedStock::Resolution SharedStock::resolveUnknown(const QByteArray& drawId, QString& cause,
                                                    QByteArray& record, qint64& seq) {
  // Reconnect and read the draw back. Taking the event's row lock first waits
  // for the lost transaction to end either way, so "not there" is final.
  if (!ready(cause)) return Resolution::Unknown;
  PgResult r = lockEventRow();
  if (r.ok())
    r = session_.exec("SELECT record, seq FROM pomurika.draws WHERE draw_id = $1::uuid",
                      {PgParam{drawId, false}});
  if (!r.ok()) {
    cause = r.error();
    if (!r.lostConnection()) session_.exec("ROLLBACK");
    return Resolution::Unknown;
  }
  // Nothing was written, so the read transaction and its lock are simply ended.
  session_.exec("ROLLBACK");
  if (r.rows() == 0) return Resolution::NotCommitted;
  record = r.bytes(0, 0);
  seq = r.number(0, 1);
  return Resolution::Committed;
}

// `lastRecord_` is set even when saving fails.
bool SharedStock::mirror(const QByteArray& record, qint64 seq) {
  lastRecord_ = record;
  // The stock first, then the record, as a local draw saves them, then the
  // mark; a crash between any two is mended from the server at the next
  // start, where the log is searched from the mark's record count on.
  bool ok = SaveProbabilityData(ctx_);
  // The record goes to the log only when `ctx_.env.LogOn` is -1.
  if (ok && ctx_.env.LogOn == -1) ok = AppendLogRecord(ctx_, record);
  if (ok) {
    mark_.lastSeq = seq;
    mark_.logRecords = LogRecordsOnDisk(ctx_);
    mark_.pendingDraw.clear();
    QString cause;
    ok = saveMark(cause);
  }
  // Any failed save leaves `mirrorBehind_` set, so the next `draw` calls `bringMirrorUp` first.
  if (!ok) mirrorBehind_ = true;
  return ok;
}

// `before` is put back on every path that shows no draw. The one `drawId` is used by all attempts,
// so a commit from an earlier attempt is found by it. There are at most `kDrawAttempts` tries.
bool SharedStock::draw() {
  const ProbabilityData before = ctx_.prob;
  QElapsedTimer timer;
  timer.start();
  QString cause;
  if (mirrorBehind_) {
    const Outcome caughtUp = bringMirrorUp();
    if (!caughtUp.ok()) {
      ctx_.prob = before;
      tell(QStringLiteral("このカウンターの在庫をサーバーに合わせられません（%1）")
               .arg(caughtUp.cause));
      return false;
    }
  }
  const QByteArray drawId = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
  QByteArray record;
  qint64 seq = 0;
  bool reconnected = false;
  for (int attempt = 0; attempt < kDrawAttempts; ++attempt) {
    if (!ready(cause)) break;
    Attempt outcome = tryDraw(drawId, cause, record, seq);
    if (outcome == Attempt::Unknown) {
      const Resolution resolution = resolveUnknown(drawId, cause, record, seq);
      if (resolution == Resolution::NotCommitted) {
        cause = QStringLiteral("接続が切れ、抽選は記録されませんでした");
        break;
      }
      if (resolution == Resolution::Unknown) {
        // Read back before the next draw; kept in the mark so that even a
        // restart tells the operator if it was committed after all.
        mirrorBehind_ = true;
        // The pending id survives a restart; `bringMirrorUp` then tells this draw even when its
        // record is already in the log.
        mark_.pendingDraw = QString::fromLatin1(drawId);
        QString markCause;
        saveMark(markCause);
        cause = QStringLiteral("接続が切れ、抽選が記録されたか確認できません（%1）").arg(cause);
        break;
      }
      // Committed after all: the results in ctx are the ones committed.
      outcome = Attempt::Committed;
    }
    if (outcome == Attempt::Committed) {
      // Both times are milliseconds from the start of `draw`, taken as fractions: the first up to
      // the commit, the second up to the end of the mirror.
      lastCommitMs_ = timer.nsecsElapsed() / 1e6;
      mirror(record, seq);
      lastMirrorMs_ = timer.nsecsElapsed() / 1e6;
      return true;
    }
    // `ctx_.prob` already holds the event's empty stock, set in `tryDraw`; it is not put back.
    if (outcome == Attempt::StockGone) {
      // The other counters drew the last tickets: this counter's stock
      // becomes the event's, as empty as theirs.
      if (!SaveProbabilityData(ctx_)) mirrorBehind_ = true;
      return false;
    }
    if (outcome == Attempt::Failed) break;
    // A lost connection before the commit: the server rolled back. One new
    // connection is tried before the operator hears of it.
    if (!session_.connected()) {
      if (reconnected) break;
      reconnected = true;
    }
  }
  ctx_.prob = before;
  // The cause is empty when `ready` failed without saying why; `lastError` of the session fills it
  // then.
  if (cause.isEmpty()) cause = session_.lastError();
  tell(cause);
  return false;
}

// Reads the event and this counter's draws after the mark's sequence. It appends missing log
// records, saves the stock when it differs, reports draws that were never shown, then moves the
// mark forward.
SharedStock::Outcome SharedStock::bringMirrorUp() {
  QString cause;
  if (!ready(cause)) return {Result::Failed, cause, std::nullopt};
  // Under the event's row lock: a draw of ours still in flight on a lost
  // connection has ended, committed or not, before its rows are read.
  const auto fail = [this](const PgResult& r) { return rolledBack(r); };
  const PgResult r = lockEventRow();
  if (!r.ok()) return fail(r);
  if (r.rows() == 0) {
    session_.exec("ROLLBACK");
    return {Result::NoEvent,
            QStringLiteral("イベント「%1」はサーバーにありません").arg(settings_.event),
            std::nullopt};
  }
  const std::optional<ProbabilityData> stock = StockFromBytes(r.bytes(0, 0));
  if (!stock) {
    session_.exec("ROLLBACK");
    return {Result::Failed, QStringLiteral("イベント「%1」の在庫が読めません").arg(settings_.event),
            std::nullopt};
  }
  const EventSummary event{*stock, static_cast<int>(r.number(0, 1)), r.number(0, 2), r.bytes(0, 3)};
  const PgResult rows = session_.exec(
      "SELECT seq, record, kind, draw_id::text FROM pomurika.draws"
      " WHERE event = $1 AND counter = $2 AND seq > $3 ORDER BY seq",
      {PgParam::text(settings_.event), PgParam::text(settings_.counter),
       PgParam::number(mark_.lastSeq)});
  if (!rows.ok()) return fail(rows);
  // Both reads are done, so the lock is released before the slower file work.
  session_.exec("ROLLBACK");

  // This counter's draws after the mark, in order. The log holds those that
  // were appended before a crash cut the mark's update short, from the mark's
  // record count on; anything else there (a demonstration's record) is
  // passed over. The rest are appended.
  int next = 0;
  if (ctx_.env.LogOn == -1) {
    const qint64 onDisk = LogRecordsOnDisk(ctx_);
    const std::vector<QByteArray> tail = LogRecordsFrom(ctx_, std::min(mark_.logRecords, onDisk));
    size_t at = 0;
    while (next < rows.rows()) {
      const QByteArray wanted = rows.bytes(next, 1);
      const auto found = std::find(tail.begin() + static_cast<qsizetype>(at), tail.end(), wanted);
      if (found == tail.end()) break;
      at = static_cast<size_t>(found - tail.begin()) + 1;
      ++next;
    }
    QByteArray missingRecords;
    for (int row = next; row < rows.rows(); ++row) missingRecords += rows.bytes(row, 1);
    if (!missingRecords.isEmpty() && !AppendLogRecord(ctx_, missingRecords))
      return {Result::Failed, QStringLiteral("ログを保存できません"), event};
  }
  ctx_.prob = event.stock;
  ProbabilityData onDisk;
  // The file is rewritten only when it cannot be read or differs from the event's stock.
  if (!ReadProbabilityFile(ctx_.filePath(kProbabilityFileName), onDisk) || !(onDisk == ctx_.prob)) {
    if (!SaveProbabilityData(ctx_))
      return {Result::Failed, QStringLiteral("抽選データを保存できません"), event};
  }

  // Draws the mirror lacked were never shown (the screen shows a draw only
  // after its mirror), nor was the draw whose reply was lost: the operator
  // hears of each, with its prize.
  QStringList unseen;
  for (int row = 0; row < rows.rows(); ++row) {
    // Draws already in the log were shown, except the one whose reply was lost; every draw
    // appended here was never shown.
    if (row < next && rows.text(row, 3) != mark_.pendingDraw) continue;
    const qint64 kind = rows.number(row, 2);
    unseen << QStringLiteral("前回の抽選は記録されていました：%1")
                  .arg(kind >= 1 && kind <= kMaxKinds ? ctx_.env.KindName[kind - 1]
                                                      : QString::number(kind));
  }
  const SharedStockMark before = mark_;
  // The mark moves to the newest row returned, or stays put when there were none.
  if (rows.rows() > 0) mark_.lastSeq = rows.number(rows.rows() - 1, 0);
  if (ctx_.env.LogOn == -1) mark_.logRecords = LogRecordsOnDisk(ctx_);
  mark_.pendingDraw.clear();
  // The mark is saved only when it changed; if saving fails, the old mark is kept in memory too,
  // matching the disk.
  if (!(mark_ == before) && !saveMark(cause)) {
    mark_ = before;
    return {Result::Failed, cause, event};
  }
  mirrorBehind_ = false;
  if (!unseen.isEmpty()) ctx_.prompter.message(unseen.join(u'\n'), MessageIcon::Information);
  return {Result::Ok, {}, event};
}

// `cause` may be null; it is written only on failure.
std::optional<std::vector<EventDraw>> SharedStock::eventDraws(QString* cause) {
  QString why;
  if (!ready(why)) {
    if (cause) *cause = why;
    return std::nullopt;
  }
  const PgResult r = session_.exec(
      "SELECT seq, counter, record, chain_hash FROM pomurika.draws WHERE event = $1 ORDER BY seq",
      {PgParam::text(settings_.event)});
  if (!r.ok()) {
    if (cause) *cause = r.error();
    return std::nullopt;
  }
  std::vector<EventDraw> draws;
  draws.reserve(r.rows());
  for (int row = 0; row < r.rows(); ++row)
    draws.push_back({r.number(row, 0), r.text(row, 1), r.bytes(row, 2), r.bytes(row, 3)});
  return draws;
}

// Reads the event and all its draws in one read-only snapshot, then links the records in sequence
// order from `kNoHash`. The first fault is reported with its draw number; `draws`, when given,
// gets every row even on a mismatch.
ChainVerdict VerifyEventChain(PgSession& session, const QString& event,
                              std::vector<EventDraw>* draws) {
  ChainVerdict verdict;
  const auto unreadable = [&verdict](const QString& cause) {
    verdict.status = ChainStatus::Unreadable;
    verdict.cause = cause;
    return verdict;
  };
  if (!session.connect()) return unreadable(session.lastError());
  const SchemaCheck schema = CheckStockSchema(session);
  if (schema.state != SchemaState::Ready) return unreadable(schema.cause);
  // One snapshot for the event's row and its draws; without it the two reads
  // could count different draws, so a failed BEGIN is no verdict.
  const PgResult begun = session.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  if (!begun.ok()) return unreadable(begun.error());
  const PgResult head = session.exec("SELECT drawn, last_hash FROM pomurika.events WHERE name = $1",
                                     {PgParam::text(event)});
  const PgResult rows = session.exec(
      "SELECT seq, record, chain_hash, counter FROM pomurika.draws WHERE event = $1 ORDER BY seq",
      {PgParam::text(event)});
  // Both reads already have their answers, so the snapshot is ended before they are checked.
  session.exec("ROLLBACK");
  if (!head.ok()) return unreadable(head.error());
  if (!rows.ok()) return unreadable(rows.error());
  if (head.rows() == 0)
    return unreadable(QStringLiteral("イベント「%1」はサーバーにありません").arg(event));
  verdict.records = rows.rows();
  if (draws) {
    draws->clear();
    draws->reserve(rows.rows());
    for (int row = 0; row < rows.rows(); ++row)
      draws->push_back(
          {rows.number(row, 0), rows.text(row, 3), rows.bytes(row, 1), rows.bytes(row, 2)});
  }
  QByteArray previous = kNoHash;
  const auto mismatch = [&verdict](qint64 record, ChainFault fault) {
    verdict.status = ChainStatus::Mismatch;
    verdict.record = record;
    verdict.fault = fault;
    return verdict;
  };
  // Sequences must run 1, 2, 3… with no gap: rows 1, 2, 4 report draw 3 as missing.
  for (int row = 0; row < rows.rows(); ++row) {
    const qint64 expected = row + 1;
    if (rows.number(row, 0) != expected) return mismatch(expected, ChainFault::MissingFromLog);
    const QByteArray record = rows.bytes(row, 1);
    if (record.size() != kLogRecordSize) return mismatch(expected, ChainFault::BrokenLine);
    previous = ChainLink(previous, record);
    if (rows.bytes(row, 2) != previous) return mismatch(expected, ChainFault::Differs);
  }
  // The event counts more or fewer draws than its rows, so the fault is placed just after the last
  // row.
  if (head.number(0, 0) != verdict.records)
    return mismatch(verdict.records + 1, ChainFault::MissingFromLog);
  if (head.bytes(0, 1) != previous) return mismatch(verdict.records, ChainFault::Differs);
  return verdict;
}
