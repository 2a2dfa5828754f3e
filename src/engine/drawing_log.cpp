/*
 * Builds the fixed 32-byte drawing log records and hands them to the drawing journal, which writes
 * each record and its chain line as one durable step. WriteLogRecord stamps a record with
 * ctx.clock.now() and passes it to AppendLogRecord; DeleteLog clears through the journal as well.
 */
#include "engine/drawing_log.h"

#include "engine/draw_journal.h"

#include <algorithm>
#include <cstdio>

namespace {

// Left-aligned in a field of width bytes: padded with spaces, or cut.
QByteArray Field(QByteArray text, int width) {
  // Cutting before padding keeps each field at its width: a draw number 1234567 becomes "123456",
  // so the record stays 32 bytes.
  text.truncate(width);
  return text.leftJustified(width, ' ');
}

}  // namespace

QString LogFilePath(const ProgramContext& ctx) {
  return ctx.run.LogPath.isEmpty() ? ctx.filePath(kLogFileName) : ctx.run.LogPath;
}

QByteArray LogDateTimeText(const QDateTime& when) {
  // An invalid time gives empty text, which Field pads to 20 spaces.
  if (!when.isValid()) return {};
  const QDate date = when.date();
  const QTime time = when.time();
  // ASCII digits whatever the system's language; the hour without a leading
  // zero. Seconds are cut, never rounded, so the text never reads 24:00:00.
  char text[40];
  const int length =
      std::snprintf(text, sizeof text, "%04d/%02d/%02d %d:%02d:%02d", date.year(), date.month(),
                    date.day(), time.hour(), time.minute(), time.second());
  // snprintf returns the length it wanted, or a negative value on error; the clamp keeps the copy
  // inside the buffer, and an error gives empty text.
  return QByteArray(text, std::clamp(length, 0, static_cast<int>(sizeof text) - 1));
}

QByteArray BuildLogRecord(qint32 drawNo, qint16 kindNo, qint16 reachState, const QDateTime& when) {
  QByteArray record;
  record.reserve(kLogRecordSize);
  record += Field(QByteArray::number(drawNo), 6);
  record += Field(QByteArray::number(kindNo), 2);
  record += Field(LogDateTimeText(when), 20);
  // Without a reach the last four bytes are spaces; state 2 gives "R 2 ".
  const bool reach = reachState > 0;
  record += Field(reach ? QByteArray("R") : QByteArray(), 2);
  record += Field(reach ? QByteArray::number(reachState) : QByteArray(), 2);
  return record;
}

qint64 LogRecordCount(qint64 fileLength) {
  return std::max<qint64>(0, fileLength) / kLogRecordSize;
}

bool WriteLogRecord(ProgramContext& ctx, qint32 drawNo, qint16 kindNo, qint16 reachState) {
  return AppendLogRecord(ctx, BuildLogRecord(drawNo, kindNo, reachState, ctx.clock.now()));
}

bool AppendLogRecord(ProgramContext& ctx, const QByteArray& record) {
  StockChange change;
  change.records = record;
  // Only records are set, so with stockAfter null the stock stays as it is.
  return MakeStockChangeDurable(ctx, change);
}

bool DeleteLog(ProgramContext& ctx) { return ClearLogAndChain(ctx); }
