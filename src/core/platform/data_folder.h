#pragma once

#include <QString>
#include <QStringList>

// Where a copy of the program keeps its data files, its log, its lock and the
// sounds and pictures its settings name. A copy in a folder of its own keeps
// everything beside itself; an installed copy (or one on a folder it may not
// write) keeps it in the user's data location, seeded with the defaults.

// What is known about the executable's surroundings.
struct DataFolderFacts {
  QString programFolder;  // the folder that holds the executable
  bool programFolderWritable = false;
  QString installedAssetsFolder;  // <prefix>/share/pomurika of an install; empty when none
  QString userDataFolder;         // the user's data location; empty when unknown
};

struct DataFolderChoice {
  QString dataFolder;
  // Where the default assets are copied from on a first start; empty when the
  // data folder is the program folder itself.
  QString seedFrom;

  bool operator==(const DataFolderChoice&) const = default;
};

// The decision alone, so that every case can be checked without a disk.
DataFolderChoice ChooseDataFolder(const DataFolderFacts& facts);

// Copies the default sounds, pictures, icons and help pages from `from` into
// `to`, leaving every file `to` already has (or a link in its place) as it
// is. Each copy goes through a temporary file of our own, so a copy cut short
// is never taken for a finished one. Returns the names that could not be
// copied.
QStringList SeedDataFolder(const QString& from, const QString& to);

// The choice for the running executable (its folder, the install's share
// folder beside it, the user's data location), with nothing made or copied:
// what a command that only reads the data asks.
DataFolderChoice DataFolderOf(const QString& programFolder);

// The facts of the running executable (its folder, the install's share folder
// beside it, the user's data location), the choice, the folder created and
// seeded. Falls back to the program folder when the data folder cannot be
// made; says so in the log.
QString PrepareDataFolder(const QString& programFolder);
