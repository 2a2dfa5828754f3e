#include "engine/log_reader.h"

#include "engine/drawing_log.h"
#include "engine/record_file.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace {

struct LogField {
  int offset;
  int width;
};
constexpr std::array<LogField, 5> kFields{{{0, 6}, {6, 2}, {8, 20}, {28, 2}, {30, 2}}};

// The record padded to 32 bytes with spaces when the log ends inside it.
QByteArray Padded(QByteArrayView record) {
  QByteArray bytes = record.first(std::min<qsizetype>(record.size(), kLogRecordSize)).toByteArray();
  if (bytes.size() < kLogRecordSize) bytes.append(kLogRecordSize - bytes.size(), ' ');
  return bytes;
}

bool BreaksALine(char c) { return c == '\r' || c == '\n' || c == '\0'; }

}  // namespace

bool LogFileView::open(const QString& path) {
  close();
  file_.setFileName(path);
  if (!QFileInfo::exists(path)) return true;
  if (!file_.open(QIODevice::ReadOnly)) return false;
  size_ = file_.size();
  if (size_ > 0) {
    map_ = file_.map(0, size_);
    if (!map_) {
      copy_ = file_.readAll();
      size_ = copy_.size();
    }
  }
  count_ = LogRecordCount(size_);
  return true;
}

void LogFileView::close() {
  if (map_) file_.unmap(const_cast<uchar*>(map_));
  map_ = nullptr;
  file_.close();
  copy_.clear();
  size_ = 0;
  count_ = 0;
}

QByteArrayView LogFileView::bytes() const {
  if (map_) return QByteArrayView(reinterpret_cast<const char*>(map_), size_);
  return QByteArrayView(copy_);
}

QByteArray LogFileView::record(qint64 i) const {
  if (i < 0 || i >= count_) return QByteArray(kLogRecordSize, ' ');
  const qint64 offset = i * kLogRecordSize;
  return Padded(bytes().sliced(offset, std::min<qint64>(kLogRecordSize, size_ - offset)));
}

QString LogListLine(QByteArrayView record) {
  QByteArray bytes = Padded(record);
  for (char& c : bytes)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  const auto field = [&](int f) {
    return DecodeCp932(bytes.sliced(kFields[f].offset, kFields[f].width)).trimmed();
  };
  QString line;
  line.reserve(40);
  line += field(0).rightJustified(6);
  line += field(1).rightJustified(3);
  line += QStringLiteral("  ") + DecodeCp932(bytes.sliced(kFields[2].offset, kFields[2].width));
  line += field(3).rightJustified(3);
  line += field(4).rightJustified(3);
  return line;
}

QByteArray LogCsvLine(QByteArrayView record) {
  const QByteArray bytes = Padded(record);
  QByteArray line;
  line.reserve(kLogRecordSize + 16);
  for (std::size_t f = 0; f < kFields.size(); ++f) {
    if (f > 0) line += ',';
    line += '"';
    for (const char c : bytes.sliced(kFields[f].offset, kFields[f].width)) {
      if (c == '"') line += '"';
      line += BreaksALine(c) ? ' ' : c;
    }
    line += '"';
  }
  line += "\r\n";
  return line;
}

QByteArray LogCsv(QByteArrayView log) {
  const qint64 count = LogRecordCount(log.size());
  QByteArray csv;
  // A plain record gives 48 bytes; quotes inside only make it longer.
  csv.reserve(count * 48);
  for (qint64 i = 0; i < count; ++i) {
    const qint64 offset = i * kLogRecordSize;
    csv += LogCsvLine(log.sliced(offset, std::min<qint64>(kLogRecordSize, log.size() - offset)));
  }
  return csv;
}
