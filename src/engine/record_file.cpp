/*
 * Reads and writes the record files: one value per field, each followed by a separator, with text
 * between double quotes, flags and times between '#' marks, and numbers bare. RecordReader keeps a
 * byte position and a count of values taken; each typed read takes one token through nextToken and
 * converts it. The first failure is latched with its value number, and every later read returns
 * false at once. RecordWriter appends each value followed by CR LF and counts the values. It
 * records the first text value whose characters the Shift_JIS encoder cannot store, but still
 * writes that value.
 */
#include "engine/record_file.h"

#include "engine/prompter.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Blanks do not end a bare value, so a value may hold inner spaces; only its ends are trimmed.
bool IsValueEnd(char c) { return c == ',' || c == '\r' || c == '\n'; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView TrimBlanks(QByteArrayView text) {
  while (!text.isEmpty() && IsBlank(text.front())) text = text.sliced(1);
  while (!text.isEmpty() && IsBlank(text.back())) text.chop(1);
  return text;
}

QString Shown(QByteArrayView text) { return DecodeCp932(text.toByteArray()); }

// Rounds half to even: a stored fraction becomes the nearest whole number, and
// one exactly halfway the even one (2.5 reads as 2, 3.5 as 4).
qint64 RoundHalfEven(double value) { return static_cast<qint64>(std::nearbyint(value)); }

// from_chars calls a well-formed number beyond its type's range out of range
// at either end. This tells the ends apart: true when the magnitude is below
// one (too small, so it reads as 0), false when it is too large.
bool MagnitudeBelowOne(QByteArrayView number) {
  if (!number.isEmpty() && (number.front() == '-' || number.front() == '+'))
    number = number.sliced(1);
  qsizetype ePos = 0;
  while (ePos < number.size() && number[ePos] != 'e' && number[ePos] != 'E') ++ePos;
  // The exponent starts at 0, so a number without 'e' is judged by its mantissa alone.
  long long exponent = 0;
  if (ePos < number.size()) {
    QByteArrayView digits = number.sliced(ePos + 1);
    const bool negative = !digits.isEmpty() && digits.front() == '-';
    if (!digits.isEmpty() && (digits.front() == '-' || digits.front() == '+'))
      digits = digits.sliced(1);
    const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    // An exponent of twenty digits decides on its sign alone.
    if (ec == std::errc::result_out_of_range) exponent = std::numeric_limits<long long>::max() / 2;
    if (negative) exponent = -exponent;
  }
  // The power of ten of the first significant digit of the mantissa.
  const QByteArrayView mantissa = number.first(ePos);
  qsizetype point = mantissa.indexOf('.');
  if (point < 0) point = mantissa.size();
  // Zeros and the point are skipped, so the first digit 1-9 sets the magnitude: "0.00012e-40"
  // finds '1' at index 5 with the point at 1, so leading is -4 and -44 < 0 reads as below one.
  for (qsizetype i = 0; i < mantissa.size(); ++i) {
    if (mantissa[i] < '1' || mantissa[i] > '9') continue;
    const long long leading = i < point ? point - i - 1 : point - i;
    return exponent + leading < 0;
  }
  // A mantissa with no digit from 1 to 9 is zero, which counts as below one.
  return true;
}

// Parses a single-precision number in any decimal or exponent notation.
bool ParseSingleBytes(QByteArrayView text, float& value) {
  text = TrimBlanks(text);
  // from_chars takes no leading '+', so one is dropped here; an empty text fails.
  if (!text.isEmpty() && text.front() == '+') text = text.sliced(1);
  if (text.isEmpty()) return false;
  for (char c : text) {
    // from_chars also knows "inf" and "nan"; the files never hold them.
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
          c == 'e' || c == 'E'))
      return false;
  }
  float v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // Underflow reads as 0 ("1e-60"), but overflow ("1e60"), trailing text and any other error fail.
  if (ec == std::errc::result_out_of_range && ptr == end && MagnitudeBelowOne(text))
    v = 0;
  else if (ec != std::errc() || ptr != end || !std::isfinite(v))
    return false;
  value = v;
  return true;
}

// Appends the stored form of a single: see FormatSingle.
void AppendSingle(QByteArray& out, float value) {
  // Zero and non-finite values are both stored as "0".
  if (!std::isfinite(value) || value == 0.0f) {
    out += '0';
    return;
  }
  // The shortest scientific form that reads back to the same float: without a
  // precision, to_chars gives exactly that in one pass.
  char buffer[64];
  // For 0.00125f this gives "1.25e-03", whose digits below become "125" with exponent -3.
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
  const bool negative = scientific.front() == '-';
  const std::size_t ePos = scientific.find('e');
  char digits[32];
  int count = 0;
  for (std::size_t i = negative ? 1 : 0; i < ePos; ++i)
    if (scientific[i] != '.') digits[count++] = scientific[i];
  // from_chars rejects a leading '+', so it is skipped before the exponent is read.
  int exponent = 0;
  const char* expBegin = scientific.data() + ePos + 1;
  if (*expBegin == '+') ++expBegin;
  std::from_chars(expBegin, scientific.data() + scientific.size(), exponent);
  while (count > 1 && digits[count - 1] == '0') --count;
  const std::string_view d(digits, static_cast<std::size_t>(count));

  if (negative) out += '-';
  // Exponents beyond ±9 keep E notation: 1e-12 is written "1E-12" and 3e20 "3E+20".
  if (exponent < -9 || exponent > 9) {
    out += d.front();
    if (count > 1) {
      out += '.';
      out.append(d.data() + 1, count - 1);
    }
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += QByteArray::number(magnitude);
  } else if (exponent < 0) {
    out += '.';
    out.append(-exponent - 1, '0');
    out.append(d.data(), count);
  } else {
    const int whole = exponent + 1;
    if (count <= whole) {
      out.append(d.data(), count);
      out.append(whole - count, '0');
    } else {
      out.append(d.data(), whole);
      out += '.';
      out.append(d.data() + whole, count - whole);
    }
  }
}

}  // namespace

// Each character found in the table is replaced by the one beside it before encoding; every other
// character is left as it is.
QString MapToWindowsCharacters(const QString& text) {
  static constexpr std::pair<char16_t, char16_t> kLookAlikes[] = {
      {u'\u301C', u'\uFF5E'},  // wave dash -> full-width tilde
      {u'\u2212', u'\uFF0D'},  // minus sign -> full-width hyphen-minus
      {u'\u2016', u'\u2225'},  // double vertical line -> parallel to
      {u'\u2014', u'\u2015'},  // em dash -> horizontal bar
      {u'\u00A2', u'\uFFE0'},  // cent sign
      {u'\u00A3', u'\uFFE1'},  // pound sign
      {u'\u00AC', u'\uFFE2'},  // not sign
  };
  QString mapped = text;
  for (QChar& c : mapped)
    for (const auto& [from, to] : kLookAlikes)
      if (c.unicode() == from) c = QChar(to);
  return mapped;
}

// Returns the first character that cannot be stored after mapping, with a surrogate pair kept
// whole; empty when every character can be stored.
QString FirstUnstorableCharacter(const QString& text) {
  const QString mapped = MapToWindowsCharacters(text);
  QStringEncoder encoder("Shift_JIS");
  for (qsizetype i = 0; i < mapped.size();) {
    // A high surrogate followed by another unit is taken as one two-unit character; a lone one at
    // the end is taken alone.
    const qsizetype length = mapped[i].isHighSurrogate() && i + 1 < mapped.size() ? 2 : 1;
    const QStringView one = QStringView(mapped).mid(i, length);
    if (one.size() == 1 && one[0].unicode() < 0x80) {
      ++i;
      continue;
    }
    // A converter that is missing stores nothing beyond ASCII.
    if (!encoder.isValid()) return one.toString();
    const QByteArray bytes = encoder.encode(one);
    // The converter writes '?' for what it cannot map; a real '?' is ASCII.
    if (encoder.hasError() || bytes.isEmpty() || bytes == "?") return one.toString();
    i += length;
  }
  return {};
}

// Both directions must exist. Otherwise the operator is told that the program cannot start and
// will end to keep the data files from harm, and the result is false.
bool RequireTextCodec(Prompter& prompter, const char* codecName) {
  if (QStringEncoder(codecName).isValid() && QStringDecoder(codecName).isValid()) return true;
  prompter.message(QStringLiteral("日本語の文字コード（%1）を扱えないため、起動できません。\n"
                                  "データファイルを壊さないように終了します。")
                       .arg(QLatin1String(codecName)),
                   MessageIcon::Error);
  return false;
}

QString UnstorableTextMessage(const UnstorableText& unstorable) {
  return QStringLiteral(
             "「%1」の「%2」は保存できない文字のため、保存しませんでした。\n"
             "別の文字に変えてください。")
      .arg(unstorable.text, unstorable.character);
}

// Without a decoder, each byte becomes one Latin-1 character.
QString DecodeCp932(const QByteArray& bytes) {
  // ASCII is the same in CP932: most values need no converter at all.
  bool ascii = true;
  for (char c : bytes) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return QString::fromLatin1(bytes);
  QStringDecoder decoder("Shift_JIS");
  if (!decoder.isValid()) return QString::fromLatin1(bytes);
  return decoder.decode(bytes);
}

QByteArray EncodeCp932(const QString& text) {
  bool ascii = true;
  for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
  if (ascii) return text.toLatin1();
  QStringEncoder encoder("Shift_JIS");
  if (!encoder.isValid()) return text.toLatin1();
  return encoder.encode(text);
}

// Reading starts at byte 0, with no value taken and no failure.
RecordReader::RecordReader(const QByteArray& fileBytes) : bytes_(fileBytes) {}

// Only the first failure is kept. Its number is 1-based: the value being read when it failed.
bool RecordReader::fail(const QString& problem) {
  if (!failed_) {
    failed_ = true;
    error_.valueNumber = valuesRead_ + 1;
    error_.problem = problem;
  }
  return false;
}

// A failure found after the value was taken: it counts against that value.
bool RecordReader::failAt(const QString& problem) {
  // nextToken has already counted the value. For a bad third value the count goes from 3 back to
  // 2, so the failure names value 3.
  --valuesRead_;
  return fail(problem);
}

// Takes one value and its separator. Quoted and hashed values run to the next matching mark, with
// no escape, even across line ends. A bare value runs to the next comma or line end.
bool RecordReader::nextToken(Token& token) {
  if (failed_) return false;
  const qsizetype size = bytes_.size();
  const char* data = bytes_.constData();
  while (pos_ < size && IsBlank(data[pos_])) ++pos_;
  // Only blanks left means a value is missing. The last value itself needs no separator after it.
  if (pos_ >= size) return fail(QStringLiteral("the file ends before this value"));

  const char first = data[pos_];
  if (first == '"' || first == '#') {
    const qsizetype close = bytes_.indexOf(first, pos_ + 1);
    if (close < 0) return fail(QStringLiteral("no closing %1").arg(QLatin1Char(first)));
    token.kind = first == '"' ? TokenKind::Quoted : TokenKind::Hashed;
    token.text = QByteArrayView(data + pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    while (pos_ < size && IsBlank(data[pos_])) ++pos_;
    // After a closing mark, only blanks may come before the separator.
    if (pos_ < size && !IsValueEnd(data[pos_]))
      return fail(QStringLiteral("unexpected text after the value"));
  } else {
    qsizetype end = pos_;
    while (end < size && !IsValueEnd(data[end])) ++end;
    token.kind = TokenKind::Bare;
    token.text = TrimBlanks(QByteArrayView(data + pos_, end - pos_));
    pos_ = end;
  }
  // Consume the separator: a comma, CR LF, a lone CR or a lone LF.
  if (pos_ < size) {
    if (data[pos_] == '\r' && pos_ + 1 < size && data[pos_ + 1] == '\n')
      pos_ += 2;
    else
      ++pos_;
  }
  ++valuesRead_;
  return true;
}

// A bare whole number is taken as it is. Any other bare number is read as a double and rounded
// half to even, so "2.5" gives 2 and "1e3" gives 1000. #TRUE# and #FALSE# give -1 and 0. Quoted
// tokens always fail.
bool RecordReader::readInteger(qint64 low, qint64 high, qint64& value) {
  Token token;
  if (!nextToken(token)) return false;
  if (token.kind == TokenKind::Hashed) {
    // An integer field may hold a flag written by a boolean-typed writer.
    if (token.text.compare("TRUE", Qt::CaseInsensitive) == 0) {
      value = -1;
    } else if (token.text.compare("FALSE", Qt::CaseInsensitive) == 0) {
      value = 0;
    } else {
      return failAt(QStringLiteral("not a number: #%1#").arg(Shown(token.text)));
    }
  } else {
    QByteArrayView text = token.text;
    if (!text.isEmpty() && text.front() == '+') text = text.sliced(1);
    const char* begin = text.data();
    const char* end = begin + text.size();
    qint64 whole = 0;
    auto [ptr, ec] = std::from_chars(begin, end, whole);
    if (token.kind == TokenKind::Bare && ec == std::errc() && ptr == end && begin != end) {
      value = whole;
    } else {
      double real = 0;
      auto [rptr, rec] = std::from_chars(begin, end, real);
      // A number too small to represent, such as "1e-400", reads as 0 and is not rejected.
      if (rec == std::errc::result_out_of_range && rptr == end && MagnitudeBelowOne(text)) {
        rec = std::errc();
        real = 0;
      }
      // The 9.2e18 limit keeps the rounded value inside qint64; empty bare text also fails here.
      if (token.kind != TokenKind::Bare || rec != std::errc() || rptr != end || begin == end ||
          !std::isfinite(real) || std::fabs(real) > 9.2e18)
        return failAt(QStringLiteral("not a number: %1").arg(Shown(token.text)));
      value = RoundHalfEven(real);
    }
  }
  // The range is checked after conversion, so "70000" fails for a 16-bit field as out of range.
  if (value < low || value > high) return failAt(QStringLiteral("out of range: %1").arg(value));
  return true;
}

bool RecordReader::readInt16(qint16& value) {
  qint64 v = 0;
  if (!readInteger(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), v))
    return false;
  value = static_cast<qint16>(v);
  return true;
}

bool RecordReader::readInt32(qint32& value) {
  qint64 v = 0;
  if (!readInteger(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), v))
    return false;
  value = static_cast<qint32>(v);
  return true;
}

// Any nonzero value reads as -1, so 1, -1 and #TRUE# all give -1.
bool RecordReader::readFlag(qint16& value) {
  qint64 v = 0;
  if (!readInteger(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), v))
    return false;
  value = v != 0 ? -1 : 0;
  return true;
}

// Quoted and bare text are both accepted, the bare kind with its ends trimmed.
bool RecordReader::readText(QString& value) {
  Token token;
  if (!nextToken(token)) return false;
  if (token.kind == TokenKind::Hashed)
    return failAt(QStringLiteral("a text was expected: #%1#").arg(Shown(token.text)));
  value = Shown(token.text);
  return true;
}

// Only bare tokens are accepted; a quoted number fails.
bool RecordReader::readSingle(float& value) {
  Token token;
  if (!nextToken(token)) return false;
  float v = 0;
  if (token.kind != TokenKind::Bare || !ParseSingleBytes(token.text, v))
    return failAt(QStringLiteral("not a single-precision number: %1").arg(Shown(token.text)));
  value = v;
  return true;
}

// Only a hashed h:m:s is accepted, with exactly three fields of one or two digits each. "#9:5:0#"
// reads as 09:05:00, while "#12:30#" and "#24:00:00#" fail.
bool RecordReader::readTime(QTime& value) {
  Token token;
  if (!nextToken(token)) return false;
  int hms[3] = {0, 0, 0};
  int field = 0;
  int digits = 0;
  bool good = token.kind == TokenKind::Hashed;
  for (char c : token.text) {
    if (!good) break;
    if (c == ':') {
      // An empty field or a fourth field fails.
      good = digits > 0 && ++field < 3;
      digits = 0;
    } else if (c >= '0' && c <= '9' && digits < 2) {
      hms[field] = hms[field] * 10 + (c - '0');
      ++digits;
    } else {
      good = false;
    }
  }
  good = good && field == 2 && digits > 0 && hms[0] < 24 && hms[1] < 60 && hms[2] < 60;
  if (!good) return failAt(QStringLiteral("not a time of day: %1").arg(Shown(token.text)));
  value = QTime(hms[0], hms[1], hms[2]);
  return true;
}

// Follows the same rules as a stored single.
bool ParseSingle(const QString& text, float& value) {
  return ParseSingleBytes(text.toLatin1(), value);
}

QString FormatSingle(float value) {
  QByteArray out;
  AppendSingle(out, value);
  return QString::fromLatin1(out);
}

// A double quote would close the quoted value early when it is read back.
bool IsStorableText(const QString& text) {
  return !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n');
}

// CR LF is replaced first, so it becomes one space rather than two: "a\"b\r\nc" becomes "a'b c".
QString StorableText(const QString& text) {
  QString out = text;
  out.replace(u'"', u'\'');
  out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  out.replace(u'\r', u' ');
  out.replace(u'\n', u' ');
  return out;
}

// Each value ends with CR LF, so after each write the count equals that value's 1-based number.
void RecordWriter::endLine() {
  bytes_.append("\r\n", 2);
  ++valuesWritten_;
}

// Widened to 32 bits, so it is written in the same form as an int32.
void RecordWriter::writeInt16(qint16 value) { writeInt32(value); }
void RecordWriter::writeInt32(qint32 value) {
  char buffer[16];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  bytes_.append(buffer, result.ptr - buffer);
  endLine();
}
// readFlag and readInteger read these back as -1 and 0.
void RecordWriter::writeFlag(qint16 value) {
  bytes_ += value != 0 ? "#TRUE#" : "#FALSE#";
  endLine();
}
// The unstorable record takes value number count + 1 and keeps the caller's text; the bytes are
// still written.
void RecordWriter::writeText(const QString& value) {
  const QString stored = MapToWindowsCharacters(StorableText(value));
  if (!unstorable_) {
    // The encoder would put a '?' in its place: a changed text, not a stored one.
    const QString character = FirstUnstorableCharacter(stored);
    if (!character.isEmpty()) unstorable_ = UnstorableText{valuesWritten_ + 1, value, character};
  }
  bytes_ += '"';
  bytes_ += EncodeCp932(stored);
  bytes_ += '"';
  endLine();
}
void RecordWriter::writeSingle(float value) {
  AppendSingle(bytes_, value);
  endLine();
}
void RecordWriter::writeTime(const QTime& value) {
  // An invalid time is written as midnight, so the file always holds a readable time.
  const QTime t = value.isValid() ? value : QTime(0, 0, 0);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02d:%02d:%02d#", t.hour(), t.minute(), t.second());
  bytes_ += buffer;
  endLine();
}
