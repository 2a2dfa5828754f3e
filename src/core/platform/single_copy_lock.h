#pragma once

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

// A lock taken on a file in the program folder (flock) and held until the
// process ends: the system lets it go however the copy ends, so a copy that
// crashed or was killed never keeps the next one out. The file names the
// holder's process id for a person looking; nothing is flushed to disk.
class ProgramFolderLock final : public SingleCopyLock {
 public:
  explicit ProgramFolderLock(const QString& programFolder);
  ~ProgramFolderLock() override;
  ProgramFolderLock(const ProgramFolderLock&) = delete;
  ProgramFolderLock& operator=(const ProgramFolderLock&) = delete;
  bool acquire() override;

 private:
  QString path_;
  int fd_ = -1;
};

inline const QString kLockFileName = QStringLiteral("pomurika.lock");
