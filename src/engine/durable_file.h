#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces the file at path with bytes so that a crash or power cut at any
// moment leaves either the old or the new contents: write a temporary file in
// the same folder, flush it to disk, rename it over the old one, flush the
// folder. On failure the old file is untouched and error says why.
bool WriteFileDurably(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Flushes a folder's entries (a rename or a new file) to disk. No-op where the
// platform has no such call.
bool SyncFolder(const QString& folderPath);

// Flushes what was written to an open file down to the disk (Qt's flush()
// only empties its own buffer into the system's cache).
bool SyncFile(QFileDevice& file);

// Finds a file in folder by name regardless of letter case; empty when none.
QString FindFileIgnoringCase(const QString& folder, const QString& name);
