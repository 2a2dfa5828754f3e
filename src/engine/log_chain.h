#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <atomic>

class QIODevice;

// The drawing log's chain: "pomulog.chain" beside "pomulog.dat", one text line
// per record, "<record number> <SHA-256 in hex>\n", where the hash is taken
// over the previous line's hash (32 bytes; 32 zero bytes before the first
// line) followed by the record's 32 bytes. The log itself stays exactly as
// other programs read it; the chain lets anyone recompute it and see whether
// a record was changed, removed, swapped or added since it was written.
//
// The first line is a header, "# pomulog chain started <ISO time>", with
// " after clearing" when the log was cleared, or " at record <n>" when the
// chain began beside a log written before chains existed: records before n
// are then reported as unchained, not as tampered.
inline const QString kLogChainFileName = QStringLiteral("pomulog.chain");
inline constexpr int kChainHashSize = 32;

// The chain file that belongs to the log at logPath (same folder).
QString LogChainPath(const QString& logPath);

// Why a chain starts.
enum class ChainStart {
  Fresh,          // the log was empty
  AfterClearing,  // the log was just cleared
  AtRecord        // older, unchained records come first
};
// The header line, ended by '\n'. firstRecord is used by AtRecord only.
QByteArray ChainHeader(const QDateTime& when, ChainStart start, qint64 firstRecord = 1);

// The next link: SHA-256 of previous (32 bytes) followed by the record.
QByteArray ChainLink(QByteArrayView previous, QByteArrayView record);
// The chain lines of records (a whole number of 32-byte records) placed at
// record number firstNumber onwards, chained from previous. previous is left
// as the last line's hash.
QByteArray ChainLines(qint64 firstNumber, QByteArray& previous, QByteArrayView records);

// The end of a chain file, enough to append to it or take its last line off.
struct ChainTail {
  qint64 lastNumber = 0;     // the record number of the last whole line (firstRecord - 1 for none)
  QByteArray lastHash;       // its hash, 32 bytes (zeros for none)
  qint64 wholeLength = 0;    // the length up to the end of the last whole line
  qint64 lastLineStart = 0;  // where the last record line starts (wholeLength when none)
  bool hasHeader = false;    // false: an empty file, or one torn inside its header
  bool parses = true;        // false: the last whole line is no line of ours, or no header
};
// Reads the tail of a chain file (the last few hundred bytes at most): a
// line cut short by a crash is not counted (and is cut by the next append);
// a longer unended tail is kept as it is. A tail that does not parse is
// treated as a chain without lines, so appends go on and verification
// reports the broken line.
ChainTail ReadChainTail(QIODevice& chain);
// How much of a chain file's end ReadChainTail reads: two of the longest lines.
inline constexpr qint64 kChainTailBytes = 320;
// The same from bytes already read: the chain's last kChainTailBytes (all of
// a shorter chain), which start at offset from in the file.
ChainTail ParseChainTail(QByteArrayView bytes, qint64 from);

enum class ChainStatus {
  Ok,         // every chained record matches; records before the chain are only counted
  Mismatch,   // `record` does not match, for `fault`
  NoChain,    // the log has records but no chain exists
  Unreadable  // the log or the chain could not be read
};
enum class ChainFault {
  None,
  Differs,         // the record or its chain line was changed, or records were removed or swapped
  NotChained,      // the record has no chain line (appended afterwards, or the chain was cut)
  MissingFromLog,  // the chain has a line for a record the log no longer holds
  BrokenLine,      // the chain line is not a line this program writes
  Incomplete       // the log ends in part of a record
};
struct ChainVerdict {
  ChainStatus status = ChainStatus::Ok;
  qint64 records = 0;       // whole records in the log
  qint64 firstChained = 1;  // the first record the chain covers
  qint64 record = 0;        // the first record that does not match (1-based)
  ChainFault fault = ChainFault::None;
  QString cause;  // for Unreadable: which file and why
};

// Recomputes the chain over the log. Both are read from their current
// position to the end, a block at a time; an empty chain is no chain. Gives
// up, as Unreadable, when stop becomes true (a window closing).
ChainVerdict VerifyLogChain(QIODevice& log, QIODevice& chain,
                            const std::atomic_bool* stop = nullptr);
// The same over the log file at logPath and its chain file. A missing log is
// an empty one; a missing chain is no chain.
ChainVerdict VerifyLogChainFiles(const QString& logPath, const std::atomic_bool* stop = nullptr);

// The verdict as the log viewer shows it: "検証OK: 1234件", "記録 57 が一致しません", ...
QString ChainVerdictText(const ChainVerdict& verdict);
// The verdict as one line in English for the command line: "OK 1234 records", ...
QByteArray ChainVerdictReport(const ChainVerdict& verdict);

// The chain's head as a short code that an audience can note or photograph
// during the event: the first 8 hex digits of the last line's hash and that
// line's record number, "1a2b3c4d-120". A chain without record lines gives
// "00000000-<records before it>". Removing the last records, or changing any
// record and recomputing the chain, leads to another code.
QString ChainHeadCode(const ChainTail& tail);
// The code of the chain beside the log at logPath, from the chain's last few
// hundred bytes only (cheap enough for every showing of a window); empty when
// there is no chain file or it cannot be read.
QString LogChainHeadCode(const QString& logPath);
// The code as typed back by a person: trimmed, lower case; empty when text is
// not of the form "<8 hex digits>-<number>" (the label "検証コード" in front
// of it is allowed).
QString NormalisedChainHeadCode(const QString& text);
