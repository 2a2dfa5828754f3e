#pragma once

#include "engine/durable_file.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

// Reading the drawing log for the viewer and the CSV export. The log may hold
// a million records: it is mapped, not read, and a record is made into text
// only when it is shown or written.

// A read-only view of the log's records.
class LogFileView {
 public:
  LogFileView() = default;
  LogFileView(const LogFileView&) = delete;
  LogFileView& operator=(const LogFileView&) = delete;

  // Opens the log at path; a missing log is an empty one. False, with the
  // cause in failure, when it exists but cannot be read (the view is then
  // empty).
  bool open(const QString& path, FileFailure* failure = nullptr);
  // Lets the file go (before it is deleted).
  void close();

  // The whole records in the file: its length divided by 32, rounded down (a
  // record cut short at the end, as a crash mid-append leaves it, is not one).
  qint64 recordCount() const { return count_; }
  // Record i (0-based), 32 bytes; bytes beyond a short last record read as spaces.
  QByteArray record(qint64 i) const;

 private:
  QFile file_;
  const uchar* map_ =
      nullptr;  // null when the file cannot be mapped: records are then read one at a time
  qint64 size_ = 0;
  qint64 count_ = 0;
};

// The list line of a record: draw number (6) and kind number (3) right-aligned,
// two spaces and the 20-character date-time as stored, reach mark (3) and
// reach state (3) right-aligned. Control bytes show as spaces, bytes that are
// no single-byte CP932 character as a replacement character.
QString LogListLine(QByteArrayView record);
// The CSV line of a record: its five fields, each with its padding, in double
// quotes, separated by commas, ended by CR LF. A quote in a field is doubled;
// CR, LF and NUL become spaces, so that every record stays one line.
QByteArray LogCsvLine(QByteArrayView record);
// The CSV of a whole log (as stored), one line per record.
QByteArray LogCsv(QByteArrayView log);
// Appends the CSV lines of log (as stored, one line per record) to csv.
void AppendLogCsv(QByteArray& csv, QByteArrayView log);

// The CSV of the log file, made a few thousand records at a time for a
// streamed save (WriteFileDurablyFrom): the file is read as it is written,
// so neither the log nor its CSV is ever whole in memory.
class LogCsvSource {
 public:
  explicit LogCsvSource(QString path) : path_(std::move(path)) {}
  LogCsvSource(const LogCsvSource&) = delete;
  LogCsvSource& operator=(const LogCsvSource&) = delete;

  // Opens the log at the first call; a missing log gives no lines. Failed
  // when the log is not a regular file or a read fails.
  ChunkStep next(QByteArray& chunk);

 private:
  QString path_;
  QFile file_;
  QByteArray block_;  // the records read last, reused
};
