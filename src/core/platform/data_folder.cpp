#include "core/platform/data_folder.h"

#include "engine/audience_display.h"
#include "engine/draw_journal.h"
#include "engine/drawing_log.h"
#include "engine/durable_file.h"
#include "engine/log_chain.h"
#include "engine/program_context.h"
#include "shared_stock/shared_stock_settings.h"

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

// The operator's data, in groups that are carried whole or not at all: the
// stock, the log, its chain and the drawing journal only agree together.
const QList<QStringList>& CarriedGroups() {
  static const QList<QStringList> groups = {
      {kEnvironmentFileName},
      {kAudienceDisplayFileName},
      {kProbabilityFileName, kLogFileName, kLogChainFileName, kJournalFileName},
      // A counter that joined a shared stock: its settings and its join mark
      // go together, or the copy would draw on its own.
      {kSharedStockFileName, kSharedStockMarkFileName}};
  return groups;
}

// A regular file copied under a temporary name of our own, flushed to disk,
// then given its name; rename never replaces what appeared meanwhile.
bool CarryOne(const QString& source, const QString& target) {
  QByteArray bytes;
  if (!ReadRegularFile(source, bytes)) return false;
  const QFileInfo info(target);
  const QString temporary =
      info.dir().filePath(QStringLiteral(".%1.pomu-seed").arg(info.fileName()));
  QFile::remove(temporary);
  QFile file(temporary);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
      !SyncFile(file)) {
    file.close();
    QFile::remove(temporary);
    return false;
  }
  file.close();
  if (!QFile::rename(temporary, target)) {
    QFile::remove(temporary);
    return false;
  }
  return true;
}

}  // namespace

CarriedDataFiles CarryDataFiles(const QString& from, const QString& to) {
  CarriedDataFiles result;
  for (const QStringList& group : CarriedGroups()) {
    QStringList sources;
    bool targetHasSome = false;
    for (const QString& name : group) {
      const QString found = FindFileIgnoringCase(from, name);
      if (!found.isEmpty() && QFileInfo(found).isFile() && !QFileInfo(found).isSymLink())
        sources << found;
      targetHasSome = targetHasSome || !FindFileIgnoringCase(to, name).isEmpty();
    }
    if (sources.isEmpty()) continue;
    for (const QString& source : sources) {
      const QString name = QFileInfo(source).fileName();
      if (targetHasSome) {
        result.keptInDataFolder << name;
        continue;
      }
      if (CarryOne(source, QDir(to).filePath(name)))
        result.carried << name;
      else
        result.failed << name;
    }
  }
  if (!result.carried.isEmpty()) SyncFolder(to);
  return result;
}

QString DataFolderMovedText(const QString& programFolder, const QString& dataFolder,
                            const CarriedDataFiles& files) {
  QString text =
      QStringLiteral(
          "プログラムのフォルダーに書き込めないため、設定・抽選データ・ログは"
          "次のフォルダーに保存します。\n"
          "プログラムのフォルダー: %1\n"
          "データのフォルダー: %2")
          .arg(QDir::toNativeSeparators(programFolder), QDir::toNativeSeparators(dataFolder));
  const QString separator = QStringLiteral("、");
  if (!files.carried.isEmpty())
    text += QStringLiteral("\n\nプログラムのフォルダーから引き継いだファイル: ") +
            files.carried.join(separator);
  if (!files.keptInDataFolder.isEmpty())
    text += QStringLiteral(
                "\n\nデータのフォルダーにすでにあるため引き継がなかったファイル"
                "（データのフォルダーのものを使います）: ") +
            files.keptInDataFolder.join(separator);
  if (!files.failed.isEmpty())
    text += QStringLiteral("\n\n引き継げなかったファイル: ") + files.failed.join(separator);
  return text;
}

DataFolderChoice ChooseDataFolder(const DataFolderFacts& facts) {
  DataFolderChoice besideProgram{facts.programFolder, QString()};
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

QString PrepareDataFolder(const QString& programFolder, QString* notice) {
  const DataFolderChoice choice = DataFolderOf(programFolder);
  if (choice.seedFrom.isEmpty()) return choice.dataFolder;
  const bool firstStart = FindFileIgnoringCase(choice.dataFolder, kEnvironmentFileName).isEmpty();
  if (!QDir().mkpath(choice.dataFolder)) {
    qWarning().noquote() << "cannot make the data folder" << choice.dataFolder
                         << "- the program folder is used";
    return programFolder;
  }
  // A copy that may not write its own folder: the operator's data there go
  // with it (an install keeps none of its own).
  if (choice.seedFrom == programFolder) {
    const CarriedDataFiles files = CarryDataFiles(programFolder, choice.dataFolder);
    if (notice && (firstStart || !files.carried.isEmpty() || !files.failed.isEmpty()))
      *notice = DataFolderMovedText(programFolder, choice.dataFolder, files);
  }
  const QStringList failed = SeedDataFolder(choice.seedFrom, choice.dataFolder);
  if (!failed.isEmpty())
    qWarning().noquote() << "defaults not copied into" << choice.dataFolder << ":"
                         << failed.join(QStringLiteral(", "));
  return choice.dataFolder;
}
