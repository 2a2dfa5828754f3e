#include "core/platform/single_copy_lock.h"

#include <QDir>
#include <QtDebug>

ProgramFolderLock::ProgramFolderLock(const QString& programFolder)
    : lock_(QDir(programFolder).filePath(kLockFileName)) {
  // Held for the whole run: never stale by age, only when its holder is gone.
  lock_.setStaleLockTime(0);
}

bool ProgramFolderLock::acquire() {
  if (lock_.tryLock(0)) return true;
  if (lock_.error() == QLockFile::LockFailedError) return false;
  // The folder does not let us write the lock (read-only medium, rights).
  // Refusing would stop the event over a lock; run, and say why in the log.
  qWarning().noquote() << "no single-copy lock in" << lock_.fileName() << "error" << lock_.error();
  return true;
}
