#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces the file at path with bytes so that a crash or power cut at any
// moment leaves either the old or the new contents: write a temporary file in
// the same folder, flush it to disk, rename it over the old one, flush the
// folder. On failure the old file is untouched and error says why. Leftover
// temporary files of earlier saves of the same file are removed first.
bool WriteFileDurably(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Removes what a save of path that was killed between writing and renaming
// leaves behind: regular files named path + "." + six letters or digits, the
// temporary names QSaveFile uses. Nothing else is touched. Returns how many
// files were removed.
int RemoveLeftoverSaveFiles(const QString& path);

// Flushes a folder's entries (a rename or a new file) to disk. No-op where the
// platform has no such call.
bool SyncFolder(const QString& folderPath);

// Flushes what was written to an open file down to the disk (Qt's flush()
// only empties its own buffer into the system's cache).
bool SyncFile(QFileDevice& file);

// Finds a file in folder by name regardless of letter case; empty when none.
QString FindFileIgnoringCase(const QString& folder, const QString& name);
