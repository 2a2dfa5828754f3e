#include "engine/durable_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int FileCalls::open(const QByteArray& path, int flags, mode_t mode) {
  int fd;
  do fd = ::open(path.constData(), flags, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t FileCalls::read(int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); }

ssize_t FileCalls::write(int fd, const void* buffer, size_t size) {
  return ::write(fd, buffer, size);
}

int FileCalls::fsync(int fd) { return ::fsync(fd); }

int FileCalls::close(int fd) { return ::close(fd); }

int FileCalls::rename(const QByteArray& from, const QByteArray& to) {
  return ::rename(from.constData(), to.constData());
}

int FileCalls::unlink(const QByteArray& path) { return ::unlink(path.constData()); }

FileCalls& SystemFileCalls() {
  static FileCalls calls;
  return calls;
}

namespace {

const QString kSaveMarker = QStringLiteral(".pomu-save-");
constexpr int kSuffixLength = 6;

bool Fail(FileFailure* failure, const char* step, int code) {
  if (failure) *failure = {code, QString::fromLatin1(step), QString::fromLocal8Bit(strerror(code))};
  return false;
}

QString RandomSuffix() {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QString suffix;
  for (int i = 0; i < kSuffixLength; ++i)
    suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
  return suffix;
}

// Creates a new temporary file of our own name beside path; never opens one
// that already exists (O_EXCL), so a name someone else chose is never touched.
int CreateTemporary(const QString& path, FileCalls& calls, QByteArray& tempPath,
                    FileFailure* failure) {
  const QFileInfo target(path);
  for (int attempt = 0; attempt < 16; ++attempt) {
    tempPath = QFile::encodeName(
        target.absoluteDir().filePath(TemporarySaveName(target.fileName(), RandomSuffix())));
    const int fd = calls.open(tempPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) return fd;
    if (errno != EEXIST) {
      Fail(failure, "create", errno);
      return -1;
    }
  }
  Fail(failure, "create", EEXIST);
  return -1;
}

// Writes every byte; 0 or the error number.
int WriteAll(int fd, const char* data, qsizetype left, FileCalls& calls) {
  while (left > 0) {
    const ssize_t written = calls.write(fd, data, static_cast<size_t>(left));
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    // No progress without an error is a full disk in all but name.
    if (written == 0) return ENOSPC;
    data += written;
    left -= written;
  }
  return 0;
}

}  // namespace

QString TemporarySaveName(const QString& fileName, const QString& suffix) {
  return u'.' + fileName + kSaveMarker + suffix;
}

DataFilePlace DataFilePlaceOf(const QString& path) {
  struct stat st;
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
    return errno == ENOENT ? DataFilePlace::Missing : DataFilePlace::Other;
  return S_ISREG(st.st_mode) ? DataFilePlace::RegularFile : DataFilePlace::Other;
}

bool SyncFolder(const QString& folderPath) {
  const QByteArray native = QFile::encodeName(folderPath);
  const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

int RemoveLeftoverSaveFiles(const QString& path) {
  const QFileInfo target(path);
  const QDir dir = target.absoluteDir();
  // A save killed after creating its temporary file but before the rename
  // leaves that file behind; every such kill would add one, so the next save
  // of the same file clears them. The program runs one copy at a time, so no
  // other save of this file can be in progress.
  const QString prefix = TemporarySaveName(target.fileName(), {});
  const auto isLeftover = [&prefix](const QString& name) {
    if (name.size() != prefix.size() + kSuffixLength || !name.startsWith(prefix)) return false;
    for (qsizetype i = prefix.size(); i < name.size(); ++i) {
      const char16_t c = name[i].unicode();
      if (!((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
        return false;
    }
    return true;
  };
  int removed = 0;
  // Names first (cheap); file details only for the rare match.
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    if (!isLeftover(name)) continue;
    const QString entry = dir.filePath(name);
    if (DataFilePlaceOf(entry) == DataFilePlace::RegularFile && QFile::remove(entry)) ++removed;
  }
  return removed;
}

bool SyncFile(QFileDevice& file) {
  if (!file.flush()) return false;
  const int fd = file.handle();
  if (fd < 0) return false;
#if defined(Q_OS_LINUX)
  // The length is part of what fdatasync writes, so an append is complete.
  return ::fdatasync(fd) == 0;
#else
  return ::fsync(fd) == 0;
#endif
}

DurableFileWriter::DurableFileWriter(QString path, FileCalls& calls)
    : path_(std::move(path)), calls_(calls) {}

DurableFileWriter::~DurableFileWriter() { abandon(); }

bool DurableFileWriter::begin(FileFailure* failure) {
  abandon();
  // Renaming over a link would replace the link, and writing through it would
  // change a file elsewhere: neither is a save of our data file.
  if (DataFilePlaceOf(path_) == DataFilePlace::Other) {
    // No system text: the system has not failed, we refuse.
    if (failure) *failure = {EISDIR, QStringLiteral("not a regular file"), {}};
    return false;
  }
  RemoveLeftoverSaveFiles(path_);
  fd_ = CreateTemporary(path_, calls_, tempPath_, failure);
  position_ = 0;
  return fd_ >= 0;
}

bool DurableFileWriter::fail(const char* step, int code, FileFailure* failure) {
  abandon();
  return Fail(failure, step, code);
}

bool DurableFileWriter::writeAt(qint64 offset, const char* data, qsizetype size,
                                FileFailure* failure) {
  if (fd_ < 0) return Fail(failure, "write", EBADF);
  // Saves and exports write straight on; only a bitmap's bottom-up rows seek.
  if (offset != position_ && ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0)
    return fail("write", errno, failure);
  if (const int code = WriteAll(fd_, data, size, calls_)) return fail("write", code, failure);
  position_ = offset + size;
  return true;
}

bool DurableFileWriter::finish(FileFailure* failure) {
  if (fd_ < 0) return Fail(failure, "write", EBADF);
  // Written bytes may sit in the system's cache; a full disk or an I/O error
  // may show only here or at close.
  if (calls_.fsync(fd_) != 0) return fail("flush", errno, failure);
  const int fd = std::exchange(fd_, -1);
  if (calls_.close(fd) != 0) return fail("close", errno, failure);
  if (calls_.rename(tempPath_, QFile::encodeName(path_)) != 0)
    return fail("rename", errno, failure);
  tempPath_.clear();
  // The new name is in place; only a power cut before the folder is flushed
  // could still bring back the old file, which is as good as a save not made.
  if (!SyncFolder(QFileInfo(path_).absolutePath()))
    qWarning("folder not flushed after saving %s", qPrintable(path_));
  return true;
}

void DurableFileWriter::abandon() {
  if (fd_ >= 0) calls_.close(std::exchange(fd_, -1));
  if (!tempPath_.isEmpty()) calls_.unlink(std::exchange(tempPath_, {}));
}

bool WriteFileDurably(const QString& path, const QByteArray& bytes, FileFailure* failure,
                      FileCalls& calls) {
  DurableFileWriter writer(path, calls);
  return writer.begin(failure) && writer.writeAt(0, bytes.constData(), bytes.size(), failure) &&
         writer.finish(failure);
}

bool WriteFileDurablyFrom(const QString& path, const ChunkSource& source, FileFailure* failure,
                          FileCalls& calls) {
  DurableFileWriter writer(path, calls);
  if (!writer.begin(failure)) return false;
  QByteArray chunk;
  qint64 offset = 0;
  for (ChunkStep step = ChunkStep::More; step == ChunkStep::More;) {
    // Emptied, not freed: the next piece goes into the same memory.
    chunk.resize(0);
    step = source(chunk);
    if (step == ChunkStep::Failed) {
      writer.abandon();
      // The source failed, not the system: there is no system text to give.
      if (failure) *failure = {0, QStringLiteral("produce"), {}};
      return false;
    }
    if (!writer.writeAt(offset, chunk.constData(), chunk.size(), failure)) return false;
    offset += chunk.size();
  }
  return writer.finish(failure);
}

bool ReadRegularFile(const QString& path, QByteArray& bytes, FileFailure* failure, FileCalls& calls,
                     qint64 maxBytes) {
  // O_NONBLOCK: a pipe put in the file's place must not hang the program.
  const int fd =
      calls.open(QFile::encodeName(path), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
  if (fd < 0) return Fail(failure, "open", errno);
  struct stat st;
  int code = 0;
  if (::fstat(fd, &st) != 0)
    code = errno;
  else if (!S_ISREG(st.st_mode))
    code = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
  if (code != 0) {
    calls.close(fd);
    return Fail(failure, "open", code);
  }
  const auto tooLarge = [&](qint64 size) { return maxBytes >= 0 && size > maxBytes; };
  if (tooLarge(st.st_size)) {
    calls.close(fd);
    return Fail(failure, "size", EFBIG);
  }
  bytes.clear();
  char buffer[16384];
  for (;;) {
    const ssize_t got = calls.read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int code = errno;
      calls.close(fd);
      return Fail(failure, "read", code);
    }
    if (got == 0) break;
    bytes.append(buffer, got);
    // A file that grows while it is read is held to the same bound.
    if (tooLarge(bytes.size())) {
      calls.close(fd);
      return Fail(failure, "size", EFBIG);
    }
  }
  calls.close(fd);
  return true;
}

bool FolderIsWritable(const QString& folder, FileFailure* failure, FileCalls& calls) {
  QByteArray tempPath;
  const int fd = CreateTemporary(QDir(folder).filePath(QStringLiteral("folder-check")), calls,
                                 tempPath, failure);
  if (fd < 0) return false;
  calls.close(fd);
  calls.unlink(tempPath);
  return true;
}

QString FindFileIgnoringCase(const QString& folder, const QString& name) {
  const QDir dir(folder);
  if (DataFilePlaceOf(dir.filePath(name)) != DataFilePlace::Missing) return dir.filePath(name);
  const QStringList entries =
      dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& entry : entries)
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return {};
}
