/*
 * Writes and reads two small UTF-8 "key=value" files: the sharing settings and the join mark. Both
 * share the server, event and counter lines through WhereLines and TakeWhereLine. The mark adds
 * its mirror position and a closing "end=1" line, so a mark cut short parses as null. Settings are
 * parsed leniently, with any bad value leaving sharing off; the mark is parsed strictly. Writes go
 * through WriteFileDurably with the context's file calls.
 */
#include "shared_stock/shared_stock_settings.h"

#include "engine/durable_file.h"
#include "engine/file_error_text.h"
#include "engine/program_context.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace {

// The context's own file calls when set, the system's otherwise.
FileCalls& Calls(const ProgramContext& ctx) {
  return ctx.fileCalls ? *ctx.fileCalls : SystemFileCalls();
}

// Values are kept on one line each: line breaks inside a value would start a
// new key, so they are dropped.
QByteArray Line(const char* key, const QString& value) {
  // For example, a value "ab\r\ncd" is written as "abcd".
  QString clean = value;
  clean.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
  return QByteArray(key) + "=" + clean.toUtf8() + "\n";
}

// The "key=value" lines of a UTF-8 file, keys in lower case, a trailing CR
// (a line saved on Windows) taken off. Null when the bytes are not UTF-8.
std::optional<QList<std::pair<QString, QString>>> KeyValueLines(const QByteArray& bytes) {
  // Stateless, so hasError() below reports only on these bytes.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  if (utf8.hasError()) return std::nullopt;
  QList<std::pair<QString, QString>> lines;
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // The value is everything after the first '=', so it may itself hold '='; it is not trimmed
    // here, and callers trim where they need to.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0) continue;
    lines.append({line.left(equals).trimmed().toLower(), line.mid(equals + 1)});
  }
  return lines;
}

// Where to find the server and under which names: the lines both files share.
QByteArray WhereLines(const ServerAddress& server, const QString& event, const QString& counter) {
  // Every field is written, even an empty one, so that reading back sets each of them.
  return Line("host", server.host) + Line("port", QString::number(server.port)) +
         Line("database", server.database) + Line("user", server.user) + Line("event", event) +
         Line("counter", counter);
}

// Takes one of WhereLines' lines; false for any other key.
bool TakeWhereLine(const QString& key, const QString& value, ServerAddress& server, QString& event,
                   QString& counter) {
  // Only host and port are trimmed; database, user, event and counter are kept as written, so
  // "event= A" gives " A".
  if (key == u"host")
    server.host = value.trimmed();
  else if (key == u"port")
    server.port = value.trimmed().toInt();
  else if (key == u"database")
    server.database = value;
  else if (key == u"user")
    server.user = value;
  else if (key == u"event")
    event = value;
  else if (key == u"counter")
    counter = value;
  else
    return false;
  return true;
}

}  // namespace

QByteArray SharedStockFileBytes(const SharedStockSettings& s) {
  // The header has no '=' and is skipped on reading.
  QByteArray bytes = "[SharedStock]\n";
  bytes += Line("enabled", s.enabled ? QStringLiteral("1") : QStringLiteral("0"));
  bytes += WhereLines(s.server, s.event, s.counter);
  bytes += Line("joined_after", QString::number(s.joinedAfter));
  bytes += Line("deadline", QString::number(s.deadlineSeconds));
  return bytes;
}

QByteArray SharedStockMarkBytes(const SharedStockMark& m) {
  QByteArray bytes = "[SharedStockJoined]\n";
  bytes += WhereLines(m.server, m.event, m.counter);
  bytes += Line("last_seq", QString::number(m.lastSeq));
  bytes += Line("log_records", QString::number(m.logRecords));
  bytes += Line("pending_draw", m.pendingDraw);
  // The last line tells a whole mark from one cut short.
  bytes += "end=1\n";
  return bytes;
}

std::optional<SharedStockMark> ParseSharedStockMark(const QByteArray& bytes) {
  const auto lines = KeyValueLines(bytes);
  if (!lines) return std::nullopt;
  SharedStockMark m;
  bool whole = false;
  bool numbersOk = true;
  // Any unparsable or negative number clears numbersOk for good; a missing key leaves its field at
  // 0 and numbersOk true.
  const auto number = [&numbersOk](const QString& text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    numbersOk = numbersOk && ok && value >= 0;
    return value;
  };
  // A key given twice takes its last value.
  for (const auto& [key, value] : *lines) {
    if (TakeWhereLine(key, value, m.server, m.event, m.counter))
      continue;
    else if (key == u"last_seq")
      m.lastSeq = number(value);
    else if (key == u"log_records")
      m.logRecords = number(value);
    else if (key == u"pending_draw")
      m.pendingDraw = value.trimmed();
    else if (key == u"end")
      whole = value.trimmed() == u"1";
  }
  // A mark without "end=1", with a bad number or without event or counter names, counts as none.
  if (!whole || !numbersOk || m.event.isEmpty() || m.counter.isEmpty()) return std::nullopt;
  return m;
}

SharedStockSettings ParseSharedStockFile(const QByteArray& bytes) {
  const auto lines = KeyValueLines(bytes);
  // Bytes that are not UTF-8 give the defaults, sharing off.
  if (!lines) return {};
  SharedStockSettings s;
  for (const auto& [key, value] : *lines) {
    if (TakeWhereLine(key, value, s.server, s.event, s.counter))
      continue;
    else if (key == u"enabled")
      s.enabled = value.trimmed() == u"1";
    else if (key == u"joined_after")
      s.joinedAfter = value.trimmed().toLongLong();
    else if (key == u"deadline")
      s.deadlineSeconds =
          std::clamp(value.trimmed().toInt(), kMinServerDeadline, kMaxServerDeadline);
  }
  // Settings that fail these checks are still returned, so a dialog can show them, but with
  // sharing off.
  if (s.server.port <= 0 || s.server.port > 65535) s.enabled = false;
  if (s.event.isEmpty() || s.counter.isEmpty() || s.server.host.isEmpty()) s.enabled = false;
  return s;
}

SharedStockSettings ReadSharedStockSettings(const ProgramContext& ctx) {
  const QString path = ctx.filePath(kSharedStockFileName);
  // A link, folder or missing file gives the defaults; the read is bounded by
  // kSmallSettingsFileMaxBytes.
  if (DataFilePlaceOf(path) != DataFilePlace::RegularFile) return {};
  QByteArray bytes;
  if (!ReadRegularFile(path, bytes, nullptr, Calls(ctx), kSmallSettingsFileMaxBytes)) return {};
  return ParseSharedStockFile(bytes);
}

bool SharedStockMarkStands(const ProgramContext& ctx) {
  return DataFilePlaceOf(ctx.filePath(kSharedStockMarkFileName)) != DataFilePlace::Missing;
}

std::optional<SharedStockMark> ReadSharedStockMark(const ProgramContext& ctx) {
  const QString path = ctx.filePath(kSharedStockMarkFileName);
  if (DataFilePlaceOf(path) != DataFilePlace::RegularFile) return std::nullopt;
  QByteArray bytes;
  // Any read failure gives null, the same as no mark.
  if (!ReadRegularFile(path, bytes, nullptr, Calls(ctx))) return std::nullopt;
  return ParseSharedStockMark(bytes);
}

bool SaveSharedStockMark(const ProgramContext& ctx, const SharedStockMark& mark, QString& cause) {
  const QString path = ctx.filePath(kSharedStockMarkFileName);
  FileFailure failure;
  if (WriteFileDurably(path, SharedStockMarkBytes(mark), &failure, Calls(ctx))) return true;
  cause = FileFailureDetails(failure, FileAction::Write, QFileInfo(path).absolutePath());
  return false;
}

bool RemoveSharedStockMark(const ProgramContext& ctx, QString& cause) {
  const QString path = ctx.filePath(kSharedStockMarkFileName);
  const DataFilePlace place = DataFilePlaceOf(path);
  // Nothing to remove counts as success.
  if (place == DataFilePlace::Missing) return true;
  // Only a file of ours is removed; a folder in its place is the operator's.
  if (place != DataFilePlace::RegularFile || !QFile::remove(path)) {
    cause = QStringLiteral("%1 を消せません").arg(QFileInfo(path).absoluteFilePath());
    return false;
  }
  // The folder is flushed so the removal itself survives a crash; otherwise the mark could return.
  if (!SyncFolder(QFileInfo(path).absolutePath(), Calls(ctx))) {
    cause = QStringLiteral("フォルダー %1 をディスクに書き込めません")
                .arg(QFileInfo(path).absolutePath());
    return false;
  }
  return true;
}

bool SaveSharedStockSettings(ProgramContext& ctx, const SharedStockSettings& settings) {
  const QString path = ctx.filePath(kSharedStockFileName);
  FileFailure failure;
  if (WriteFileDurably(path, SharedStockFileBytes(settings), &failure, Calls(ctx))) return true;
  // The cause names the folder, where the durable write failed.
  ctx.prompter.message(
      QStringLiteral("共有在庫の設定を保存できません！\n") +
          FileFailureDetails(failure, FileAction::Write, QFileInfo(path).absolutePath()),
      MessageIcon::Warning);
  return false;
}
