#include "engine/durable_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#endif

bool SyncFolder(const QString& folderPath) {
#ifdef Q_OS_UNIX
  const QByteArray native = QFile::encodeName(folderPath);
  const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
#else
  Q_UNUSED(folderPath);
  return true;
#endif
}

int RemoveLeftoverSaveFiles(const QString& path) {
  const QFileInfo target(path);
  const QDir dir = target.absoluteDir();
  // QSaveFile names its temporary file after the target plus a random
  // six-character suffix. A process killed after the temporary file got its
  // name but before the rename leaves it behind; every such kill would add
  // one, so the next save of the same file clears them. The program runs one
  // copy at a time, so no other save of this file can be in progress.
  const QString prefix = target.fileName() + u'.';
  const auto isLeftover = [&prefix](const QString& name) {
    if (name.size() != prefix.size() + 6 || !name.startsWith(prefix)) return false;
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
    const QFileInfo entry(dir.filePath(name));
    if (!entry.isSymLink() && entry.isFile() && QFile::remove(entry.absoluteFilePath())) ++removed;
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
#elif defined(Q_OS_UNIX)
  return ::fsync(fd) == 0;
#elif defined(Q_OS_WIN)
  return ::_commit(fd) == 0;
#else
  return true;
#endif
}

bool WriteFileDurably(const QString& path, const QByteArray& bytes, QString* error) {
  RemoveLeftoverSaveFiles(path);
  QSaveFile file(path);
  // Never fall back to writing in place: a torn file would lose the stock.
  file.setDirectWriteFallback(false);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = file.errorString();
    return false;
  }
  if (file.write(bytes) != bytes.size()) {
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  // A buffered write fails only here (disk full, file too large), and
  // commit() would rename the torn temporary file over the old one.
  if (!file.flush()) {
    if (error) *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  // commit() flushes the temporary file to disk before renaming it over.
  if (!file.commit()) {
    if (error) *error = file.errorString();
    return false;
  }
  SyncFolder(QFileInfo(path).absolutePath());
  return true;
}

QString FindFileIgnoringCase(const QString& folder, const QString& name) {
  const QDir dir(folder);
  if (QFileInfo::exists(dir.filePath(name))) return dir.filePath(name);
  const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& entry : entries)
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  return {};
}
