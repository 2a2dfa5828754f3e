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

// What CarryDataFiles did: the names it copied, and those it left because
// the data folder already has its own (never replaced).
struct CarriedDataFiles {
  QStringList carried;
  QStringList keptInDataFolder;
  QStringList failed;  // could not be copied (the data folder's defaults stand in)
};

// Copies the operator's data found in `from` (a program folder that cannot
// be written) into `to`, so that the event goes on with its own settings,
// stock and log: the settings file, the audience display choice, as one
// group that must agree the stock, the drawing log, its chain and a draw's
// intent record, and as another the sharing settings and the join mark. A file `to` already has is
// never replaced, and a group is carried only when `to` holds none of it. Each copy is flushed to
// disk before it takes its name.
CarriedDataFiles CarryDataFiles(const QString& from, const QString& to);

// The one message for a program folder that cannot be written: both
// folders, and what was carried over or left.
QString DataFolderMovedText(const QString& programFolder, const QString& dataFolder,
                            const CarriedDataFiles& files);

// The facts of the running executable (its folder, the install's share folder
// beside it, the user's data location), the choice, the folder created and
// seeded. Falls back to the program folder when the data folder cannot be
// made; says so in the log. When a copy's own folder cannot be written, its
// data files are carried over (CarryDataFiles) and notice receives the text
// to tell the operator, at the first such start and at any start that carried
// (or failed to carry) a file; otherwise it is left empty.
QString PrepareDataFolder(const QString& programFolder, QString* notice = nullptr);
