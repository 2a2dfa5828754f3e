#include "core/platform/data_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtDebug>

// The install's share folder as seen from the executable's folder; the build
// passes the one its install layout gives.
#ifndef POMU_INSTALLED_ASSETS_FROM_BIN
#define POMU_INSTALLED_ASSETS_FROM_BIN "../share/pomurika"
#endif

namespace {

// The defaults the factory settings and the windows name: sounds, pictures,
// cursors and icons beside the executable, and the help pages below it.
const QStringList kAssetPatterns = {QStringLiteral("*.wav"), QStringLiteral("*.mid"),
                                    QStringLiteral("*.gif"), QStringLiteral("*.ico"),
                                    QStringLiteral("*.png")};
const QString kHelpFolder = QStringLiteral("help");

// True when `to` holds something under that name, even a dangling link.
bool Taken(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

bool CopyOne(const QString& source, const QString& target) {
  if (Taken(target)) return true;
  const QFileInfo info(target);
  const QString temporary =
      info.dir().filePath(QStringLiteral(".%1.pomu-seed").arg(info.fileName()));
  QFile::remove(temporary);
  if (!QFile::copy(source, temporary)) return false;
  // A default that was read-only where it came from is the user's to change.
  QFile::setPermissions(temporary,
                        QFile::permissions(temporary) | QFile::ReadOwner | QFile::WriteOwner);
  // rename never replaces: a file that appeared meanwhile stays.
  if (!QFile::rename(temporary, target)) {
    QFile::remove(temporary);
    return Taken(target);
  }
  return true;
}

}  // namespace

DataFolderChoice ChooseDataFolder(const DataFolderFacts& facts) {
  const DataFolderChoice besideProgram{facts.programFolder, QString()};
  // Without a data location there is nowhere else: the program folder's own
  // read-only handling takes over.
  if (facts.userDataFolder.isEmpty()) return besideProgram;
  // An installed copy never writes into the install, even when it could
  // (run by root): its defaults come from the share folder.
  if (!facts.installedAssetsFolder.isEmpty())
    return {facts.userDataFolder, facts.installedAssetsFolder};
  if (facts.programFolderWritable) return besideProgram;
  return {facts.userDataFolder, facts.programFolder};
}

QStringList SeedDataFolder(const QString& from, const QString& to) {
  QStringList failed;
  const QDir source(from);
  const QDir target(to);
  for (const QString& name : source.entryList(kAssetPatterns, QDir::Files)) {
    if (!CopyOne(source.filePath(name), target.filePath(name))) failed << name;
  }
  const QString helpSource = source.filePath(kHelpFolder);
  if (!QFileInfo(helpSource).isDir()) return failed;
  QDirIterator pages(helpSource, QDir::Files, QDirIterator::Subdirectories);
  while (pages.hasNext()) {
    const QString page = pages.next();
    const QString relative = source.relativeFilePath(page);
    const QString destination = target.filePath(relative);
    if (!QDir().mkpath(QFileInfo(destination).path()) || !CopyOne(page, destination))
      failed << relative;
  }
  return failed;
}

DataFolderChoice DataFolderOf(const QString& programFolder) {
  DataFolderFacts facts;
  facts.programFolder = programFolder;
  facts.programFolderWritable = QFileInfo(programFolder).isWritable();
  const QString installed =
      QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(POMU_INSTALLED_ASSETS_FROM_BIN)));
  if (QFileInfo(installed).isDir()) facts.installedAssetsFolder = installed;
  facts.userDataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);

  return ChooseDataFolder(facts);
}

QString PrepareDataFolder(const QString& programFolder) {
  const DataFolderChoice choice = DataFolderOf(programFolder);
  if (choice.seedFrom.isEmpty()) return choice.dataFolder;
  if (!QDir().mkpath(choice.dataFolder)) {
    qWarning().noquote() << "cannot make the data folder" << choice.dataFolder
                         << "- the program folder is used";
    return programFolder;
  }
  const QStringList failed = SeedDataFolder(choice.seedFrom, choice.dataFolder);
  if (!failed.isEmpty())
    qWarning().noquote() << "defaults not copied into" << choice.dataFolder << ":"
                         << failed.join(QStringLiteral(", "));
  return choice.dataFolder;
}
