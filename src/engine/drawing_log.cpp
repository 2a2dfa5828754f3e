#include "engine/drawing_log.h"

#include "engine/durable_file.h"

#include <QFile>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <cstdio>

namespace {

const QString kLogWriteError = QStringLiteral("ﾛｸﾞﾌｧｨﾙ保存時にｴﾗｰがでました！");
const QString kLogDeleteError = QStringLiteral("ﾛｸﾞのｸﾘｱができません！");

// Left-aligned in a field of width bytes: padded with spaces, or cut.
QByteArray Field(QByteArray text, int width) {
  text.truncate(width);
  return text.leftJustified(width, ' ');
}

bool FailWrite(ProgramContext& ctx, QFile& file, const QString& why) {
  qWarning().noquote() << "drawing log" << file.fileName() << "not written:" << why;
  file.close();
  ctx.prompter.message(kLogWriteError, MessageIcon::Error);
  return false;
}

}  // namespace

QString LogFilePath(const ProgramContext& ctx) {
  return ctx.run.LogPath.isEmpty() ? ctx.filePath(kLogFileName) : ctx.run.LogPath;
}

QByteArray LogDateTimeText(const QDateTime& when) {
  if (!when.isValid()) return {};
  const QDate date = when.date();
  const QTime time = when.time();
  // ASCII digits whatever the system's language; the hour without a leading zero.
  char text[40];
  const int length =
      std::snprintf(text, sizeof text, "%04d/%02d/%02d %d:%02d:%02d", date.year(), date.month(),
                    date.day(), time.hour(), time.minute(), time.second());
  return QByteArray(text, std::clamp(length, 0, static_cast<int>(sizeof text) - 1));
}

QByteArray BuildLogRecord(qint32 drawNo, qint16 kindNo, qint16 reachState, const QDateTime& when) {
  QByteArray record;
  record.reserve(kLogRecordSize);
  record += Field(QByteArray::number(drawNo), 6);
  record += Field(QByteArray::number(kindNo), 2);
  record += Field(LogDateTimeText(when), 20);
  const bool reach = reachState > 0;
  record += Field(reach ? QByteArray("R") : QByteArray(), 2);
  record += Field(reach ? QByteArray::number(reachState) : QByteArray(), 2);
  return record;
}

qint64 LogRecordCount(qint64 fileLength) {
  const qint64 whole = fileLength / kLogRecordSize;
  const qint64 rest = fileLength % kLogRecordSize;
  const qint64 half = kLogRecordSize / 2;
  if (rest > half || (rest == half && whole % 2 == 1)) return whole + 1;
  return whole;
}

bool WriteLogRecord(ProgramContext& ctx, qint32 drawNo, qint16 kindNo, qint16 reachState) {
  const QByteArray record = BuildLogRecord(drawNo, kindNo, reachState, ctx.clock.now());
  QFile file(LogFilePath(ctx));
  if (!file.open(QIODevice::ReadWrite)) return FailWrite(ctx, file, file.errorString());
  const qint64 length = file.size();
  const qint64 position = LogRecordCount(length) * kLogRecordSize;
  if (!file.seek(position)) return FailWrite(ctx, file, file.errorString());
  if (file.write(record) != record.size() || !file.flush())
    return FailWrite(ctx, file, file.errorString());
  // The record must be on disk before the screen shows the result.
  if (!SyncFile(file)) return FailWrite(ctx, file, QStringLiteral("flush to disk failed"));
  file.close();
  // A new log is only found again after a crash when its folder entry is on disk too.
  if (length == 0) SyncFolder(QFileInfo(file.fileName()).absolutePath());
  return true;
}

bool DeleteLog(ProgramContext& ctx) {
  // Removing the file in one step leaves the log either whole or gone: a
  // truncation first could empty it and then still fail to delete it.
  QFile file(LogFilePath(ctx));
  if (!file.exists()) return true;
  if (file.remove()) return true;
  qWarning().noquote() << "drawing log" << file.fileName() << "not deleted:" << file.errorString();
  ctx.prompter.message(kLogDeleteError, MessageIcon::Error);
  return false;
}
