#pragma once

#include "engine/program_context.h"

#include <QByteArray>
#include <QDateTime>

// The drawing log: a file of 32-byte records, one per draw, with no header.
inline constexpr int kLogRecordSize = 32;

// Appends one 32-byte record to the drawing log ctx.run.LogPath and flushes it
// to disk before returning. On failure says "ﾛｸﾞﾌｧｨﾙ保存時にｴﾗｰがでました！".
bool WriteLogRecord(ProgramContext& ctx, qint32 drawNo, qint16 kindNo, qint16 reachState);
// Deletes the drawing log. On failure says "ﾛｸﾞのｸﾘｱができません！".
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
// by 32, a half rounding to the even number (80 bytes hold 2).
qint64 LogRecordCount(qint64 fileLength);
