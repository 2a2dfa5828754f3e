#include "engine/record_file.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace {

bool IsValueEnd(QChar c) { return c == u',' || c == u'\r' || c == u'\n'; }

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Rounds half to even, as the integer conversion of the original files did.
qint64 RoundHalfEven(double value) { return static_cast<qint64>(std::nearbyint(value)); }

}  // namespace

QString DecodeCp932(const QByteArray& bytes) {
  QStringDecoder decoder("Shift_JIS");
  if (!decoder.isValid()) return QString::fromLatin1(bytes);
  return decoder.decode(bytes);
}

QByteArray EncodeCp932(const QString& text) {
  QStringEncoder encoder("Shift_JIS");
  if (!encoder.isValid()) return text.toLatin1();
  return encoder.encode(text);
}

RecordReader::RecordReader(const QByteArray& fileBytes) : text_(DecodeCp932(fileBytes)) {}

bool RecordReader::fail(const QString& problem) {
  if (!failed_) {
    failed_ = true;
    error_.valueNumber = valuesRead_ + 1;
    error_.problem = problem;
  }
  return false;
}

bool RecordReader::nextToken(Token& token) {
  if (failed_) return false;
  const qsizetype size = text_.size();
  while (pos_ < size && IsBlank(text_[pos_])) ++pos_;
  if (pos_ >= size) return fail(QStringLiteral("the file ends before this value"));

  const QChar first = text_[pos_];
  if (first == u'"' || first == u'#') {
    const qsizetype close = text_.indexOf(first, pos_ + 1);
    if (close < 0) return fail(QStringLiteral("no closing %1").arg(first));
    token.kind = first == u'"' ? TokenKind::Quoted : TokenKind::Hashed;
    token.text = text_.mid(pos_ + 1, close - pos_ - 1);
    pos_ = close + 1;
    while (pos_ < size && IsBlank(text_[pos_])) ++pos_;
    if (pos_ < size && !IsValueEnd(text_[pos_]))
      return fail(QStringLiteral("unexpected text after the value"));
  } else {
    qsizetype end = pos_;
    while (end < size && !IsValueEnd(text_[end])) ++end;
    token.kind = TokenKind::Bare;
    token.text = text_.mid(pos_, end - pos_).trimmed();
    pos_ = end;
  }
  // Consume the separator: a comma, CR LF, a lone CR or a lone LF.
  if (pos_ < size) {
    if (text_[pos_] == u'\r' && pos_ + 1 < size && text_[pos_ + 1] == u'\n')
      pos_ += 2;
    else
      ++pos_;
  }
  ++valuesRead_;
  return true;
}

bool RecordReader::readInteger(qint64 low, qint64 high, qint64& value) {
  Token token;
  if (!nextToken(token)) return false;
  if (token.kind == TokenKind::Hashed) {
    // An integer field may hold a flag written by a boolean-typed writer.
    if (token.text.compare(u"TRUE", Qt::CaseInsensitive) == 0) {
      value = -1;
    } else if (token.text.compare(u"FALSE", Qt::CaseInsensitive) == 0) {
      value = 0;
    } else {
      --valuesRead_;
      return fail(QStringLiteral("not a number: #%1#").arg(token.text));
    }
  } else {
    const std::string ascii = token.text.toStdString();
    qint64 whole = 0;
    const char* begin = ascii.data();
    const char* end = begin + ascii.size();
    if (begin != end && *begin == '+') ++begin;
    auto [ptr, ec] = std::from_chars(begin, end, whole);
    if (token.kind == TokenKind::Bare && ec == std::errc() && ptr == end && begin != end) {
      value = whole;
    } else {
      double real = 0;
      auto [rptr, rec] = std::from_chars(begin, end, real);
      if (token.kind != TokenKind::Bare || rec != std::errc() || rptr != end || begin == end ||
          !std::isfinite(real) || std::fabs(real) > 9.2e18) {
        --valuesRead_;
        return fail(QStringLiteral("not a number: %1").arg(token.text));
      }
      value = RoundHalfEven(real);
    }
  }
  if (value < low || value > high) {
    --valuesRead_;
    return fail(QStringLiteral("out of range: %1").arg(value));
  }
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

bool RecordReader::readFlag(qint16& value) {
  qint64 v = 0;
  if (!readInteger(std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), v))
    return false;
  value = v != 0 ? -1 : 0;
  return true;
}

bool RecordReader::readText(QString& value) {
  Token token;
  if (!nextToken(token)) return false;
  if (token.kind == TokenKind::Hashed) {
    --valuesRead_;
    return fail(QStringLiteral("a text was expected: #%1#").arg(token.text));
  }
  value = token.text;
  return true;
}

bool RecordReader::readSingle(float& value) {
  Token token;
  if (!nextToken(token)) return false;
  float v = 0;
  if (token.kind != TokenKind::Bare || !ParseSingle(token.text, v)) {
    --valuesRead_;
    return fail(QStringLiteral("not a single-precision number: %1").arg(token.text));
  }
  value = v;
  return true;
}

bool RecordReader::readTime(QTime& value) {
  Token token;
  if (!nextToken(token)) return false;
  const QStringList parts = token.text.split(u':');
  bool good = token.kind == TokenKind::Hashed && parts.size() == 3;
  int hms[3] = {0, 0, 0};
  for (int i = 0; good && i < 3; ++i) {
    const QString& part = parts[i];
    good = !part.isEmpty() && part.size() <= 2;
    for (QChar c : part) good = good && c.isDigit() && c.unicode() < 128;
    if (good) hms[i] = part.toInt();
  }
  good = good && hms[0] < 24 && hms[1] < 60 && hms[2] < 60;
  if (!good) {
    --valuesRead_;
    return fail(QStringLiteral("not a time of day: %1").arg(token.text));
  }
  value = QTime(hms[0], hms[1], hms[2]);
  return true;
}

bool ParseSingle(const QString& text, float& value) {
  const std::string ascii = text.trimmed().toStdString();
  const char* begin = ascii.data();
  const char* end = begin + ascii.size();
  if (begin != end && *begin == '+') ++begin;
  if (begin == end) return false;
  for (const char* p = begin; p != end; ++p) {
    // from_chars also knows "inf" and "nan"; the files never hold them.
    if (!(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == '-' || *p == '+' ||
          *p == 'e' || *p == 'E'))
      return false;
  }
  float v = 0;
  auto [ptr, ec] = std::from_chars(begin, end, v);
  if (ec != std::errc() || ptr != end || !std::isfinite(v)) return false;
  value = v;
  return true;
}

QString FormatSingle(float value) {
  if (!std::isfinite(value) || value == 0.0f) return QStringLiteral("0");
  // The shortest scientific form that reads back to the same float: without a
  // precision, to_chars gives exactly that in one pass.
  char buffer[64];
  const std::to_chars_result result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  const std::string scientific(buffer, result.ptr);
  const bool negative = scientific.front() == '-';
  const auto ePos = scientific.find('e');
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < ePos; ++i)
    if (scientific[i] != '.') digits += scientific[i];
  const int exponent = std::stoi(scientific.substr(ePos + 1));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string out = negative ? "-" : "";
  if (exponent < -9 || exponent > 9) {
    out += digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "E-" : "E+";
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += "0";
    out += std::to_string(magnitude);
  } else if (exponent < 0) {
    out += "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  } else {
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
      out += digits + std::string(whole - digits.size(), '0');
    } else {
      out += digits.substr(0, whole) + "." + digits.substr(whole);
    }
  }
  return QString::fromStdString(out);
}

bool IsStorableText(const QString& text) {
  return !text.contains(u'"') && !text.contains(u'\r') && !text.contains(u'\n');
}

QString StorableText(const QString& text) {
  QString out = text;
  out.replace(u'"', u'\'');
  out.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  out.replace(u'\r', u' ');
  out.replace(u'\n', u' ');
  return out;
}

void RecordWriter::line(const QString& value) {
  text_ += value;
  text_ += QStringLiteral("\r\n");
  ++valuesWritten_;
}

void RecordWriter::writeInt16(qint16 value) { line(QString::number(value)); }
void RecordWriter::writeInt32(qint32 value) { line(QString::number(value)); }
void RecordWriter::writeFlag(qint16 value) {
  line(value != 0 ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#"));
}
void RecordWriter::writeText(const QString& value) { line(u'"' + StorableText(value) + u'"'); }
void RecordWriter::writeSingle(float value) { line(FormatSingle(value)); }
void RecordWriter::writeTime(const QTime& value) {
  const QTime t = value.isValid() ? value : QTime(0, 0, 0);
  line(u'#' + t.toString(QStringLiteral("HH:mm:ss")) + u'#');
}

QByteArray RecordWriter::bytes() const { return EncodeCp932(text_); }
