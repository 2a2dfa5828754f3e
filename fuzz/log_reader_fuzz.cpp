// The drawing log as the viewer and the CSV export read it: any bytes give
// list lines and CSV lines, one line per record, and never break a line.
#include "engine/drawing_log.h"
#include "engine/log_reader.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView log(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const qint64 records = LogRecordCount(log.size());
  const QByteArray csv = LogCsv(log);
  if (csv.count("\r\n") != records) __builtin_trap();
  if (csv.count('\n') != records || csv.count('\r') != records) __builtin_trap();
  for (qint64 i = 0; i < records; ++i) {
    const qint64 offset = i * kLogRecordSize;
    const QByteArrayView record =
        log.sliced(offset, std::min<qint64>(kLogRecordSize, log.size() - offset));
    const QByteArray line = LogCsvLine(record);
    // Five quoted fields: every quote inside a field is doubled, so the
    // quotes of a line always pair up.
    if (line.count('"') % 2 != 0 || !line.endsWith("\r\n")) __builtin_trap();
    const QString listed = LogListLine(record);
    if (listed.contains(QLatin1Char('\n')) || listed.contains(QLatin1Char('\r'))) __builtin_trap();
  }
  return 0;
}
