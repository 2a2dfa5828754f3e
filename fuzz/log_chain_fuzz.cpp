// The chain beside the drawing log: any chain against any log gives a verdict
// that names a record inside the log or just after it, the tail of any chain
// reads within its bounds, and a chain made for the log always verifies.
#include "engine/drawing_log.h"
#include "engine/log_chain.h"

#include <QBuffer>
#include <QByteArray>
#include <QDateTime>

#include <cstddef>
#include <cstdint>

namespace {

ChainVerdict Verify(QByteArray log, QByteArray chain) {
  QBuffer logDevice(&log);
  QBuffer chainDevice(&chain);
  logDevice.open(QIODevice::ReadOnly);
  chainDevice.open(QIODevice::ReadOnly);
  return VerifyLogChain(logDevice, chainDevice);
}

}  // namespace

// The first byte splits the rest: that many records of log (up to 255 x 32
// bytes, or what there is), the remainder the chain.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  const qsizetype split = std::min<qsizetype>(bytes.size(), qsizetype{data[0]} * kLogRecordSize);
  const QByteArray log = bytes.left(split);
  const QByteArray chain = bytes.mid(split);

  const ChainVerdict verdict = Verify(log, chain);
  if (verdict.records != LogRecordCount(log.size())) __builtin_trap();
  if (verdict.status == ChainStatus::Mismatch &&
      (verdict.record < 1 || verdict.record > verdict.records + 1 ||
       verdict.fault == ChainFault::None))
    __builtin_trap();
  if (verdict.status == ChainStatus::Ok && log.size() % kLogRecordSize != 0) __builtin_trap();

  QByteArray chainCopy = chain;
  QBuffer chainDevice(&chainCopy);
  chainDevice.open(QIODevice::ReadOnly);
  const ChainTail tail = ReadChainTail(chainDevice);
  if (tail.wholeLength < 0 || tail.wholeLength > chain.size() || tail.lastLineStart < 0 ||
      tail.lastLineStart > tail.wholeLength || tail.lastHash.size() != kChainHashSize)
    __builtin_trap();

  // The chain the program writes for these records verifies, and any one
  // byte of a record changed is found at that record.
  const QByteArray whole = log.left(LogRecordCount(log.size()) * kLogRecordSize);
  QByteArray previous(kChainHashSize, '\0');
  const QByteArray made =
      ChainHeader(QDateTime(QDate(2015, 3, 1), QTime(9, 5, 7)), ChainStart::Fresh) +
      ChainLines(1, previous, whole);
  if (Verify(whole, made).status != ChainStatus::Ok) __builtin_trap();
  if (!whole.isEmpty()) {
    QByteArray changed = whole;
    const qsizetype at = static_cast<qsizetype>(data[0]) % whole.size();
    changed[at] = static_cast<char>(changed[at] ^ 0x20);
    const ChainVerdict found = Verify(changed, made);
    if (found.status != ChainStatus::Mismatch || found.record != at / kLogRecordSize + 1)
      __builtin_trap();
  }
  return 0;
}
