#include "engine/drawing_log.h"

#include "engine/data_files.h"
#include "engine/durable_file.h"
#include "engine/file_error_text.h"
#include "engine/log_chain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString kLogWriteError = QStringLiteral("ﾛｸﾞﾌｧｨﾙ保存時にｴﾗｰがでました！");
const QString kLogDeleteError = QStringLiteral("ﾛｸﾞのｸﾘｱができません！");
const QString kPendingWriteError = QStringLiteral("抽選データを保存できません！");
const QString kNotAFile = QStringLiteral(
    "通常のファイルではありません（シンボリックリンクやフォルダには書き込みません）");

// Left-aligned in a field of width bytes: padded with spaces, or cut.
QByteArray Field(QByteArray text, int width) {
  text.truncate(width);
  return text.leftJustified(width, ' ');
}

QString FolderOf(const QString& path) {
  return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

// The first line is the message the operator knows; the folder and the
// cause tell where to look.
bool Fail(ProgramContext& ctx, const QString& text, const QString& path, const QString& cause,
          MessageIcon icon) {
  qWarning().noquote() << "drawing log:" << path << "-" << cause;
  ctx.prompter.message(text + u'\n' + FolderOf(path) + u'\n' + cause, icon);
  return false;
}

bool FailLogWrite(ProgramContext& ctx, const QString& path, const QString& cause) {
  return Fail(ctx, kLogWriteError, path, cause, MessageIcon::Error);
}

int LastError() {
#ifdef Q_OS_UNIX
  return errno;
#else
  return 0;
#endif
}

enum class Access {
  Read,          // an existing file, read only
  ReadWrite,     // an existing file
  OpenOrCreate,  // read and write, created when missing
  Append         // read, and write at the end only; created when missing
};

// Opens path as a regular file and never through a symlink: a link named like
// the log could otherwise make a draw overwrite some other file.
bool OpenRegularFile(QFile& file, const QString& path, Access access, QString* cause) {
  QIODevice::OpenMode mode =
      access == Access::Read ? QIODevice::ReadOnly : QIODevice::ReadWrite | QIODevice::Unbuffered;
  if (access == Access::Append) mode |= QIODevice::Append;
  const bool create = access == Access::OpenOrCreate || access == Access::Append;
#ifdef Q_OS_UNIX
  int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  flags |= access == Access::Read ? O_RDONLY : O_RDWR;
  if (create) flags |= O_CREAT;
  if (access == Access::Append) flags |= O_APPEND;
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), flags, 0644);
  if (fd < 0) {
    *cause = FileErrorCause(errno, FileAction::Write);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    *cause = kNotAFile;
    return false;
  }
  if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    *cause = file.errorString();
    return false;
  }
  return true;
#else
  const QFileInfo info(path);
  if (info.isSymLink() || (info.exists() && !info.isFile())) {
    *cause = kNotAFile;
    return false;
  }
  if (!create && !info.exists()) {
    *cause = FileErrorCause(ENOENT, FileAction::Write);
    return false;
  }
  file.setFileName(path);
  if (!file.open(mode)) {
    *cause = file.errorString();
    return false;
  }
  return true;
#endif
}

// Removes a file; a file already gone is no failure.
bool RemoveFile(const QString& path, QString* cause) {
#ifdef Q_OS_UNIX
  if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) return true;
  *cause = FileErrorCause(errno, FileAction::Write);
  return false;
#else
  QFile file(path);
  if (file.remove() || (!QFileInfo(path).isSymLink() && !file.exists())) return true;
  *cause = file.errorString();
  return false;
#endif
}

// The last whole record of an open log, or empty.
QByteArray LastRecord(QFile& file) {
  const qint64 whole = LogRecordCount(file.size());
  if (whole == 0 || !file.seek((whole - 1) * kLogRecordSize)) return {};
  return file.read(kLogRecordSize);
}

QString StockPath(const ProgramContext& ctx) {
  const QString found = FindFileIgnoringCase(ctx.programFolder, kProbabilityFileName);
  return found.isEmpty() ? ctx.filePath(kProbabilityFileName) : found;
}

// Appends the chain lines of records (whole records) that stand in the log
// from record number first on, in one write flushed to disk, starting the
// chain when there is none. Lines the chain already has are not written
// again, so that a replay completes a draw's line at most once. A torn line
// a crash left at the end is cut first; a failed write leaves the chain as
// it was.
bool AppendChainLines(const ProgramContext& ctx, const QString& logPath, qint64 first,
                      QByteArrayView records, QString* cause) {
  const QString path = LogChainPath(logPath);
  QFile file;
  if (!OpenRegularFile(file, path, Access::Append, cause)) return false;
  const qint64 size = file.size();
  ChainTail tail = ReadChainTail(file);
  if (tail.lastNumber >= first + records.size() / kLogRecordSize - 1) return true;
  QByteArray lines;
  if (!tail.hasHeader && tail.wholeLength == 0)
    lines =
        ChainHeader(ctx.clock.now(), first == 1 ? ChainStart::Fresh : ChainStart::AtRecord, first);
  lines += ChainLines(first, tail.lastHash, records);
  const auto failed = [&] {
    *cause = FileErrorCause(LastError(), FileAction::Write);
    file.resize(tail.wholeLength);
    return false;
  };
  if (tail.wholeLength != size && !file.resize(tail.wholeLength)) return failed();
  if (file.write(lines) != lines.size() || !SyncFile(file)) return failed();
  // A new chain is only found again after a crash when its folder entry is on disk too.
  if (size == 0 && !SyncFolder(QFileInfo(path).absolutePath())) return failed();
  return true;
}

// Takes the chain's last line off when it is the line of record `number`.
bool RemoveChainLine(const QString& logPath, qint64 number, QString* cause) {
  const QString path = LogChainPath(logPath);
  if (!QFileInfo(path).isSymLink() && !QFileInfo::exists(path)) return true;
  QFile file;
  if (!OpenRegularFile(file, path, Access::ReadWrite, cause)) return false;
  const ChainTail tail = ReadChainTail(file);
  if (tail.lastNumber != number || tail.lastLineStart == tail.wholeLength) return true;
  if (!file.resize(tail.lastLineStart) || !SyncFile(file)) {
    *cause = FileErrorCause(LastError(), FileAction::Write);
    return false;
  }
  return true;
}

// A draw the stock does not count has no record: one written for it before
// a crash, and the torn bytes of one, are cut off.
bool RemoveUncountedRecord(ProgramContext& ctx, const PendingDraw& pending) {
  const QString path = LogFilePath(ctx);
  if (!QFileInfo(path).isSymLink() && !QFileInfo::exists(path)) return true;
  QFile file;
  QString cause;
  if (!OpenRegularFile(file, path, Access::ReadWrite, &cause))
    return FailLogWrite(ctx, path, cause);
  const qint64 length = file.size();
  qint64 keep = LogRecordCount(length) * kLogRecordSize;
  if (LastRecord(file) == pending.record) {
    // Its chain line goes first: a crash in between leaves the record for
    // the next replay to find again.
    if (!RemoveChainLine(path, LogRecordCount(length), &cause))
      return FailLogWrite(ctx, path, cause);
    keep -= kLogRecordSize;
  }
  if (keep == length) return true;
  if (!file.resize(keep))
    return FailLogWrite(ctx, path, FileErrorCause(LastError(), FileAction::Write));
  if (!SyncFile(file))
    return FailLogWrite(ctx, path, FileErrorCause(LastError(), FileAction::Write));
  return true;
}

// A draw the stock counts has its record and its chain line: the record is
// appended unless it is already last, and then its line unless the chain has it.
bool AppendMissingRecord(ProgramContext& ctx, const PendingDraw& pending) {
  const QString path = LogFilePath(ctx);
  qint64 number = 0;
  {
    QFile file;
    QString cause;
    if (OpenRegularFile(file, path, Access::Read, &cause) && LastRecord(file) == pending.record)
      number = LogRecordCount(file.size());
  }
  if (number == 0) return AppendLogRecord(ctx, pending.record);
  QString cause;
  return AppendChainLines(ctx, path, number, pending.record, &cause) ||
         FailLogWrite(ctx, path, cause);
}

constexpr char kPendingMagic[8] = {'P', 'O', 'M', 'U', 'D', 'R', 'W', '1'};
constexpr int kPendingBodySize = 8 + 4 + 1 + 12 * 4 + kLogRecordSize;
constexpr int kPendingHashSize = 32;

void AppendInt(QByteArray& bytes, qint32 value) {
  char le[4];
  qToLittleEndian(value, le);
  bytes.append(le, 4);
}

qint32 IntAt(const QByteArray& bytes, int offset) {
  return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

}  // namespace

QString LogFilePath(const ProgramContext& ctx) {
  return ctx.run.LogPath.isEmpty() ? ctx.filePath(kLogFileName) : ctx.run.LogPath;
}

QByteArray LogDateTimeText(const QDateTime& when) {
  if (!when.isValid()) return {};
  const QDate date = when.date();
  const QTime time = when.time();
  // ASCII digits whatever the system's language; the hour without a leading
  // zero. Seconds are cut, never rounded, so the text never reads 24:00:00.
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
  return std::max<qint64>(0, fileLength) / kLogRecordSize;
}

bool WriteLogRecord(ProgramContext& ctx, qint32 drawNo, qint16 kindNo, qint16 reachState) {
  return AppendLogRecord(ctx, BuildLogRecord(drawNo, kindNo, reachState, ctx.clock.now()));
}

bool AppendLogRecord(ProgramContext& ctx, const QByteArray& record) {
  const QString path = LogFilePath(ctx);
  QFile file;
  QString cause;
  if (!OpenRegularFile(file, path, Access::OpenOrCreate, &cause))
    return FailLogWrite(ctx, path, cause);
  const qint64 length = file.size();
  const qint64 position = LogRecordCount(length) * kLogRecordSize;
  if (!file.seek(position) || file.write(record) != record.size()) {
    const int error = LastError();
    // A partial record must not stay: it would read as a draw.
    file.resize(position);
    return FailLogWrite(ctx, path, FileErrorCause(error, FileAction::Write));
  }
  // The record must be on disk before the screen shows the result.
  if (!SyncFile(file)) {
    const int error = LastError();
    file.resize(position);
    return FailLogWrite(ctx, path, FileErrorCause(error, FileAction::Write));
  }
  // A new log is only found again after a crash when its folder entry is on disk too.
  if (length == 0 && !SyncFolder(QFileInfo(path).absolutePath())) {
    const int error = LastError();
    file.resize(position);
    return FailLogWrite(ctx, path, FileErrorCause(error, FileAction::Write));
  }
  // The records and their chain lines are one step: records the chain
  // cannot take do not stay.
  if (!AppendChainLines(ctx, path, position / kLogRecordSize + 1, record, &cause)) {
    file.resize(position);
    SyncFile(file);
    return FailLogWrite(ctx, path, cause);
  }
  return true;
}

namespace {

// A cleared log gets a new chain that says so. Should it not be written, the
// old chain goes too, so that it is never held against the empty log.
void StartChainAfterClearing(const ProgramContext& ctx, const QString& logPath) {
  const QString path = LogChainPath(logPath);
  FileCalls& calls = ctx.fileCalls ? *ctx.fileCalls : SystemFileCalls();
  if (WriteFileDurably(path, ChainHeader(ctx.clock.now(), ChainStart::AfterClearing), nullptr,
                       calls))
    return;
  QString cause;
  if (!RemoveFile(path, &cause))
    qWarning().noquote() << "drawing log chain:" << path << "not started again -" << cause;
}

}  // namespace

bool DeleteLog(ProgramContext& ctx) {
  // Removing the file in one step leaves the log either whole or gone: a
  // truncation first could empty it and then still fail to delete it.
  const QString path = LogFilePath(ctx);
  const QFileInfo info(path);
  const auto refuse = [&](const QString& cause) {
    qWarning().noquote() << "drawing log:" << path << "not deleted -" << cause;
    ctx.prompter.message(kLogDeleteError, MessageIcon::Error);
    return false;
  };
#ifdef Q_OS_UNIX
  // The folder must take a change (a read-only mount refuses even root).
  if (::access(QFile::encodeName(info.absolutePath()).constData(), W_OK) != 0)
    return refuse(FileErrorCause(errno, FileAction::Write));
#endif
  if (info.isSymLink() || info.exists()) {
    {
      QFile file;
      QString cause;
      if (!OpenRegularFile(file, path, Access::ReadWrite, &cause)) return refuse(cause);
    }
    QString cause;
    if (!RemoveFile(path, &cause)) return refuse(cause);
  }
  StartChainAfterClearing(ctx, path);
  return true;
}

QByteArray EncodePendingDraw(const PendingDraw& draw) {
  QByteArray bytes(kPendingMagic, sizeof kPendingMagic);
  AppendInt(bytes, draw.drawNo);
  bytes.append(draw.logged ? '\1' : '\0');
  for (qint32 count : draw.drawnAfter) AppendInt(bytes, count);
  bytes.append(Field(draw.logged ? draw.record : QByteArray(), kLogRecordSize));
  bytes.append(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256));
  return bytes;
}

std::optional<PendingDraw> DecodePendingDraw(const QByteArray& bytes) {
  if (bytes.size() != kPendingBodySize + kPendingHashSize) return std::nullopt;
  const QByteArray body = bytes.left(kPendingBodySize);
  if (!body.startsWith(QByteArray(kPendingMagic, sizeof kPendingMagic)) ||
      QCryptographicHash::hash(body, QCryptographicHash::Sha256) != bytes.mid(kPendingBodySize))
    return std::nullopt;
  PendingDraw draw;
  int at = sizeof kPendingMagic;
  draw.drawNo = IntAt(bytes, at);
  at += 4;
  draw.logged = bytes[at++] != '\0';
  for (qint32& count : draw.drawnAfter) {
    count = IntAt(bytes, at);
    at += 4;
  }
  if (draw.logged) draw.record = bytes.mid(at, kLogRecordSize);
  return draw;
}

bool WritePendingDraw(ProgramContext& ctx, const PendingDraw& draw) {
  const QString path = ctx.filePath(kPendingDrawFileName);
  const QByteArray bytes = EncodePendingDraw(draw);
  const auto fail = [&](const QString& cause) {
    return Fail(ctx, kPendingWriteError, path, cause, MessageIcon::Warning);
  };
  QFile file;
  QString cause;
  if (!OpenRegularFile(file, path, Access::OpenOrCreate, &cause)) return fail(cause);
  if (!file.resize(0) || file.write(bytes) != bytes.size() || !SyncFile(file)) {
    const int error = LastError();
    file.close();
    RemovePendingDraw(ctx);
    return fail(FileErrorCause(error, FileAction::Write));
  }
  file.close();
  if (!SyncFolder(ctx.programFolder)) {
    const int error = LastError();
    RemovePendingDraw(ctx);
    return fail(FileErrorCause(error, FileAction::Write));
  }
  return true;
}

bool RemovePendingDraw(const ProgramContext& ctx) {
  // Its removal need not be flushed: found again after a crash, an intent
  // record of a settled draw finds stock and log agreeing and changes nothing.
  QString cause;
  return RemoveFile(ctx.filePath(kPendingDrawFileName), &cause);
}

bool ReplayPendingDraw(ProgramContext& ctx) {
  const QString path = ctx.filePath(kPendingDrawFileName);
  const QFileInfo info(path);
  if (!info.isSymLink() && !info.exists()) return true;

  std::optional<PendingDraw> pending;
  {
    QFile file;
    QString cause;
    if (OpenRegularFile(file, path, Access::Read, &cause))
      pending = DecodePendingDraw(file.readAll());
  }
  // An intent record that is not whole was cut short before the stock save
  // began: the draw never happened and nothing of it is on disk.
  if (pending && pending->logged) {
    ProbabilityData stock;
    const bool counted = ReadProbabilityFile(StockPath(ctx), stock) &&
                         stock.TotalCount - stock.RemainingCount == pending->drawNo &&
                         stock.DrawnCount == pending->drawnAfter;
    if (!(counted ? AppendMissingRecord(ctx, *pending) : RemoveUncountedRecord(ctx, *pending)))
      return false;
  }
  QString cause;
  return RemoveFile(path, &cause) ||
         Fail(ctx, kPendingWriteError, path, cause, MessageIcon::Warning);
}
