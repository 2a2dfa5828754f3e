#include "engine/log_chain.h"

#include "engine/drawing_log.h"
#include "engine/durable_file.h"
#include "engine/file_error_text.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

const QByteArray kHeaderStart = QByteArrayLiteral("# pomulog chain started ");
const QByteArray kAfterClearing = QByteArrayLiteral(" after clearing");
const QByteArray kAtRecord = QByteArrayLiteral(" at record ");
constexpr int kHexSize = 2 * kChainHashSize;
// Longer than any line this program writes (a 19-digit number, a space, the
// hash, the line end) and than its headers: anything longer is broken.
constexpr int kLongestLine = 160;
// Records hashed between two looks at the stop flag, and read at a time.
constexpr qint64 kBlockRecords = 4096;

void AppendHex(QByteArray& out, QByteArrayView bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out.append(kDigits[b >> 4]);
    out.append(kDigits[b & 15]);
  }
}

using Digest = std::array<char, kChainHashSize>;

// The value of a lower-case hex digit, or -1 for any other byte: the
// written form is checked and decoded in one look per character.
constexpr std::array<int, 256> kHexValue = [] {
  std::array<int, 256> value{};
  value.fill(-1);
  for (int c = '0'; c <= '9'; ++c) value[static_cast<std::size_t>(c)] = c - '0';
  for (int c = 'a'; c <= 'f'; ++c) value[static_cast<std::size_t>(c)] = c - 'a' + 10;
  return value;
}();

struct ChainLine {
  qint64 number = 0;
  Digest digest{};  // the 64 hex digits as the 32 bytes they stand for
};

// "<number> <64 lower-case hex digits>" without the line end; false for anything else.
bool ParseChainLine(QByteArrayView text, ChainLine* line) {
  const qsizetype space = text.indexOf(' ');
  if (space <= 0 || space > 18 || text.size() != space + 1 + kHexSize) return false;
  qint64 number = 0;
  for (qsizetype i = 0; i < space; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    number = number * 10 + (text[i] - '0');
  }
  if (number < 1) return false;
  const auto* hex = reinterpret_cast<const unsigned char*>(text.data() + space + 1);
  int bad = 0;
  for (int i = 0; i < kChainHashSize; ++i) {
    const std::size_t at = 2 * static_cast<std::size_t>(i);
    const int high = kHexValue[hex[at]];
    const int low = kHexValue[hex[at + 1]];
    bad |= high | low;
    line->digest[static_cast<std::size_t>(i)] = static_cast<char>((high << 4) | (low & 15));
  }
  if (bad < 0) return false;
  line->number = number;
  return true;
}

// The chain's lines, read a block at a time. A line is at most kLongestLine
// bytes with its end: a longer one comes back cut there, without its end,
// as a reader of fixed-size lines would give it.
class LineStream {
 public:
  explicit LineStream(QIODevice& chain) : chain_(chain), block_(kBlockBytes, Qt::Uninitialized) {}

  // The next line with its end ('\n'), if it has one; empty at the end of
  // the file or on a failed read.
  QByteArrayView next() {
    if (end_ - at_ < kLongestLine && !refill()) return {};
    const char* start = block_.constData() + at_;
    const qsizetype most = std::min<qsizetype>(end_ - at_, kLongestLine);
    const void* found = std::memchr(start, '\n', static_cast<std::size_t>(most));
    const qsizetype length = found ? static_cast<const char*>(found) - start + 1 : most;
    at_ += length;
    return QByteArrayView(start, length);
  }
  // True when nothing is left to read.
  bool atEnd() const { return eof_ && at_ == end_; }

 private:
  static constexpr qsizetype kBlockBytes = qsizetype{256} * 1024;

  // Moves what is left to the front and reads behind it; false when nothing is left.
  bool refill() {
    if (!eof_) {
      const qsizetype left = end_ - at_;
      std::memmove(block_.data(), block_.constData() + at_, static_cast<std::size_t>(left));
      at_ = 0;
      end_ = left;
      while (end_ < kBlockBytes) {
        const qint64 got = chain_.read(block_.data() + end_, kBlockBytes - end_);
        if (got <= 0) {
          eof_ = true;
          break;
        }
        end_ += got;
      }
    }
    return at_ < end_;
  }

  QIODevice& chain_;
  QByteArray block_;
  qsizetype at_ = 0;
  qsizetype end_ = 0;
  bool eof_ = false;
};

// The first record a header's chain covers, or 0 when it is no header.
qint64 ParseHeader(QByteArrayView text) {
  if (!text.startsWith(kHeaderStart)) return 0;
  const qsizetype at = text.indexOf(kAtRecord);
  if (at < 0) return 1;
  bool ok = false;
  const qint64 first = text.sliced(at + kAtRecord.size()).toLongLong(&ok);
  return ok && first >= 1 ? first : 0;
}

ChainVerdict Mismatch(ChainVerdict verdict, qint64 record, ChainFault fault) {
  verdict.status = ChainStatus::Mismatch;
  verdict.record = record;
  verdict.fault = fault;
  return verdict;
}

// The log's records a block at a time, numbered from 1.
class RecordStream {
 public:
  explicit RecordStream(QIODevice& log) : log_(log) {}

  bool skip(qint64 records) {
    return log_.skip(records * kLogRecordSize) == records * kLogRecordSize;
  }
  // The next record, or empty at the end or on a failed read.
  QByteArrayView next() {
    if (at_ == block_.size()) {
      block_ = log_.read(kBlockRecords * kLogRecordSize);
      block_.truncate(block_.size() - block_.size() % kLogRecordSize);
      at_ = 0;
      if (block_.isEmpty()) return {};
    }
    const QByteArrayView record = QByteArrayView(block_).sliced(at_, kLogRecordSize);
    at_ += kLogRecordSize;
    return record;
  }

 private:
  QIODevice& log_;
  QByteArray block_;
  qsizetype at_ = 0;
};

// SHA-256 of one link's 64 bytes through libcrypto, which uses the
// processor's SHA instructions where it has them: verifying a million
// records is two million compressions, and hashing is nearly all of it.
class LinkHasher {
 public:
  LinkHasher() : md_(EVP_MD_fetch(nullptr, "SHA256", nullptr)), ctx_(EVP_MD_CTX_new()) {}
  ~LinkHasher() {
    EVP_MD_CTX_free(ctx_);
    EVP_MD_free(md_);
  }
  LinkHasher(const LinkHasher&) = delete;
  LinkHasher& operator=(const LinkHasher&) = delete;

  // Hashes input into out (32 bytes); false when libcrypto failed.
  bool hash(QByteArrayView input, char* out) {
    unsigned int length = 0;
    return md_ && ctx_ && EVP_DigestInit_ex2(ctx_, md_, nullptr) == 1 &&
           EVP_DigestUpdate(ctx_, input.data(), static_cast<size_t>(input.size())) == 1 &&
           EVP_DigestFinal_ex(ctx_, reinterpret_cast<unsigned char*>(out), &length) == 1 &&
           length == kChainHashSize;
  }

 private:
  EVP_MD* md_;
  EVP_MD_CTX* ctx_;
};

}  // namespace

QString LogChainPath(const QString& logPath) {
  return QFileInfo(logPath).dir().filePath(kLogChainFileName);
}

QByteArray ChainHeader(const QDateTime& when, ChainStart start, qint64 firstRecord) {
  QByteArray header = kHeaderStart + when.toString(Qt::ISODate).toLatin1();
  if (start == ChainStart::AfterClearing) header += kAfterClearing;
  if (start == ChainStart::AtRecord) header += kAtRecord + QByteArray::number(firstRecord);
  return header + '\n';
}

QByteArray ChainLink(QByteArrayView previous, QByteArrayView record) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(previous);
  hash.addData(record);
  return hash.result();
}

QByteArray ChainLines(qint64 firstNumber, QByteArray& previous, QByteArrayView records) {
  QByteArray lines;
  const qsizetype count = records.size() / kLogRecordSize;
  lines.reserve(count * (kHexSize + 12));
  for (qsizetype i = 0; i < count; ++i) {
    previous = ChainLink(previous, records.sliced(i * kLogRecordSize, kLogRecordSize));
    lines += QByteArray::number(firstNumber + i);
    lines += ' ';
    AppendHex(lines, previous);
    lines += '\n';
  }
  return lines;
}

ChainTail ReadChainTail(QIODevice& chain) {
  const qint64 size = chain.size();
  const qint64 from = std::max<qint64>(0, size - kChainTailBytes);
  QByteArray bytes;
  if (chain.seek(from)) bytes = chain.read(size - from);
  return ParseChainTail(bytes, from);
}

ChainTail ParseChainTail(QByteArrayView bytes, qint64 from) {
  static_assert(kChainTailBytes == qint64{2} * kLongestLine);
  ChainTail tail;
  tail.lastHash = QByteArray(kChainHashSize, '\0');
  // A line without its end was cut short by a crash: it does not count. A
  // longer unended tail is no line of ours: it stays, for verification to report.
  qsizetype end = bytes.lastIndexOf('\n') + 1;
  if (bytes.size() - end >= kLongestLine) end = bytes.size();
  tail.wholeLength = from + end;
  tail.lastLineStart = tail.wholeLength;
  tail.hasHeader = from > 0 || (end > 0 && bytes.startsWith(kHeaderStart));
  tail.parses = bytes.isEmpty() || tail.hasHeader;
  if (end == 0) return tail;
  const qsizetype start = end >= 2 ? bytes.lastIndexOf('\n', end - 2) + 1 : 0;
  const QByteArrayView last = QByteArrayView(bytes).sliced(start, end - 1 - start);
  ChainLine line;
  if (ParseChainLine(last, &line)) {
    tail.lastNumber = line.number;
    tail.lastHash = QByteArray(line.digest.data(), kChainHashSize);
    tail.lastLineStart = from + start;
  } else if (const qint64 first = ParseHeader(last)) {
    tail.lastNumber = first - 1;
  } else {
    tail.parses = false;
  }
  return tail;
}

ChainVerdict VerifyLogChain(QIODevice& log, QIODevice& chain, const std::atomic_bool* stop) {
  ChainVerdict verdict;
  const qint64 logSize = log.size() - log.pos();
  verdict.records = logSize / kLogRecordSize;
  const bool incomplete = logSize % kLogRecordSize != 0;

  LineStream lines(chain);
  QByteArrayView text = lines.next();
  if (text.isEmpty()) {
    if (verdict.records == 0 && !incomplete) return verdict;
    verdict.status = ChainStatus::NoChain;
    return verdict;
  }
  if (!text.endsWith('\n')) return Mismatch(verdict, 1, ChainFault::BrokenLine);
  verdict.firstChained = ParseHeader(text.chopped(1));
  if (verdict.firstChained == 0) {
    verdict.firstChained = 1;
    return Mismatch(verdict, 1, ChainFault::BrokenLine);
  }
  // Records before the chain began are only counted; they must all still be there.
  if (verdict.records < verdict.firstChained - 1)
    return Mismatch(verdict, verdict.records + 1, ChainFault::MissingFromLog);

  RecordStream records(log);
  if (!records.skip(verdict.firstChained - 1)) {
    verdict.status = ChainStatus::Unreadable;
    return verdict;
  }
  // The hash's input: the previous link's 32 bytes, then the record's 32.
  std::array<char, kChainHashSize + kLogRecordSize> input{};
  LinkHasher hasher;
  qint64 expected = verdict.firstChained;
  while (!(text = lines.next()).isEmpty()) {
    if (stop && expected % kBlockRecords == 0 && stop->load(std::memory_order_relaxed)) {
      verdict.status = ChainStatus::Unreadable;
      verdict.cause = QStringLiteral("中断しました");
      return verdict;
    }
    if (!text.endsWith('\n')) {
      // A last line cut short is a line not written; anything else is broken.
      if (lines.atEnd() && text.size() < kLongestLine) break;
      return Mismatch(verdict, expected, ChainFault::BrokenLine);
    }
    ChainLine line;
    if (!ParseChainLine(text.chopped(1), &line) || line.number < expected)
      return Mismatch(verdict, expected, ChainFault::BrokenLine);
    if (expected > verdict.records)
      return Mismatch(verdict, expected,
                      expected == verdict.records + 1 && incomplete ? ChainFault::Incomplete
                                                                    : ChainFault::MissingFromLog);
    if (line.number > expected) return Mismatch(verdict, expected, ChainFault::NotChained);
    const QByteArrayView record = records.next();
    if (record.isEmpty()) {
      verdict.status = ChainStatus::Unreadable;
      return verdict;
    }
    std::memcpy(input.data() + kChainHashSize, record.data(), kLogRecordSize);
    // The digests are compared as bytes; the next link starts from this one.
    if (!hasher.hash(QByteArrayView(input.data(), input.size()), input.data())) {
      verdict.status = ChainStatus::Unreadable;
      verdict.cause = QStringLiteral("SHA-256 を計算できません");
      return verdict;
    }
    if (std::memcmp(input.data(), line.digest.data(), kChainHashSize) != 0)
      return Mismatch(verdict, expected, ChainFault::Differs);
    ++expected;
  }
  if (expected <= verdict.records) return Mismatch(verdict, expected, ChainFault::NotChained);
  if (incomplete) return Mismatch(verdict, verdict.records + 1, ChainFault::Incomplete);
  return verdict;
}

ChainVerdict VerifyLogChainFiles(const QString& logPath, const std::atomic_bool* stop) {
  const auto open = [](QFile& file, QBuffer& empty, const QString& path,
                       QString* cause) -> QIODevice* {
    if (DataFilePlaceOf(path) == DataFilePlace::Missing) {
      empty.open(QIODevice::ReadOnly);
      return &empty;
    }
    // Through the data-file gate: a pipe in the log's place must not hang.
    FileFailure failure;
    const int fd = OpenDataFile(path, DataAccess::Read, &failure);
    if (fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) return &file;
    if (fd >= 0) ::close(fd);
    *cause = QDir::toNativeSeparators(path) + QStringLiteral(": ") +
             (failure.code == EISDIR || failure.code == ENODEV
                  ? QStringLiteral("通常のファイルではありません")
                  : FileErrorCause(failure.code, FileAction::Read));
    return nullptr;
  };
  QFile logFile;
  QFile chainFile;
  QBuffer noLog;
  QBuffer noChain;
  ChainVerdict verdict;
  QIODevice* log = open(logFile, noLog, logPath, &verdict.cause);
  QIODevice* chain =
      log ? open(chainFile, noChain, LogChainPath(logPath), &verdict.cause) : nullptr;
  if (!log || !chain) {
    verdict.status = ChainStatus::Unreadable;
    return verdict;
  }
  verdict = VerifyLogChain(*log, *chain, stop);
  if (verdict.status == ChainStatus::Unreadable)
    verdict.cause = QDir::toNativeSeparators(logPath) + QStringLiteral(": ") + log->errorString();
  return verdict;
}

QString ChainVerdictText(const ChainVerdict& verdict) {
  switch (verdict.status) {
    case ChainStatus::Ok:
      if (verdict.firstChained > 1)
        return QStringLiteral("検証OK: %1件（記録 1～%2 は検証の開始前）")
            .arg(verdict.records)
            .arg(verdict.firstChained - 1);
      return QStringLiteral("検証OK: %1件").arg(verdict.records);
    case ChainStatus::NoChain: return QStringLiteral("検証用の記録がありません");
    case ChainStatus::Unreadable: return QStringLiteral("検証できません: ") + verdict.cause;
    case ChainStatus::Mismatch: break;
  }
  QString why;
  switch (verdict.fault) {
    case ChainFault::NotChained: why = QStringLiteral("（検証用の行がありません）"); break;
    case ChainFault::MissingFromLog: why = QStringLiteral("（ログにありません）"); break;
    case ChainFault::BrokenLine: why = QStringLiteral("（検証用の行が壊れています）"); break;
    case ChainFault::Incomplete: why = QStringLiteral("（途中で切れています）"); break;
    case ChainFault::Differs:
    case ChainFault::None: break;
  }
  return QStringLiteral("記録 %1 が一致しません").arg(verdict.record) + why;
}

QByteArray ChainVerdictReport(const ChainVerdict& verdict) {
  const QByteArray number = QByteArray::number(verdict.record);
  switch (verdict.status) {
    case ChainStatus::Ok:
      if (verdict.firstChained > 1)
        return "OK " + QByteArray::number(verdict.records) + " records (records 1-" +
               QByteArray::number(verdict.firstChained - 1) +
               " were written before the chain began and are not covered)";
      return "OK " + QByteArray::number(verdict.records) + " records";
    case ChainStatus::NoChain:
      return "no chain: the log has " + QByteArray::number(verdict.records) + " records and no " +
             kLogChainFileName.toLatin1();
    case ChainStatus::Unreadable: return "cannot verify: " + verdict.cause.toUtf8();
    case ChainStatus::Mismatch: break;
  }
  QByteArray why;
  switch (verdict.fault) {
    case ChainFault::NotChained: why = "it has no chain line"; break;
    case ChainFault::MissingFromLog:
      why = "the chain has a line for it but the log does not hold it";
      break;
    case ChainFault::BrokenLine: why = "its chain line is damaged"; break;
    case ChainFault::Incomplete: why = "the log ends in part of a record"; break;
    case ChainFault::Differs:
    case ChainFault::None:
      why =
          "it differs from what was written (changed, removed or moved), or its chain line was "
          "changed";
      break;
  }
  return "MISMATCH record " + number + ": " + why;
}

QString ChainHeadCode(const ChainTail& tail) {
  return QString::fromLatin1(tail.lastHash.left(4).toHex()) + QLatin1Char('-') +
         QString::number(tail.lastNumber);
}

QString LogChainHeadCode(const QString& logPath) {
  const QString path = LogChainPath(logPath);
  if (!QFileInfo(path).isFile()) return {};
  QFile chain(path);
  if (!chain.open(QIODevice::ReadOnly)) return {};
  const ChainTail tail = ReadChainTail(chain);
  if (!tail.hasHeader) return {};
  return ChainHeadCode(tail);
}

QString NormalisedChainHeadCode(const QString& text) {
  QString code = text.trimmed();
  const QString label = QStringLiteral("検証コード");
  if (code.startsWith(label)) code = code.mid(label.size()).trimmed();
  code = code.toLower();
  const qsizetype dash = code.indexOf(QLatin1Char('-'));
  if (dash != 8 || code.size() < 10 || code.size() > 28) return {};
  for (qsizetype i = 0; i < code.size(); ++i) {
    const QChar c = code[i];
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const bool hex = digit || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    if (i == dash) continue;
    if (i < dash ? !hex : !digit) return {};
  }
  // "0012" and "12" are the same count.
  bool ok = false;
  const qint64 count = code.mid(dash + 1).toLongLong(&ok);
  return ok ? code.left(dash + 1) + QString::number(count) : QString();
}
