#include "engine/draw_journal.h"

#include "engine/data_files.h"
#include "engine/drawing_log.h"
#include "engine/file_error_text.h"
#include "engine/log_chain.h"
#include "engine/record_file.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtDebug>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <utility>

namespace {

const QString kLogWriteError = QStringLiteral("ﾛｸﾞﾌｧｨﾙ保存時にｴﾗｰがでました！");
const QString kLogDeleteError = QStringLiteral("ﾛｸﾞのｸﾘｱができません！");
const QString kJournalWriteError = QStringLiteral("抽選データを保存できません！");
const QString kStockWriteError =
    QStringLiteral("抽選データ「KAKURITU.REC」を保存できません！(本数、任意、時間､本数帯確率)");

// Layout of the journal file: two front, each a header and, where it fits,
// its step; larger steps after both front.
constexpr char kMagic[8] = {'P', 'O', 'M', 'U', 'J', 'R', 'N', '1'};
constexpr qint64 kSlotSize = 8192;
constexpr qint64 kHeaderSize = 8 + 8 + 8 + 8 + 32;
constexpr qint64 kLargeOffset = 2 * kSlotSize;

QString JournalPath(const ProgramContext& ctx) { return ctx.filePath(kJournalFileName); }

QString FolderText(const QString& path) {
  return QDir::toNativeSeparators(QFileInfo(path).absolutePath());
}

// The cause of a failure on the file at path, after its name:
// "「pomulog.chain」: ディスクの空き容量が足りません".
QString CauseOn(const QString& path, const FileFailure& failure) {
  const QString cause = failure.step == QLatin1String("not a regular file")
                            ? QStringLiteral(
                                  "通常のファイルではありません"
                                  "（シンボリックリンクやフォルダには書き込みません）")
                            : FileErrorCause(failure.code, FileAction::Write);
  return QStringLiteral("「%1」: %2").arg(QFileInfo(path).fileName(), cause);
}

// The operator's message: its known first line, the folder, and the file
// with the cause.
bool Tell(ProgramContext& ctx, const QString& text, const QString& path, const FileFailure& failure,
          MessageIcon icon = MessageIcon::Error) {
  qWarning().noquote() << "journal:" << path << failure.step << failure.systemText;
  ctx.prompter.message(text + u'\n' + FolderText(path) + u'\n' + CauseOn(path, failure), icon);
  return false;
}

void AppendInt64(QByteArray& bytes, qint64 value) {
  char le[8];
  qToLittleEndian(value, le);
  bytes.append(le, 8);
}

qint64 Int64At(QByteArrayView bytes, qsizetype at) {
  return qFromLittleEndian<qint64>(bytes.data() + at);
}

void AppendBlock(QByteArray& bytes, const QByteArray& block) {
  AppendInt64(bytes, block.size());
  bytes += block;
}

QByteArray StockBytes(const ProbabilityData& p) {
  RecordWriter writer;
  WriteProbabilityRecord(writer, p);
  return writer.bytes();
}

QByteArray StockHash(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

// The newest whole step of the journal and its number; none for a journal
// that is missing, empty or holds only torn steps.
struct NewestStep {
  qint64 sequence = 0;
  std::optional<JournalStep> step;
};

// Whether a step's body of length bytes at offset is laid out as a step:
// its block lengths, read a few bytes at a time, add up to the length, and
// it lies inside the file. A header whose length was damaged (in a journal
// grown to gigabytes, say) is so found out without reading, or making room
// for, what it claims.
bool StepLayoutFits(DataFile& file, qint64 offset, qint64 length) {
  const qint64 size = file.size();
  if (offset < kLargeOffset || length < 17 || offset > size || length > size - offset) return false;
  QByteArray bytes;
  if (!file.readAt(offset, 1, bytes) || bytes.size() != 1) return false;
  const int blocks = (static_cast<unsigned char>(bytes[0]) & 16) ? 5 : 4;
  qint64 at = 17;
  for (int block = 0; block < blocks; ++block) {
    if (at + 8 > length || !file.readAt(offset + at, 8, bytes) || bytes.size() != 8) return false;
    const qint64 blockLength = Int64At(bytes, 0);
    if (blockLength < 0 || blockLength > length - at - 8) return false;
    at += 8 + blockLength;
  }
  return at == length;
}

NewestStep ReadNewest(DataFile& file) {
  NewestStep newest;
  QByteArray front;
  if (!file.readAt(0, kLargeOffset, front)) return newest;
  for (int slot = 0; slot < 2; ++slot) {
    const qint64 at = slot * kSlotSize;
    if (front.size() < at + kHeaderSize) break;
    const QByteArrayView header = QByteArrayView(front).sliced(at, kHeaderSize);
    if (!header.startsWith(QByteArrayView(kMagic, sizeof kMagic))) continue;
    const qint64 sequence = Int64At(header, 8);
    const qint64 offset = Int64At(header, 16);
    const qint64 length = Int64At(header, 24);
    if (sequence <= newest.sequence || length < 0 || length > (qint64{1} << 31) || offset < 0)
      continue;
    QByteArray body;
    if (offset + length <= front.size())
      body = front.mid(offset, length);
    else if (!StepLayoutFits(file, offset, length) || !file.readAt(offset, length, body) ||
             body.size() != length)
      continue;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(header.first(32));
    hash.addData(body);
    if (hash.result() != header.sliced(32)) continue;
    std::optional<JournalStep> step = DecodeJournalStep(body);
    if (!step) continue;
    newest = {sequence, std::move(step)};
  }
  return newest;
}

}  // namespace

// The journal file, opened through the data-file gate at its first use and
// kept open for the run: a step is one write in place and one flush, with no
// open, look-up or close. It is opened again when the program folder or the
// system calls in use are others (a test's) or when it has lost its name
// (removed, or another file put in its place), so that whatever stands there
// now passes the gate or is refused. (A journal renamed away by hand while
// the program runs keeps its name and is still the one written.)
struct KeptJournal {
  KeptJournal(FileCalls& calls, QString folder)
      : calls(&calls), folder(std::move(folder)), file(calls) {}
  FileCalls* calls;
  QString folder;
  DataFile file;
  bool entryUnflushed = false;  // created here, its folder entry not yet flushed
};

namespace {

DataFile* OpenJournal(ProgramContext& ctx, FileFailure* failure) {
  std::shared_ptr<KeptJournal>& kept = ctx.run.Journal;
  if (kept && kept->calls == &ctx.files() && kept->folder == ctx.programFolder &&
      kept->file.stillNamed())
    return &kept->file;
  kept.reset();
  auto opened = std::make_shared<KeptJournal>(ctx.files(), ctx.programFolder);
  if (!opened->file.open(JournalPath(ctx), DataAccess::OpenOrCreate, failure)) return nullptr;
  opened->entryUnflushed = opened->file.created();
  if (ctx.run.JournalSequence < 0) ctx.run.JournalSequence = ReadNewest(opened->file).sequence;
  kept = std::move(opened);
  return &kept->file;
}

// Only the program's own system calls keep the journal open between changes:
// other calls (a test's, which may end before the context does) have it
// opened for each change and closed when the change is done.
struct JournalUse {
  explicit JournalUse(ProgramContext& ctx) : ctx(ctx) {}
  ~JournalUse() {
    if (ctx.fileCalls) ctx.run.Journal.reset();
  }
  JournalUse(const JournalUse&) = delete;
  JournalUse& operator=(const JournalUse&) = delete;
  ProgramContext& ctx;
};

// Writes step as the next one and flushes it: from here on it is decided.
bool WriteStep(ProgramContext& ctx, const JournalStep& step, FileFailure* failure) {
  DataFile* journal = OpenJournal(ctx, failure);
  if (!journal) return false;
  const QByteArray body = EncodeJournalStep(step);
  const qint64 sequence = ctx.run.JournalSequence + 1;
  const qint64 slot = (sequence % 2) * kSlotSize;
  const bool inSlot = kHeaderSize + body.size() <= kSlotSize;
  // A step after both front overwrites the last one there: whatever of the
  // steps before it is not yet durable is made so first.
  if ((!inSlot || !step.stock) && ctx.run.JournalStockUnflushed) {
    if (!FlushFileAndFolder(StockFilePath(ctx), failure, ctx.files())) return false;
    ctx.run.JournalStockUnflushed = false;
  }
  const qint64 offset = inSlot ? slot + kHeaderSize : kLargeOffset;
  QByteArray header(kMagic, sizeof kMagic);
  AppendInt64(header, sequence);
  AppendInt64(header, offset);
  AppendInt64(header, body.size());
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(header);
  hash.addData(body);
  header += hash.result();
  // A step in its slot is one write of the same length every time: no new
  // blocks, no change of the file's length, so its flush writes data only.
  QByteArray bytes;
  if (inSlot) {
    bytes = header + body;
    bytes.resize(kSlotSize, '\0');
  } else if (!journal->writeAt(offset, body, failure)) {
    return false;
  }
  if (!inSlot) bytes = header;
  if (!journal->writeAt(slot, bytes, failure) || !journal->flush(failure)) return false;
  if (ctx.run.Journal->entryUnflushed) {
    if (!SyncFolder(ctx.programFolder, ctx.files())) {
      if (failure) *failure = {errno, QStringLiteral("flush"), {}};
      return false;
    }
    ctx.run.Journal->entryUnflushed = false;
  }
  ctx.run.JournalSequence = sequence;
  return true;
}

// The log and the chain of one step, each opened once through the data-file
// gate: the step's places are read from them and its bytes written through
// them, with no second open, look-up or close. A file that is not there yet
// is created when its bytes are written.
struct StepFiles {
  explicit StepFiles(ProgramContext& ctx)
      : logPath(LogFilePath(ctx)),
        chainPath(LogChainPath(logPath)),
        log(ctx.files()),
        chain(ctx.files()) {}
  QString logPath;
  QString chainPath;
  DataFile log;
  DataFile chain;
};

// Where the step's bytes stand in a file: there already, to be written
// (nothing, or a torn part of them, stands at their place), or something
// else is there (the file was changed while the program was off).
enum class Placement { There, ToWrite, Conflict };

Placement PlacementOf(DataFile& file, qint64 pos, const QByteArray& bytes) {
  const qint64 size = file.size();
  if (size < pos) return Placement::Conflict;
  // Nothing at their place yet: the common case, with nothing to read.
  if (size == pos) return Placement::ToWrite;
  QByteArray present;
  if (!file.readAt(pos, bytes.size(), present)) return Placement::Conflict;
  if (present == bytes) return Placement::There;
  if (size < pos + bytes.size() && bytes.startsWith(present)) return Placement::ToWrite;
  return Placement::Conflict;
}

enum class Applied { Done, Conflict, Failed };

// Puts bytes at pos in file (opened at path, or created there, if it is not
// open yet) and flushes it (and a new file's folder entry). Replaying, bytes
// already there are left as they are; in a draw, pos was read from this same
// open file a moment ago and the bytes go straight to it.
Applied PlaceBytes(ProgramContext& ctx, DataFile& file, const QString& path, qint64 pos,
                   const QByteArray& bytes, bool replaying, FileFailure* failure) {
  if (!file.isOpen() && !file.open(path, DataAccess::OpenOrCreate, failure)) return Applied::Failed;
  if (replaying) {
    switch (PlacementOf(file, pos, bytes)) {
      case Placement::There: return Applied::Done;
      case Placement::Conflict: return Applied::Conflict;
      case Placement::ToWrite: break;
    }
  }
  if (!file.writeAt(pos, bytes, failure) || !file.flush(failure)) return Applied::Failed;
  if (file.created() && !SyncFolder(QFileInfo(path).absolutePath(), ctx.files())) {
    if (failure) *failure = {errno, QStringLiteral("flush"), {}};
    return Applied::Failed;
  }
  return Applied::Done;
}

bool TruncateFile(ProgramContext& ctx, const QString& path, qint64 length, FileFailure* failure) {
  DataFile file(ctx.files());
  if (!file.open(path, DataAccess::ReadWrite, failure)) return failure && failure->code == ENOENT;
  if (file.sizeAtOpen() == length) return true;
  return file.truncate(length, failure) && file.flush(failure);
}

// Removes the file at path (already gone is no failure) and flushes its folder.
bool RemoveFile(ProgramContext& ctx, const QString& path, FileFailure* failure) {
  if (DataFilePlaceOf(path) == DataFilePlace::Missing) return true;
  if (ctx.files().unlink(QFile::encodeName(path)) != 0 && errno != ENOENT) {
    if (failure) *failure = {errno, QStringLiteral("remove"), {}};
    return false;
  }
  if (!SyncFolder(QFileInfo(path).absolutePath(), ctx.files())) {
    if (failure) *failure = {errno, QStringLiteral("flush"), {}};
    return false;
  }
  return true;
}

// Replaces the whole file at path with bytes, flushed or not. Flushed, the
// same bytes may already stand there waiting for their flush (a kill keeps
// what was written); they are flushed, not written again. placeChecked: in a
// draw the stock was read through the gate moments before.
bool ReplaceWhole(ProgramContext& ctx, const QString& path, const QByteArray& bytes, bool flushed,
                  bool placeChecked, FileFailure* failure) {
  if (!flushed) return ReplaceFileUnflushed(path, bytes, failure, ctx.files(), placeChecked);
  // Only as much as the bytes are is read: a larger file is another one.
  QByteArray present;
  if (DataFilePlaceOf(path) == DataFilePlace::RegularFile &&
      ReadRegularFile(path, present, nullptr, ctx.files(), bytes.size()) && present == bytes)
    return FlushFileAndFolder(path, failure, ctx.files());
  return WriteFileDurably(path, bytes, failure, ctx.files());
}

// Replaying, puts the step's stock (target) in place of what stands there.
// What the step itself accounts for is replaced without a word: the stock
// of before the step (by its hash) or the one the step wrote (a simulation
// run whose operator's stock comes back). Anything else, a damaged file
// (of any size: it is read only as far as a stock can go) or a stock changed
// while the program was off, is renamed aside, never copied, and the operator
// told; a file that cannot be kept so is not replaced.
bool ReplayStock(ProgramContext& ctx, const JournalStep& step, const QByteArray& target,
                 FileFailure* failure) {
  const QString path = StockFilePath(ctx);
  QByteArray present;
  FileFailure readFailure;
  const bool read =
      ReadRegularFile(path, present, &readFailure, ctx.files(), ProbabilityFileMaxBytes());
  if (read && present == target) return FlushFileAndFolder(path, failure, ctx.files());
  const bool accounted =
      (read && step.stock && present == *step.stock) ||
      (read && !step.stockBeforeHash.isEmpty() && StockHash(present) == step.stockBeforeHash);
  const bool nothingToKeep = !read && (readFailure.code == ENOENT ||
                                       readFailure.step == QLatin1String("not a regular file"));
  if (!accounted && !nothingToKeep) {
    ProbabilityData stock;
    RecordReader reader(present);
    const bool aStock = read && ReadProbabilityRecord(reader, stock);
    const QString kept =
        MoveAsideDated(path, ctx.clock.now(), ctx.files(),
                       aStock ? QStringLiteral("replaced") : QStringLiteral("damaged"));
    if (kept.isEmpty()) {
      if (failure) *failure = {errno, QStringLiteral("keep"), {}};
      return false;
    }
    const QString name = QFileInfo(path).fileName();
    ctx.prompter.message(
        (aStock ? QStringLiteral("抽選データ「%1」が、最後の抽選の後に変更されていました。\n")
                : QStringLiteral("抽選データ「%1」が壊れていました。\n"))
                .arg(name) +
            QStringLiteral("%1\n最後の抽選の記録「%2」にある抽選データに戻し、"
                           "元のファイルを「%3」として残しました。")
                .arg(FolderText(path), kJournalFileName, kept),
        MessageIcon::Warning);
  }
  return WriteFileDurably(path, target, failure, ctx.files());
}

// Which file a failure of carrying out a step concerns.
enum class Part { Log, Chain, Stock };

struct ApplyResult {
  bool ok = true;
  QStringList conflicts;  // names of the files changed since the step was written
  Part failed = Part::Log;
  FileFailure failure;
};

// The file a failure concerns.
QString PartPath(ProgramContext& ctx, const StepFiles& files, Part part) {
  switch (part) {
    case Part::Stock: return StockFilePath(ctx);
    case Part::Chain: return files.chainPath;
    case Part::Log: break;
  }
  return files.logPath;
}

// Carries a written step out on the files. Replaying, the stock is written
// and flushed (the journal is emptied next); in a draw it is written only.
ApplyResult Apply(ProgramContext& ctx, const JournalStep& step, bool replaying, StepFiles& files,
                  bool stockPlaceChecked = false) {
  ApplyResult result;
  const auto fail = [&](Part part) {
    result.ok = false;
    result.failed = part;
    return result;
  };
  const auto place = [&](DataFile& file, const QString& path, qint64 pos, const QByteArray& bytes) {
    switch (PlaceBytes(ctx, file, path, pos, bytes, replaying, &result.failure)) {
      case Applied::Done: return true;
      case Applied::Conflict:
        qWarning().noquote() << "journal:" << path << "changed since the step was written";
        result.conflicts << QFileInfo(path).fileName();
        return true;
      case Applied::Failed: return false;
    }
    return false;
  };
  if (step.clearLog && !RemoveFile(ctx, files.logPath, &result.failure)) return fail(Part::Log);
  if (!step.logBytes.isEmpty() && !place(files.log, files.logPath, step.logPos, step.logBytes))
    return fail(Part::Log);
  if (step.replaceChain) {
    files.chain.close();
    if (!ReplaceWhole(ctx, files.chainPath, step.chainBytes, true, false, &result.failure))
      return fail(Part::Chain);
  } else if (!step.chainBytes.isEmpty() &&
             !place(files.chain, files.chainPath, step.chainPos, step.chainBytes)) {
    return fail(Part::Chain);
  }
  const std::optional<QByteArray>& stock =
      replaying && step.realStock ? step.realStock : step.stock;
  if (stock) {
    if (replaying ? !ReplayStock(ctx, step, *stock, &result.failure)
                  : !ReplaceWhole(ctx, StockFilePath(ctx), *stock, false, stockPlaceChecked,
                                  &result.failure))
      return fail(Part::Stock);
    ctx.run.JournalStockUnflushed = !replaying;
  }
  return result;
}

// The chain's lines for records placed at log position logPos, read from
// the chain opened in files: appended to the chain as it is, or, when its
// end does not parse, a new chain after a dated copy of the old one is kept
// and the operator told.
bool ChainFor(ProgramContext& ctx, StepFiles& files, qint64 logPos, const QByteArray& records,
              JournalStep& step) {
  const QString& chainPath = files.chainPath;
  const qint64 first = logPos / kLogRecordSize + 1;
  FileFailure failure;
  ChainTail tail;
  qint64 size = 0;
  if (!files.chain.open(chainPath, DataAccess::ReadWrite, &failure) && failure.code != ENOENT)
    return Tell(ctx, kLogWriteError, chainPath, failure);
  if (files.chain.isOpen()) {
    size = files.chain.sizeAtOpen();
    const qint64 from = std::max<qint64>(0, size - kChainTailBytes);
    QByteArray end;
    if (!files.chain.readAt(from, size - from, end, &failure))
      return Tell(ctx, kLogWriteError, chainPath, failure);
    tail = ParseChainTail(end, from);
  }
  if (size > 0 && (!tail.parses || tail.wholeLength != size)) {
    // Renamed aside whole, never read or copied: a chain may be gigabytes.
    files.chain.close();
    const QString copy = MoveAsideDated(chainPath, ctx.clock.now(), ctx.files());
    ctx.prompter.message(
        QStringLiteral("検証用の記録「%1」が壊れています。\n%2\n")
                .arg(kLogChainFileName, FolderText(chainPath)) +
            (copy.isEmpty() ? QStringLiteral("写しを残せないため、ログに追記しません。")
                            : QStringLiteral("「%1」として残し、記録 %2 から新しく始めます。")
                                  .arg(copy)
                                  .arg(first)),
        MessageIcon::Warning);
    if (copy.isEmpty()) return false;
    size = 0;
    step.replaceChain = true;
  }
  QByteArray previous = size == 0 ? QByteArray(kChainHashSize, '\0') : tail.lastHash;
  if (size == 0)
    step.chainBytes =
        ChainHeader(ctx.clock.now(), first == 1 ? ChainStart::Fresh : ChainStart::AtRecord, first);
  step.chainPos = size;
  step.chainBytes += ChainLines(first, previous, records);
  return true;
}

// The log position the next records go to, from the log opened in files.
// Bytes after the last whole record that no step of ours accounts for are
// kept in a dated copy and the operator is told, then cut.
bool LogPositionFor(ProgramContext& ctx, StepFiles& files, qint64* position) {
  const QString& path = files.logPath;
  DataFile& file = files.log;
  *position = 0;
  FileFailure failure;
  if (!file.open(path, DataAccess::ReadWrite, &failure))
    return failure.code == ENOENT || Tell(ctx, kLogWriteError, path, failure);
  const qint64 size = file.sizeAtOpen();
  *position = LogRecordCount(size) * kLogRecordSize;
  if (size == *position) return true;
  // Only the cut part (less than a record) is read and kept: the whole
  // records stay where they are, and the log may be of any size.
  QByteArray cut;
  if (!file.readAt(*position, size - *position, cut, &failure))
    return Tell(ctx, kLogWriteError, path, failure);
  const QString copy = KeepDatedCopy(path, cut, ctx.clock.now(), ctx.files());
  if (copy.isEmpty() || !file.truncate(*position, &failure) || !file.flush(&failure)) {
    if (copy.isEmpty()) failure = {ENOSPC, QStringLiteral("copy"), {}};
    return Tell(ctx, kLogWriteError, path, failure);
  }
  ctx.prompter.message(QStringLiteral("ログ「%1」が記録の途中で切れていました。\n%2\n"
                                      "切れた部分（%3 バイト）を「%4」として残し、"
                                      "除いて続けます。")
                           .arg(QFileInfo(path).fileName(), FolderText(path))
                           .arg(cut.size())
                           .arg(copy),
                       MessageIcon::Warning);
  return true;
}
}  // namespace

QByteArray EncodeJournalStep(const JournalStep& step) {
  QByteArray bytes;
  const bool hashed = !step.stockBeforeHash.isEmpty();
  const char flags =
      static_cast<char>((step.stock ? 1 : 0) | (step.realStock ? 2 : 0) | (step.clearLog ? 4 : 0) |
                        (step.replaceChain ? 8 : 0) | (hashed ? 16 : 0));
  bytes += flags;
  AppendInt64(bytes, step.logPos);
  AppendInt64(bytes, step.chainPos);
  AppendBlock(bytes, step.stock.value_or(QByteArray()));
  AppendBlock(bytes, step.realStock.value_or(QByteArray()));
  AppendBlock(bytes, step.logBytes);
  AppendBlock(bytes, step.chainBytes);
  if (hashed) AppendBlock(bytes, step.stockBeforeHash);
  return bytes;
}

std::optional<JournalStep> DecodeJournalStep(const QByteArray& bytes) {
  if (bytes.size() < 1 + 16 + 4 * 8) return std::nullopt;
  JournalStep step;
  const int flags = static_cast<unsigned char>(bytes[0]);
  step.clearLog = flags & 4;
  step.replaceChain = flags & 8;
  step.logPos = Int64At(bytes, 1);
  step.chainPos = Int64At(bytes, 9);
  qsizetype at = 17;
  QByteArray blocks[5];
  for (int b = 0; b < ((flags & 16) ? 5 : 4); ++b) {
    QByteArray& block = blocks[b];
    if (at + 8 > bytes.size()) return std::nullopt;
    const qint64 length = Int64At(bytes, at);
    at += 8;
    if (length < 0 || length > bytes.size() - at) return std::nullopt;
    block = bytes.mid(at, length);
    at += length;
  }
  if (at != bytes.size() || step.logPos < 0 || step.chainPos < 0) return std::nullopt;
  if (flags & 1) step.stock = blocks[0];
  if (flags & 2) step.realStock = blocks[1];
  step.logBytes = blocks[2];
  step.chainBytes = blocks[3];
  step.stockBeforeHash = blocks[4];
  return step;
}

bool MakeStockChangeDurable(ProgramContext& ctx, const StockChange& change) {
  const JournalUse use(ctx);
  // The step: the stock's bytes, and the records and chain lines at the
  // places the log and chain (each opened once) give.
  JournalStep step;
  StepFiles files(ctx);
  if (change.stockAfter) step.stock = StockBytes(*change.stockAfter);
  if (change.realStock) step.realStock = StockBytes(*change.realStock);
  if (change.stockAfter && change.stockBefore)
    step.stockBeforeHash = StockHash(StockBytes(*change.stockBefore));
  if (!change.records.isEmpty()) {
    if (!LogPositionFor(ctx, files, &step.logPos)) return false;
    step.logBytes = change.records;
    if (!ChainFor(ctx, files, step.logPos, change.records, step)) return false;
  }

  // Decided once the journal holds it.
  const auto stepBefore = [&change] {
    JournalStep back;
    if (change.stockBefore) back.stock = StockBytes(*change.stockBefore);
    // A stored simulation run stays one that the next start puts back.
    if (change.realStockBefore) back.realStock = StockBytes(*change.realStockBefore);
    return back;
  };
  FileFailure failure;
  if (!WriteStep(ctx, step, &failure)) {
    // The step may have reached the disk though its flush failed: the same
    // slot then gets the step of before, so that no start carries it out.
    FileFailure ignored;
    WriteStep(ctx, stepBefore(), &ignored);
    return Tell(ctx, kJournalWriteError, JournalPath(ctx), failure, MessageIcon::Warning);
  }

  // Carried out on the log, the chain and the stock.
  const ApplyResult applied = Apply(ctx, step, false, files, change.stockJustRead);
  if (applied.ok) {
    ctx.run.JournalNeedsReplay = false;
    return true;
  }
  // Not shown, so not made: the records and lines come off again and the
  // step of before is written over the failed one.
  FileFailure undo;
  StepFiles undoFiles(ctx);
  const JournalStep back = stepBefore();
  const bool undone =
      (step.chainBytes.isEmpty() || step.replaceChain ||
       TruncateFile(ctx, files.chainPath, step.chainPos, &undo)) &&
      (step.logBytes.isEmpty() || TruncateFile(ctx, files.logPath, step.logPos, &undo)) &&
      WriteStep(ctx, back, &undo) && Apply(ctx, back, false, undoFiles).ok;
  // An undo that failed leaves the step in the journal: the next draw (or
  // start) carries it out whole instead.
  ctx.run.JournalNeedsReplay = !undone;
  return Tell(ctx, applied.failed == Part::Stock ? kStockWriteError : kLogWriteError,
              PartPath(ctx, files, applied.failed), applied.failure,
              applied.failed == Part::Stock ? MessageIcon::Warning : MessageIcon::Error);
}

bool ClearLogAndChain(ProgramContext& ctx) {
  const JournalUse use(ctx);
  const QString path = LogFilePath(ctx);
  // The file that stood in the way, with the folder and the cause.
  const auto refuse = [&](const QString& file, const FileFailure& failure) {
    return Tell(ctx, kLogDeleteError, file, failure);
  };
  FileFailure failure;
  if (DataFilePlaceOf(path) != DataFilePlace::Missing) {
    DataFile file(ctx.files());
    if (!file.open(path, DataAccess::ReadWrite, &failure)) return refuse(path, failure);
  }
  if (!FolderIsWritable(QFileInfo(path).absolutePath(), &failure, ctx.files()))
    return refuse(path, failure);
  JournalStep step;
  step.clearLog = true;
  step.replaceChain = true;
  step.chainBytes = ChainHeader(ctx.clock.now(), ChainStart::AfterClearing);
  if (!WriteStep(ctx, step, &failure)) return refuse(JournalPath(ctx), failure);
  StepFiles files(ctx);
  const ApplyResult applied = Apply(ctx, step, false, files);
  // Decided in the journal: a failure part-way is completed by the next start.
  ctx.run.JournalNeedsReplay = !applied.ok;
  return applied.ok || refuse(PartPath(ctx, files, applied.failed), applied.failure);
}

bool SettleJournal(ProgramContext& ctx) {
  const JournalUse use(ctx);
  if (ctx.run.JournalSequence == 0) return true;
  FileFailure failure;
  if (!ctx.run.Journal && DataFilePlaceOf(JournalPath(ctx)) == DataFilePlace::Missing) return true;
  DataFile* journal = OpenJournal(ctx, &failure);
  if (!journal) return false;
  if (!ctx.run.JournalStockUnflushed && !ctx.run.JournalNeedsReplay) {
    const NewestStep newest = ReadNewest(*journal);
    if (!newest.step || newest.step->empty()) return true;
  }
  return ReplayJournal(ctx);
}

bool ReplayJournal(ProgramContext& ctx) {
  const JournalUse use(ctx);
  const bool startUp = ctx.run.JournalSequence < 0;
  if (startUp) RemoveLeftoverSaveFilesIn(ctx.programFolder);
  const QString path = JournalPath(ctx);
  if (!ctx.run.Journal && DataFilePlaceOf(path) == DataFilePlace::Missing) {
    ctx.run.JournalSequence = 0;
    ctx.run.JournalNeedsReplay = false;
    return true;
  }
  FileFailure failure;
  DataFile* journal = OpenJournal(ctx, &failure);
  if (!journal) return Tell(ctx, kJournalWriteError, path, failure, MessageIcon::Warning);
  const NewestStep newest = ReadNewest(*journal);
  ctx.run.JournalSequence = std::max(ctx.run.JournalSequence, newest.sequence);
  if (!newest.step || (newest.step->empty() && !ctx.run.JournalStockUnflushed)) {
    ctx.run.JournalNeedsReplay = false;
    return true;
  }
  StepFiles files(ctx);
  const ApplyResult applied = Apply(ctx, *newest.step, true, files);
  if (!applied.ok)
    return Tell(ctx, applied.failed == Part::Stock ? kStockWriteError : kLogWriteError,
                PartPath(ctx, files, applied.failed), applied.failure, MessageIcon::Warning);
  if (!applied.conflicts.isEmpty())
    ctx.prompter.message(
        QStringLiteral("「%1」が、最後の抽選の後に変更されています。\n%2\n"
                       "ログの検証で確かめてください。")
            .arg(applied.conflicts.join(QStringLiteral("」と「")), FolderText(files.logPath)),
        MessageIcon::Warning);
  // Whatever stock the step left is on disk now (replaying flushes it).
  ctx.run.JournalStockUnflushed = false;
  if (!WriteStep(ctx, JournalStep{}, &failure))
    return Tell(ctx, kJournalWriteError, path, failure, MessageIcon::Warning);
  ctx.run.JournalNeedsReplay = false;
  return true;
}
