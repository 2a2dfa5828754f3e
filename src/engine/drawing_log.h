#pragma once

#include "engine/program_context.h"

#include <QByteArray>
#include <QDateTime>

// The drawing log: a file of 32-byte records, one per draw, with no header.
inline constexpr int kLogRecordSize = 32;

// Appends one 32-byte record to the drawing log ctx.run.LogPath and its line
// to the chain beside it ("pomulog.chain", see log_chain.h) as one step of
// the drawing journal (draw_journal.h), each flushed to disk before
// returning; a record whose chain line cannot be written is taken off again.
// On failure says "ﾛｸﾞﾌｧｨﾙ保存時にｴﾗｰがでました！" with the folder and the cause.
bool WriteLogRecord(ProgramContext& ctx, qint32 drawNo, qint16 kindNo, qint16 reachState);
// The same for records already built (one, or several in one write): they go
// after the last whole record; a failed write leaves none of them, in the log
// or the chain. Only a regular file is written, never the target of a symlink.
bool AppendLogRecord(ProgramContext& ctx, const QByteArray& record);
// Empties the drawing log and starts a new chain whose header says the log
// was cleared, as one step (ClearLogAndChain). Refuses, saying "ﾛｸﾞのｸﾘｱができません！", a log it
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
