#include "shared_stock/shared_stock_settings.h"

#include "engine/durable_file.h"
#include "engine/file_error_text.h"
#include "engine/program_context.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace {

FileCalls& Calls(const ProgramContext& ctx) {
  return ctx.fileCalls ? *ctx.fileCalls : SystemFileCalls();
}

// Values are kept on one line each: line breaks inside a value would start a
// new key, so they are dropped.
QByteArray Line(const char* key, const QString& value) {
  QString clean = value;
  clean.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
  return QByteArray(key) + "=" + clean.toUtf8() + "\n";
}

}  // namespace

QByteArray SharedStockFileBytes(const SharedStockSettings& s) {
  QByteArray bytes = "[SharedStock]\n";
  bytes += Line("enabled", s.enabled ? QStringLiteral("1") : QStringLiteral("0"));
  bytes += Line("host", s.server.host);
  bytes += Line("port", QString::number(s.server.port));
  bytes += Line("database", s.server.database);
  bytes += Line("user", s.server.user);
  bytes += Line("event", s.event);
  bytes += Line("counter", s.counter);
  bytes += Line("joined_after", QString::number(s.joinedAfter));
  return bytes;
}

SharedStockSettings ParseSharedStockFile(const QByteArray& bytes) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);
  if (utf8.hasError()) return {};
  SharedStockSettings s;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0) continue;
    const QString key = line.left(equals).trimmed().toLower();
    const QString value = line.mid(equals + 1);
    if (key == u"enabled")
      s.enabled = value.trimmed() == u"1";
    else if (key == u"host")
      s.server.host = value.trimmed();
    else if (key == u"port")
      s.server.port = value.trimmed().toInt();
    else if (key == u"database")
      s.server.database = value;
    else if (key == u"user")
      s.server.user = value;
    else if (key == u"event")
      s.event = value;
    else if (key == u"counter")
      s.counter = value;
    else if (key == u"joined_after")
      s.joinedAfter = value.trimmed().toLongLong();
  }
  if (s.server.port <= 0 || s.server.port > 65535) s.enabled = false;
  if (s.event.isEmpty() || s.counter.isEmpty() || s.server.host.isEmpty()) s.enabled = false;
  return s;
}

SharedStockSettings ReadSharedStockSettings(const ProgramContext& ctx) {
  const QString path = ctx.filePath(kSharedStockFileName);
  if (DataFilePlaceOf(path) != DataFilePlace::RegularFile) return {};
  QByteArray bytes;
  if (!ReadRegularFile(path, bytes, nullptr, Calls(ctx), kSmallSettingsFileMaxBytes)) return {};
  return ParseSharedStockFile(bytes);
}

bool SaveSharedStockSettings(ProgramContext& ctx, const SharedStockSettings& settings) {
  const QString path = ctx.filePath(kSharedStockFileName);
  FileFailure failure;
  if (WriteFileDurably(path, SharedStockFileBytes(settings), &failure, Calls(ctx))) return true;
  ctx.prompter.message(
      QStringLiteral("共有在庫の設定を保存できません！\n") +
          FileFailureDetails(failure, FileAction::Write, QFileInfo(path).absolutePath()),
      MessageIcon::Warning);
  return false;
}
