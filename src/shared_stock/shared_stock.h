#pragma once

#include "engine/log_chain.h"
#include "engine/probability_data.h"
#include "engine/program_context.h"
#include "shared_stock/pg_session.h"
#include "shared_stock/shared_stock_settings.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// One stock drawn from by several counters: the event's row on the server is
// the source of truth, and this counter's data files are its mirror.
//
// A draw is one transaction: the event's row is locked (SELECT ... FOR
// UPDATE), its stock read, the engine's own in-memory draw run on it (the
// same DecideTicket/DecideShow as a local draw and the simulation), the
// counts written back and the draw's row inserted with its chain hash. Only
// after the commit are "KAKURITU.REC" and the drawing log brought up to it,
// through the same durable path as a local draw; then the screen animates.

// The 検証コード of an event chain whose last draw is number drawn with
// hash lastHash: the same form as a drawing log's, "00000000-0" before the
// first draw.
QString EventHeadCode(const QByteArray& lastHash, qint64 drawn);

// What the event holds now, for questions and the status table.
struct EventSummary {
  ProbabilityData stock;
  int kinds = 0;
  qint64 drawn = 0;     // draws made with the shared stock so far
  QByteArray lastHash;  // the event chain's hash of its last draw (zeros before the first)

  // The event chain's 検証コード, in the form of a drawing log's
  // ("1a2b3c4d-120"): the last draw's hash and its sequence number.
  QString code() const { return EventHeadCode(lastHash, drawn); }
};

// One draw of the event, for the log viewer and the checks.
struct EventDraw {
  qint64 seq = 0;
  QString counter;
  QByteArray record;  // the 32-byte log record
  QByteArray chainHash;
};

class SharedStock {
 public:
  // How an operation ended. cause is Japanese, for the operator.
  enum class Result { Ok, Failed, NoEvent, EventExists };
  struct Outcome {
    Result result = Result::Failed;
    QString cause;
    std::optional<EventSummary> event;  // the existing event, for EventExists
    bool ok() const { return result == Result::Ok; }
  };

  SharedStock(ProgramContext& ctx, SharedStockSettings settings);

  const SharedStockSettings& settings() const { return settings_; }
  PgSession& session() { return session_; }

  // Connects, creates or checks the tables and reads the event. Ok with the
  // event's summary; NoEvent when the server has no event of that name.
  Outcome testConnection();
  // Makes stock (with kinds kinds in use) the event's stock. An existing event
  // is replaced, with all its draws, only when replace is true; otherwise
  // EventExists with its summary, so that the caller can ask.
  Outcome publish(const ProbabilityData& stock, int kinds, bool replace);
  // Replaces this counter's stock by the event's and remembers where its own
  // draws begin. The settings file is written by the caller.
  Outcome join();

  // The draw with the shared stock, for the screens: true when it is
  // committed on the server (and, as far as the disk allows, in the mirror);
  // the results are then in ctx.run and the stock in ctx.prob. False, after
  // one message naming the server and the cause, when it is not: nothing is
  // shown, ctx.prob is as before and the next click tries again. An event
  // whose stock is gone is no failure of the server: false without a
  // message, with the event's empty stock in ctx.prob and "KAKURITU.REC", so
  // that the screen ends as on this counter's own last ticket.
  bool draw();
  // Brings the mirror up to the server, by sequence number: under the
  // event's row lock (so that a draw in flight has ended either way), the
  // event's stock into "KAKURITU.REC", and this counter's draws after the
  // last one the join mark records appended in order, each only when the
  // log does not hold it yet; then the mark moves on. Run before the first
  // draw of a run and after a draw whose mirror is not known to be complete.
  // A committed draw that the screen never showed (its reply lost, or a
  // crash before its mirror) is told to the operator with its prize.
  Outcome bringMirrorUp();

  // The event's draws in order, from every counter.
  std::optional<std::vector<EventDraw>> eventDraws(QString* cause = nullptr);

  // Timing of the last draw, for the figures: milliseconds from the start of
  // the transaction to its commit, and to the end of the mirror.
  double lastCommitMs() const { return lastCommitMs_; }
  double lastMirrorMs() const { return lastMirrorMs_; }
  // The 32-byte log record of the last committed draw.
  const QByteArray& lastRecord() const { return lastRecord_; }

 private:
  enum class Attempt { Committed, Retry, Failed, Unknown, StockGone };
  Attempt tryDraw(const QByteArray& drawId, QString& cause, QByteArray& record, qint64& seq);
  enum class Resolution { Committed, NotCommitted, Unknown };
  Resolution resolveUnknown(const QByteArray& drawId, QString& cause, QByteArray& record,
                            qint64& seq);
  // BEGIN, with this transaction's lock and statement waits bounded by the
  // deadline.
  PgResult beginBounded();
  // beginBounded(), then the event's row locked and read (stock, kinds,
  // drawn, last_hash; no row when there is no such event).
  PgResult lockEventRow();
  // Failed with r's cause, the transaction rolled back if the connection stands.
  Outcome rolledBack(const PgResult& r);
  bool mirror(const QByteArray& record, qint64 seq);
  bool saveMark(QString& cause);
  bool ready(QString& cause);
  std::optional<EventSummary> readEvent(QString& cause, bool& missing);
  void tell(const QString& cause);

  ProgramContext& ctx_;
  SharedStockSettings settings_;
  PgSession session_;
  bool schemaChecked_ = false;
  // How far the mirror follows the event (kSharedStockMarkFileName).
  SharedStockMark mark_;
  // A draw whose commit could not be confirmed or whose mirror failed, or a
  // start after a crash: the mirror is brought up before the next draw.
  bool mirrorBehind_ = true;
  double lastCommitMs_ = 0;
  double lastMirrorMs_ = 0;
  QByteArray lastRecord_;
};

// Verifies the event's chain on the server: sequence numbers 1, 2, ...
// without a gap, every chain hash recomputed from the one before and the
// record, and the event's last hash the last draw's. The verdict as the
// drawing log's (records = draws, record = the first draw that fails). With
// draws, the event's draws in order as read for the check (one snapshot, so
// that a list beside the verdict counts what it counted). Reads only.
ChainVerdict VerifyEventChain(PgSession& session, const QString& event,
                              std::vector<EventDraw>* draws = nullptr);

// Connects, checks the tables (creating nothing: a view only reads) and reads
// the event, on a session of the caller's own (any thread may use one). Null
// with cause set (Japanese) when it cannot; missing is then true when the
// server has no event of that name.
std::optional<EventSummary> ReadEventSummary(PgSession& session, const QString& event,
                                             QString& cause, bool& missing);

// The stock record's bytes, as "KAKURITU.REC" holds them, and back.
QByteArray StockBytes(const ProbabilityData& stock);
std::optional<ProbabilityData> StockFromBytes(const QByteArray& bytes);
