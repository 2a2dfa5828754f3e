#include "engine/log_reader.h"

#include "engine/drawing_log.h"

#include <QFileInfo>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The log holds single-byte text: ASCII and, as CP932 has them, the
// half-width katakana. Any other byte shows as one replacement character, so
// that a damaged record never shifts the columns after it; control bytes
// show as spaces.
QString SingleByteText(QByteArrayView bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20)
      *out++ = u' ';
    else if (b < 0x7F)
      *out++ = QChar(b);
    else if (b >= 0xA1 && b <= 0xDF)
      *out++ = QChar(0xFF61 + (b - 0xA1));
    else
      *out++ = QChar(QChar::ReplacementCharacter);
  }
  return text;
}

bool BreaksALine(char c) { return c == '\r' || c == '\n' || c == '\0'; }

// True when no byte of the 32 needs escaping. Looked at 16 bytes at a time:
// a byte below 0x20 (CR, LF, NUL and the other control bytes) or a quote
// sends the record to the careful path, which writes every byte rightly.
bool IsPlain(const char* bytes) {
#if defined(__SSE2__)
  const __m128i low = _mm_set1_epi8(0x1F);
  const __m128i quote = _mm_set1_epi8('"');
  const auto special = [&](const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    // Unsigned v <= 0x1F exactly when min(v, 0x1F) == v.
    return _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(v, low), v), _mm_cmpeq_epi8(v, quote));
  };
  static_assert(kLogRecordSize == 32);
  return _mm_movemask_epi8(_mm_or_si128(special(bytes), special(bytes + 16))) == 0;
#else
  unsigned special = 0;
  for (int j = 0; j < kLogRecordSize; ++j) {
    const unsigned char c = static_cast<unsigned char>(bytes[j]);
    special |= static_cast<unsigned>(c < 0x20) | static_cast<unsigned>(c == '"');
  }
  return special == 0;
#endif
}

// The longest CSV line a record can give: every byte a doubled quote, five
// pairs of quotes, four commas, CR LF.
constexpr qsizetype kCsvLineMost = 2 * kLogRecordSize + 10 + 4 + 2;

// Writes the CSV line of a whole record with nothing to escape at out and
// returns where it ends: the fields go into the quotes and commas of a ready
// line.
inline char* WritePlainLine(char* out, const char* bytes) {
  static constexpr char kLine[] = "\"      \",\"  \",\"                    \",\"  \",\"  \"\r\n";
  static_assert(sizeof kLine - 1 == kLogRecordSize + 16);
  std::memcpy(out, kLine, kLogRecordSize + 16);
  std::memcpy(out + 1, bytes, 6);
  std::memcpy(out + 10, bytes + 6, 2);
  std::memcpy(out + 15, bytes + 8, 20);
  std::memcpy(out + 38, bytes + 28, 2);
  std::memcpy(out + 43, bytes + 30, 2);
  return out + kLogRecordSize + 16;
}

// Writes the CSV line of a record at out and returns where it ends. Bytes
// beyond a short record are spaces.
char* WriteCsvLine(char* out, QByteArrayView record) {
  const qsizetype have = record.size();
  const char* bytes = record.data();
  if (have >= kLogRecordSize && IsPlain(bytes)) return WritePlainLine(out, bytes);
  for (std::size_t f = 0; f < kFields.size(); ++f) {
    if (f > 0) *out++ = ',';
    *out++ = '"';
    const int end = kFields[f].offset + kFields[f].width;
    for (int j = kFields[f].offset; j < end; ++j) {
      const char c = j < have ? bytes[j] : ' ';
      if (c == '"') *out++ = '"';
      *out++ = BreaksALine(c) ? ' ' : c;
    }
    *out++ = '"';
  }
  *out++ = '\r';
  *out++ = '\n';
  return out;
}

}  // namespace

bool LogFileView::open(const QString& path, FileFailure* failure) {
  close();
  if (DataFilePlaceOf(path) == DataFilePlace::Missing) return true;
  // Through the data-file gate: a pipe in the log's place must not hang the viewer.
  const int fd = OpenDataFile(path, DataAccess::Read, failure);
  if (fd < 0) return false;
  if (!file_.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    if (failure) *failure = {EIO, QStringLiteral("open"), file_.errorString()};
    return false;
  }
  size_ = file_.size();
  // Never read whole: a log that cannot be mapped is read a record at a time.
  if (size_ > 0) map_ = file_.map(0, size_);
  count_ = LogRecordCount(size_);
  return true;
}

void LogFileView::close() {
  if (map_) file_.unmap(const_cast<uchar*>(map_));
  map_ = nullptr;
  file_.close();
  size_ = 0;
  count_ = 0;
}

QByteArray LogFileView::record(qint64 i) const {
  if (i < 0 || i >= count_) return QByteArray(kLogRecordSize, ' ');
  const qint64 offset = i * kLogRecordSize;
  if (map_)
    return Padded(QByteArrayView(reinterpret_cast<const char*>(map_) + offset, kLogRecordSize));
  QByteArray bytes(kLogRecordSize, ' ');
  const ssize_t got = ::pread(file_.handle(), bytes.data(), kLogRecordSize, offset);
  return Padded(QByteArrayView(bytes).first(std::max<qsizetype>(0, got)));
}

QString LogListLine(QByteArrayView record) {
  const QByteArray bytes = Padded(record);
  const auto field = [&](int f) {
    return SingleByteText(bytes.sliced(kFields[f].offset, kFields[f].width)).trimmed();
  };
  QString line;
  line.reserve(40);
  line += field(0).rightJustified(6);
  line += field(1).rightJustified(3);
  line += QStringLiteral("  ") + SingleByteText(bytes.sliced(kFields[2].offset, kFields[2].width));
  line += field(3).rightJustified(3);
  line += field(4).rightJustified(3);
  return line;
}

QByteArray LogCsvLine(QByteArrayView record) {
  QByteArray line(kCsvLineMost, Qt::Uninitialized);
  line.truncate(WriteCsvLine(line.data(), record) - line.data());
  return line;
}

void AppendLogCsv(QByteArray& csv, QByteArrayView log) {
  const qint64 count = LogRecordCount(log.size());
  // Written straight into the buffer: a million records take a moment, not
  // a million small strings.
  const qsizetype start = csv.size();
  csv.resize(start + count * kCsvLineMost);
  char* out = csv.data() + start;
  // The usual record is whole and holds nothing to escape.
  const qint64 whole = std::min<qint64>(count, log.size() / kLogRecordSize);
  const char* record = log.data();
  for (qint64 i = 0; i < whole; ++i, record += kLogRecordSize)
    out = IsPlain(record) ? WritePlainLine(out, record)
                          : WriteCsvLine(out, QByteArrayView(record, kLogRecordSize));
  // A short last record, should the count ever take one in.
  if (whole < count) out = WriteCsvLine(out, log.sliced(whole * kLogRecordSize));
  csv.resize(out - csv.data());
}

QByteArray LogCsv(QByteArrayView log) {
  QByteArray csv;
  AppendLogCsv(csv, log);
  return csv;
}

ChunkStep LogCsvSource::next(QByteArray& chunk) {
  // 2,048 records: the block and its CSV stay in the processor's cache.
  constexpr qsizetype kBlockBytes = qsizetype{2048} * kLogRecordSize;
  if (!file_.isOpen()) {
    if (DataFilePlaceOf(path_) == DataFilePlace::Missing) return ChunkStep::Done;
    // Through the data-file gate: a pipe or a device in the log's place would never end.
    const int fd = OpenDataFile(path_, DataAccess::Read);
    if (fd < 0) return ChunkStep::Failed;
    // Unbuffered: the blocks are read straight into block_, not through Qt's buffer.
    if (!file_.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
      ::close(fd);
      return ChunkStep::Failed;
    }
    block_.resize(kBlockBytes);
  }
  // Whole blocks but the last, so that only the log's end may hold a short record.
  qsizetype have = 0;
  while (have < kBlockBytes) {
    const qint64 got = file_.read(block_.data() + have, kBlockBytes - have);
    if (got < 0) return ChunkStep::Failed;
    if (got == 0) break;
    have += got;
  }
  AppendLogCsv(chunk, QByteArrayView(block_.constData(), have));
  if (have == kBlockBytes) return ChunkStep::More;
  file_.close();
  return ChunkStep::Done;
}
