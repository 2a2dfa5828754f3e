#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

// A QTemporaryDir template in memory (/dev/shm) where the system offers one,
// else in the temporary folder: tests that make many thousands of durable
// saves stay quick there, and the files behave the same.
inline QString MemoryFolderTemplate() {
  const QString shm = QStringLiteral("/dev/shm");
  const QString base = QFileInfo(shm).isWritable() ? shm : QDir::tempPath();
  return base + QStringLiteral("/pomu_test_XXXXXX");
}
