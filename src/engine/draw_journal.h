#pragma once

#include "engine/durable_file.h"
#include "engine/program_context.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The drawing journal: one file, ".pomudraw.journal" in the program folder,
// through which every change of the stock, the drawing log and its chain
// goes (a draw, a simulation run stored or put back, the log cleared).
//
// A step is written to the journal whole and flushed before any of the three
// files is touched; from then on it is decided, and a crash at any moment
// ends, after the next start's replay, with all of it on disk. The log
// record and the chain line are then appended and flushed; the stock is
// replaced without a flush, because the journal holds its bytes and writes
// them again after a power cut. A draw so costs three flushes: the journal
// (in place, no new folder entry), the log and the chain.
//
// The journal keeps its newest two steps in two slots (a step torn by a
// power cut leaves the one before it); a step too large for a slot (a long
// simulation run) goes after them, once the stock of the step before is
// flushed. Chain lines come from the journal, never from a log record read
// back, so a record changed while the program was off is never chained.
inline const QString kJournalFileName = QStringLiteral(".pomudraw.journal");

// One step: what stock it leaves and what it adds to the log and chain.
struct JournalStep {
  std::optional<QByteArray> stock;      // the stock file's bytes after the step
  std::optional<QByteArray> realStock;  // the operator's stock to put back at the next start
  bool clearLog = false;                // the log is emptied
  qint64 logPos = 0;                    // where logBytes go in the log
  QByteArray logBytes;                  // records appended
  bool replaceChain = false;            // the chain file becomes chainBytes
  qint64 chainPos = 0;                  // otherwise chainBytes go here
  QByteArray chainBytes;                // lines (with a header for a new chain)
  QByteArray stockBeforeHash;           // SHA-256 of the stock the step replaces (empty: unknown)

  bool empty() const {
    return !stock && !realStock && !clearLog && logBytes.isEmpty() && !replaceChain &&
           chainBytes.isEmpty();
  }
};

QByteArray EncodeJournalStep(const JournalStep& step);
// Empty for bytes that are not a whole step.
std::optional<JournalStep> DecodeJournalStep(const QByteArray& bytes);

// What a draw, a simulation run or a put-back changes.
struct StockChange {
  const ProbabilityData* stockAfter = nullptr;   // null: the stock stays as it is
  const ProbabilityData* stockBefore = nullptr;  // on disk now: put back when the step fails
  QByteArray records;                            // log records appended (whole records)
  const ProbabilityData* realStock = nullptr;    // simulation: what the next start puts back
  // The same for the step on disk now, which a failed step leaves in place.
  const ProbabilityData* realStockBefore = nullptr;
  bool stockJustRead = false;  // the stock was read through the gate for this change
};

// Makes a decided change durable: writes it to the journal and flushes it,
// appends the records and their chain lines (each flushed) and replaces the
// stock. True when all of it is on disk, or held by the flushed journal. On
// failure nothing of it stays (the log, chain and stock are as they were),
// the operator is told the folder and the cause, and false is returned.
bool MakeStockChangeDurable(ProgramContext& ctx, const StockChange& change);

// Empties the drawing log and starts a chain whose header says so, as one
// step: a crash leaves the old log and chain, or an empty log beside the new
// header. False, after "ﾛｸﾞのｸﾘｱができません！", when it could not be done.
bool ClearLogAndChain(ProgramContext& ctx);

// Makes the newest step's stock durable and empties the journal, so that a
// stock saved some other way (a dialog's 登録) is never replaced by a replay.
bool SettleJournal(ProgramContext& ctx);

// Settles what a crash left: carries the newest step out on the log, chain
// and stock (the operator's own stock put back where a simulation run left
// one), flushes it and empties the journal. Run at start-up (it also clears
// leftover temporary files of killed saves) and before a draw that follows a
// failed one. False, after a message, when the files could not be put right.
bool ReplayJournal(ProgramContext& ctx);
