#include "core/platform/single_copy_lock.h"

#include <QDir>
#include <QSysInfo>
#include <QtDebug>

#include <cerrno>
#include <csignal>

namespace {

// True when the lock names a process of this machine that no longer exists:
// the copy that held it was killed or crashed.
bool HolderIsGone(const QLockFile& lock) {
  qint64 pid = 0;
  QString host;
  QString application;
  if (!lock.getLockInfo(&pid, &host, &application)) return false;
  if (pid <= 0 || host != QSysInfo::machineHostName()) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH;
}

}  // namespace

ProgramFolderLock::ProgramFolderLock(const QString& programFolder)
    : lock_(QDir(programFolder).filePath(kLockFileName)) {
  // Held for the whole run: never stale by age, only when its holder is gone.
  lock_.setStaleLockTime(0);
}

bool ProgramFolderLock::acquire() {
  if (lock_.tryLock(0)) return true;
  if (lock_.error() == QLockFile::LockFailedError) {
    if (!HolderIsGone(lock_)) return false;
    // A stale lock that QLockFile could not take over: its removal failed,
    // so the folder does not let us write (read-only medium, rights). Then
    // no copy can lock here, and the one left behind must not keep this one
    // out; run as on any folder that cannot hold a lock.
    if (lock_.removeStaleLockFile()) return lock_.tryLock(0);
    qWarning().noquote() << "stale single-copy lock" << lock_.fileName()
                         << "cannot be removed; running without it";
    return true;
  }
  // The folder does not let us write the lock (read-only medium, rights).
  // Refusing would stop the event over a lock; run, and say why in the log.
  qWarning().noquote() << "no single-copy lock in" << lock_.fileName() << "error" << lock_.error();
  return true;
}
