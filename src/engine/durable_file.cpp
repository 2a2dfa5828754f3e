#include "engine/durable_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtDebug>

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

int FileCalls::fdatasync(int fd) {
#if defined(Q_OS_LINUX)
  return ::fdatasync(fd);
#else
  return ::fsync(fd);
#endif
}

ssize_t FileCalls::pread(int fd, void* buffer, size_t size, off_t offset) {
  return ::pread(fd, buffer, size, offset);
}

ssize_t FileCalls::pwrite(int fd, const void* buffer, size_t size, off_t offset) {
  return ::pwrite(fd, buffer, size, offset);
}

int FileCalls::ftruncate(int fd, off_t length) { return ::ftruncate(fd, length); }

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

bool SyncFolder(const QString& folderPath, FileCalls& calls) {
  const int fd = calls.open(QFile::encodeName(folderPath), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = calls.fsync(fd) == 0;
  const int code = errno;
  calls.close(fd);
  errno = code;
  return ok;
}

int OpenDataFile(const QString& path, DataAccess access, FileFailure* failure, FileCalls& calls,
                 bool* created, qint64* size) {
  if (created) *created = false;
  const QByteArray native = QFile::encodeName(path);
  int flags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  flags |= access == DataAccess::Read ? O_RDONLY : O_RDWR;
  int fd = calls.open(native, flags, 0);
  if (fd < 0 && errno == ENOENT && access == DataAccess::OpenOrCreate) {
    // O_EXCL: a file that appears in between is opened by the next try, not
    // taken as made by us.
    fd = calls.open(native, flags | O_CREAT | O_EXCL, 0644);
    if (fd >= 0 && created) *created = true;
    if (fd < 0 && errno == EEXIST) fd = calls.open(native, flags, 0);
  }
  if (fd < 0) {
    Fail(failure, "open", errno == ELOOP ? EISDIR : errno);
    return -1;
  }
  struct stat st;
  int code = 0;
  if (::fstat(fd, &st) != 0)
    code = errno;
  else if (!S_ISREG(st.st_mode))
    code = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
  if (code != 0) {
    calls.close(fd);
    Fail(failure, "open", code);
    if (failure) failure->step = QStringLiteral("not a regular file");
    return -1;
  }
  if (size) *size = st.st_size;
  return fd;
}

bool DataFile::open(const QString& path, DataAccess access, FileFailure* failure) {
  close();
  fd_ = OpenDataFile(path, access, failure, *calls_, &created_, &sizeAtOpen_);
  return fd_ >= 0;
}

bool DataFile::stillNamed() const {
  struct stat st;
  return fd_ >= 0 && ::fstat(fd_, &st) == 0 && st.st_nlink > 0;
}

void DataFile::close() {
  if (fd_ >= 0) calls_->close(std::exchange(fd_, -1));
}

qint64 DataFile::size() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return st.st_size;
}

bool DataFile::readAt(qint64 offset, qint64 size, QByteArray& bytes, FileFailure* failure) {
  bytes.resize(size);
  qint64 got = 0;
  while (got < size) {
    const ssize_t n = calls_->pread(fd_, bytes.data() + got, static_cast<size_t>(size - got),
                                    static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(failure, "read", errno);
    if (n == 0) break;
    got += n;
  }
  bytes.resize(got);
  return true;
}

bool DataFile::writeAt(qint64 offset, QByteArrayView bytes, FileFailure* failure) {
  qint64 done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        calls_->pwrite(fd_, bytes.data() + done, static_cast<size_t>(bytes.size() - done),
                       static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Fail(failure, "write", errno);
    if (n == 0) return Fail(failure, "write", ENOSPC);
    done += n;
  }
  return true;
}

bool DataFile::truncate(qint64 length, FileFailure* failure) {
  if (calls_->ftruncate(fd_, static_cast<off_t>(length)) != 0)
    return Fail(failure, "truncate", errno);
  return true;
}

bool DataFile::flush(FileFailure* failure) {
  if (calls_->fdatasync(fd_) != 0) return Fail(failure, "flush", errno);
  return true;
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
  if (!SyncFolder(QFileInfo(path_).absolutePath(), calls_))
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
  qint64 size = 0;
  const int fd = OpenDataFile(path, DataAccess::Read, failure, calls, nullptr, &size);
  if (fd < 0) return false;
  const auto tooLarge = [&](qint64 length) { return maxBytes >= 0 && length > maxBytes; };
  if (tooLarge(size)) {
    calls.close(fd);
    return Fail(failure, "size", EFBIG);
  }
  // One read asks for a byte more than the gate saw: getting exactly the
  // length it saw is the end of the file, with no second read to find out.
  // A file that changed in between is read on to its end.
  bytes.resize(0);
  qint64 ask = size + 1;
  for (;;) {
    const qsizetype at = bytes.size();
    bytes.resize(at + ask);
    const ssize_t got = calls.read(fd, bytes.data() + at, static_cast<size_t>(bytes.size() - at));
    if (got < 0 && errno == EINTR) {
      bytes.resize(at);
      continue;
    }
    if (got < 0) {
      const int code = errno;
      calls.close(fd);
      return Fail(failure, "read", code);
    }
    bytes.resize(at + got);
    // A file that grows while it is read is held to the same bound.
    if (tooLarge(bytes.size())) {
      calls.close(fd);
      return Fail(failure, "size", EFBIG);
    }
    if (got == 0 || (at == 0 && got == size)) break;
    ask = 16384;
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

bool ReplaceFileUnflushed(const QString& path, const QByteArray& bytes, FileFailure* failure,
                          FileCalls& calls, bool placeChecked) {
  if (!placeChecked && DataFilePlaceOf(path) == DataFilePlace::Other) {
    if (failure) *failure = {EISDIR, QStringLiteral("not a regular file"), {}};
    return false;
  }
  QByteArray tempPath;
  const int fd = CreateTemporary(path, calls, tempPath, failure);
  if (fd < 0) return false;
  int code = WriteAll(fd, bytes.constData(), bytes.size(), calls);
  const char* step = "write";
  if (calls.close(fd) != 0 && code == 0) {
    code = errno;
    step = "close";
  }
  if (code == 0 && calls.rename(tempPath, QFile::encodeName(path)) != 0) {
    code = errno;
    step = "rename";
  }
  if (code == 0) return true;
  calls.unlink(tempPath);
  return Fail(failure, step, code);
}

bool FlushFileAndFolder(const QString& path, FileFailure* failure, FileCalls& calls) {
  DataFile file(calls);
  if (!file.open(path, DataAccess::Read, failure)) return false;
  if (calls.fsync(file.fd()) != 0) return Fail(failure, "flush", errno);
  file.close();
  if (!SyncFolder(QFileInfo(path).absolutePath(), calls)) return Fail(failure, "flush", errno);
  return true;
}

namespace {

// The first free "<name>.<mark>-<date>-<time>[-n]" beside path, or empty.
QString FreeDatedName(const QString& path, const QDateTime& when,
                      const QString& mark = QStringLiteral("damaged")) {
  const QString stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
  const QString base = QFileInfo(path).fileName() + u'.' + mark + u'-' + stamp;
  for (int n = 1; n < 100; ++n) {
    QString name = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
    if (DataFilePlaceOf(QFileInfo(path).absoluteDir().filePath(name)) == DataFilePlace::Missing)
      return name;
  }
  return {};
}

}  // namespace

QString KeepDatedCopy(const QString& path, const QByteArray& bytes, const QDateTime& when,
                      FileCalls& calls) {
  QString name = FreeDatedName(path, when);
  if (name.isEmpty()) return {};
  FileFailure failure;
  if (WriteFileDurably(QFileInfo(path).absoluteDir().filePath(name), bytes, &failure, calls))
    return name;
  qWarning().noquote() << "damaged file" << path << "not kept:" << failure.step
                       << failure.systemText;
  return {};
}

QString MoveAsideDated(const QString& path, const QDateTime& when, FileCalls& calls,
                       const QString& mark) {
  QString name = FreeDatedName(path, when, mark);
  if (name.isEmpty()) return {};
  const QString moved = QFileInfo(path).absoluteDir().filePath(name);
  if (calls.rename(QFile::encodeName(path), QFile::encodeName(moved)) != 0) {
    qWarning().noquote() << "damaged file" << path << "not moved aside:" << strerror(errno);
    return {};
  }
  SyncFolder(QFileInfo(path).absolutePath(), calls);
  return name;
}

int RemoveLeftoverSaveFilesIn(const QString& folder) {
  const QDir dir(folder);
  int removed = 0;
  const QStringList names =
      dir.entryList({QStringLiteral(".*") + kSaveMarker + QStringLiteral("*")},
                    QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    const qsizetype at = name.lastIndexOf(kSaveMarker);
    if (at <= 1) continue;
    removed += RemoveLeftoverSaveFiles(dir.filePath(name.mid(1, at - 1)));
  }
  return removed;
}
