#pragma once

#include <QLockFile>
#include <QString>

// Tells whether another copy of the program already runs from this program
// folder. The real lock holds a lock file for the whole run; a test uses a
// fake that answers as it is told.
class SingleCopyLock {
 public:
  virtual ~SingleCopyLock() = default;
  // True when this copy may run (the lock is now ours), false when another
  // running copy holds it.
  virtual bool acquire() = 0;
};

// A lock file in the program folder. It records the holder's process id, so a
// copy that crashed or was killed leaves a lock that the next start
// recognises as stale and takes over.
class ProgramFolderLock final : public SingleCopyLock {
 public:
  explicit ProgramFolderLock(const QString& programFolder);
  bool acquire() override;

 private:
  QLockFile lock_;
};

inline const QString kLockFileName = QStringLiteral("pomurika.lock");
