#pragma once

// The text layout shared by "KANKYOU.REC" and "KAKURITU.REC": Windows-Japanese
// (CP932) text, one value per line, CR LF after every line, no keys. A comma
// ends a value like a line end; spaces before a value are skipped.
//
//   integers  plain decimal             20, -1, 16777215
//   flags     #TRUE# / #FALSE#          (a number is accepted on read, non-zero is true)
//   texts     in double quotes          "ＭＳ ゴシック"   (no escape exists)
//   singles   up to 7 digits, no lead 0 .01266, 0
//   times     #hh:mm:ss#                #13:30:00#

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QTime>

#include <QtGlobal>

#include <optional>

class Prompter;

// Where and why a read stopped. valueNumber is the 1-based number of the value
// (the line number in a well-formed file) that could not be read.
struct RecordReadError {
  int valueNumber = 0;
  QString problem;
};

class RecordReader {
 public:
  explicit RecordReader(const QByteArray& fileBytes);

  // Each read returns false on failure and leaves the target unchanged. After
  // the first failure every further read fails as well, so a caller may read
  // the whole record and check ok() once.
  bool readInt16(qint16& value);
  bool readInt32(qint32& value);
  bool readFlag(qint16& value);
  bool readText(QString& value);
  bool readSingle(float& value);
  bool readTime(QTime& value);

  bool ok() const { return !failed_; }
  const RecordReadError& error() const { return error_; }
  int valuesRead() const { return valuesRead_; }

 private:
  // Values are split on the CP932 bytes themselves: the separators (comma,
  // CR, LF, quote, number sign, space) are below 0x40 and so never occur as
  // the second byte of a double-byte character. Only texts are decoded.
  enum class TokenKind { Bare, Quoted, Hashed };
  struct Token {
    TokenKind kind = TokenKind::Bare;
    QByteArrayView text;
  };
  bool nextToken(Token& token);
  bool readInteger(qint64 low, qint64 high, qint64& value);
  bool fail(const QString& problem);
  bool failAt(const QString& problem);

  QByteArray bytes_;
  qsizetype pos_ = 0;
  int valuesRead_ = 0;
  bool failed_ = false;
  RecordReadError error_;
};

// A text value that CP932 cannot hold, even after the look-alike mapping.
struct UnstorableText {
  int valueNumber = 0;  // 1-based, as in RecordReadError
  QString text;         // the value as it was given
  QString character;    // its first character that cannot be stored
};

class RecordWriter {
 public:
  // Both files stay within a few kilobytes: one allocation serves a whole record.
  RecordWriter() { bytes_.reserve(8192); }
  void writeInt16(qint16 value);
  void writeInt32(qint32 value);
  void writeFlag(qint16 value);
  // A double quote or a line break cannot be stored; they are replaced so that
  // the file always reads back. Look-alikes are written as the Windows
  // characters; a text with a character CP932 cannot hold makes the record
  // unstorable (see unstorable()).
  void writeText(const QString& value);
  void writeSingle(float value);
  void writeTime(const QTime& value);

  int valuesWritten() const { return valuesWritten_; }
  // The first text that could not be stored. While there is one, bytes() must
  // not be saved: it would not read back as the record.
  const std::optional<UnstorableText>& unstorable() const { return unstorable_; }
  // The file contents, encoded in CP932.
  QByteArray bytes() const { return bytes_; }

 private:
  void endLine();
  QByteArray bytes_;
  int valuesWritten_ = 0;
  std::optional<UnstorableText> unstorable_;
};

// What the operator is told when a save stops at such a text: the text and
// the character, so that it can be found and changed.
QString UnstorableTextMessage(const UnstorableText& unstorable);

// Decimal text of a single-precision value as the files store it: the shortest
// form that reads back to the same float, "." as decimal mark, no leading zero
// below 1, exponent form only for very large or very small magnitudes.
QString FormatSingle(float value);
// Parses any decimal or exponent notation; false when the text is not a finite
// single-precision number. A magnitude too small for a single reads as 0.
bool ParseSingle(const QString& text, float& value);

// Text that the files can hold: quotes and line breaks are replaced.
QString StorableText(const QString& text);
// True when text can be written unchanged.
bool IsStorableText(const QString& text);

// The characters Windows uses in place of the Unicode look-alikes that other
// systems' input methods give (wave dash U+301C -> U+FF5E, minus U+2212 ->
// U+FF0D, ...), so that such text can be stored in CP932.
QString MapToWindowsCharacters(const QString& text);
// The first character (one code point) of text that CP932 cannot hold even
// after MapToWindowsCharacters; empty when every character can be stored.
QString FirstUnstorableCharacter(const QString& text);

// The CP932 codec used for every text file of the program.
inline constexpr const char* kCp932CodecName = "Shift_JIS";
QString DecodeCp932(const QByteArray& bytes);
QByteArray EncodeCp932(const QString& text);
// True when the named codec exists in this Qt build. Without the CP932 codec
// no data file could be read or written correctly, so the program says so
// through the prompter (error icon) and returns false: the caller stops.
bool RequireTextCodec(Prompter& prompter, const char* codecName = kCp932CodecName);

// Adapters that let one field list drive both directions (see the Visit*Fields
// templates of the records).
struct RecordReadingVisitor {
  RecordReader& reader;
  void int16(qint16& v) { reader.readInt16(v); }
  void int32(qint32& v) { reader.readInt32(v); }
  void flag(qint16& v) { reader.readFlag(v); }
  void text(QString& v) { reader.readText(v); }
  void single(float& v) { reader.readSingle(v); }
  void time(QTime& v) { reader.readTime(v); }
};

struct RecordWritingVisitor {
  RecordWriter& writer;
  void int16(const qint16& v) { writer.writeInt16(v); }
  void int32(const qint32& v) { writer.writeInt32(v); }
  void flag(const qint16& v) { writer.writeFlag(v); }
  void text(const QString& v) { writer.writeText(v); }
  void single(const float& v) { writer.writeSingle(v); }
  void time(const QTime& v) { writer.writeTime(v); }
};

// The largest file a record can be, whatever it holds: every value at its
// longest written form plus room for the spaces a hand edit may put before
// it, and every text as long as the longest path a file system gives (4096
// bytes; CP932 never needs more bytes than UTF-8 for the same text). Visiting
// a record's fields with it adds up the bound; a file larger than that is no
// such record, and is not read further.
struct RecordSizeBoundVisitor {
  static constexpr qint64 kLongestText = 4096;
  static constexpr qint64 kRoomPerValue = 64;  // spaces, a comma, CR LF
  qint64 bytes = 0;
  void int16(const qint16&) { bytes += 6 + kRoomPerValue; }
  void int32(const qint32&) { bytes += 11 + kRoomPerValue; }
  void flag(const qint16&) { bytes += 7 + kRoomPerValue; }
  void text(const QString&) { bytes += 2 + kLongestText + kRoomPerValue; }
  void single(const float&) { bytes += 16 + kRoomPerValue; }
  void time(const QTime&) { bytes += 10 + kRoomPerValue; }
};

// The bound of a record whose fields visit lists, e.g.
// RecordSizeBound(&VisitProbabilityFields<ProbabilityData, RecordSizeBoundVisitor>).
template <class Record>
qint64 RecordSizeBound(void (*visit)(Record&, RecordSizeBoundVisitor&)) {
  Record record;
  RecordSizeBoundVisitor visitor;
  visit(record, visitor);
  return visitor.bytes;
}
