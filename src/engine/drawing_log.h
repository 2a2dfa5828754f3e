#pragma once

#include "engine/program_context.h"

#include <QByteArray>
#include <QDateTime>

#include <array>
#include <optional>

// The drawing log: a file of 32-byte records, one per draw, with no header.
inline constexpr int kLogRecordSize = 32;

// The intent record of a draw in progress, in the program folder: written and
// flushed before the stock is saved, removed once the log record and its
// chain line are on disk.
inline const QString kPendingDrawFileName = QStringLiteral(".pomudraw.pending");

// Appends one 32-byte record to the drawing log ctx.run.LogPath and its line
// to the chain beside it ("pomulog.chain", see log_chain.h), each flushed to
// disk before returning; a record whose chain line cannot be written is
// taken off again. On failure says "ﾛｸﾞﾌｧｨﾙ保存時にｴﾗｰがでました！"
// with the folder and the cause.
bool WriteLogRecord(ProgramContext& ctx, qint32 drawNo, qint16 kindNo, qint16 reachState);
// The same for records already built (one, or a simulation run's many in one
// write): they go after the last whole record, over any torn bytes a killed
// write left behind; a failed write leaves none of them, in the log or the
// chain. Only a regular file is written, never the target of a symlink.
bool AppendLogRecord(ProgramContext& ctx, const QByteArray& record);
// Deletes the drawing log and starts a new chain whose header says the log
// was cleared. Refuses, saying "ﾛｸﾞのｸﾘｱができません！", a log it
// may not write: a symlink, something other than a file, a read-only file or folder.
bool DeleteLog(ProgramContext& ctx);

// The log file: ctx.run.LogPath, or "pomulog.dat" in the program folder while
// the main window has not set it yet.
QString LogFilePath(const ProgramContext& ctx);
// One record: draw number (6), kind number (2), date and time (20), reach
// mark (2), reach state (2); each left-aligned, padded with spaces, cut to fit.
QByteArray BuildLogRecord(qint32 drawNo, qint16 kindNo, qint16 reachState, const QDateTime& when);
// The date and time as the Japanese general form writes it: 2015/03/01 9:05:07.
QByteArray LogDateTimeText(const QDateTime& when);
// The number of whole records a log of this length holds: the length divided
// by 32, rounded down, so that torn bytes at the end are never kept as a record.
qint64 LogRecordCount(qint64 fileLength);

// A draw whose stock save may have happened but whose log record may not yet
// be on disk. Which of the two a crash left is told by the stock itself.
struct PendingDraw {
  qint32 drawNo = 0;                    // TotalCount - RemainingCount after the draw
  std::array<qint32, 12> drawnAfter{};  // DrawnCount after the draw
  bool logged = false;                  // logging was on: record is to be appended
  QByteArray record;                    // the draw's 32-byte log record
};
QByteArray EncodePendingDraw(const PendingDraw& draw);
// Empty for bytes that are not a whole intent record (a write killed halfway).
std::optional<PendingDraw> DecodePendingDraw(const QByteArray& bytes);

// Writes the intent record and flushes it and its folder entry to disk. On
// failure says "抽選データを保存できません！" with the folder and the cause.
bool WritePendingDraw(ProgramContext& ctx, const PendingDraw& draw);
// Removes the intent record once its draw is settled either way.
bool RemovePendingDraw(const ProgramContext& ctx);
// Settles an intent record left by a crash: when the stock counts the draw
// and the log lacks its record or the chain its line, they are appended (the
// line of that record only: records someone else appended stay unchained);
// when the stock does not count it, a record of it in the log and its chain
// line are removed. Then the intent record
// is removed. Run at start-up and before every draw. False, after a message,
// when the log or the intent record could not be put right.
bool ReplayPendingDraw(ProgramContext& ctx);
