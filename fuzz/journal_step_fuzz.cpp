// A step of the drawing journal as the next start reads it back: any bytes
// are a whole step or none, and a step read once reads the same again after
// it is written out.
#include "engine/draw_journal.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

bool Same(const JournalStep& a, const JournalStep& b) {
  return a.stock == b.stock && a.realStock == b.realStock && a.clearLog == b.clearLog &&
         a.logPos == b.logPos && a.logBytes == b.logBytes && a.replaceChain == b.replaceChain &&
         a.chainPos == b.chainPos && a.chainBytes == b.chainBytes &&
         a.stockBeforeHash == b.stockBeforeHash;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::optional<JournalStep> step = DecodeJournalStep(bytes);
  if (!step) return 0;
  if (step->logPos < 0 || step->chainPos < 0) __builtin_trap();
  const std::optional<JournalStep> again = DecodeJournalStep(EncodeJournalStep(*step));
  if (!again || !Same(*step, *again)) __builtin_trap();
  return 0;
}
