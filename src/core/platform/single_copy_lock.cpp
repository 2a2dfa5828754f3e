#include "core/platform/single_copy_lock.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QtDebug>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

ProgramFolderLock::ProgramFolderLock(const QString& programFolder)
    : path_(QDir(programFolder).filePath(kLockFileName)) {}

ProgramFolderLock::~ProgramFolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool ProgramFolderLock::acquire() {
  const QByteArray path = QFile::encodeName(path_);
  // Never through a link put in its place. A lock file that may not be
  // written (left on a medium made read-only) still takes a lock opened
  // for reading.
  fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
  if (fd_ < 0) fd_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd_ < 0) {
    // The folder does not let us make the lock (read-only medium, rights).
    // Refusing would stop the event over a lock; run, and say why in the log.
    qWarning().noquote() << "no single-copy lock in" << path_ << "-" << strerror(errno);
    return true;
  }
  // The system holds the lock for the process and lets it go when the
  // process ends, however it ends: a copy that crashed or was killed leaves
  // at most the file, which the next copy locks again. Nothing is flushed:
  // after a power cut no copy runs.
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
    const QByteArray pid = QByteArray::number(static_cast<qint64>(::getpid())) + '\n';
    // For a person looking into the folder; the lock does not depend on it.
    if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, pid.constData(), pid.size(), 0) < 0)
      qWarning().noquote() << "single-copy lock" << path_ << "holder not written";
    return true;
  }
  const int code = errno;
  ::close(fd_);
  fd_ = -1;
  if (code == EWOULDBLOCK) return false;
  qWarning().noquote() << "single-copy lock" << path_ << "not taken -" << strerror(code);
  return true;
}
