/*
 * Tests the text record format shared by the program's data files. FormatSingle and ParseSingle
 * must turn floats into text and back bit for bit. RecordReader reads fields one at a time, with
 * commas and line ends both acting as separators, and RecordWriter must produce only what the
 * reader accepts. Texts are stored as CP932: look-alike characters are mapped to their Windows
 * forms, the first character that has no form is reported through unstorable(), and a save that
 * meets one leaves the file on disk unchanged.
 */
#include "engine/record_file.h"

#include "engine/data_files.h"
#include "support/scripted_prompter.h"
#include "support/test_program.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>

namespace {

struct SingleText {
  float value;
  const char* text;
};

// gtest calls this overload to print a parameter, so a failing case is named by its expected text
// instead of raw bytes.
void PrintTo(const SingleText& c, std::ostream* os) { *os << c.text; }

class FormatSingleTest : public ::testing::TestWithParam<SingleText> {};

TEST_P(FormatSingleTest, WritesTheStoredForm) {
  EXPECT_EQ(FormatSingle(GetParam().value).toStdString(), GetParam().text);
}

// A leading zero is dropped, negative zero is written as "0", and very small or large values
// switch to an exponent with an upper-case E and a sign.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatSingleTest,
    ::testing::Values(SingleText{.01266f, ".01266"}, SingleText{.63291f, ".63291"},
                      SingleText{0.0f, "0"}, SingleText{-0.0f, "0"}, SingleText{1.0f, "1"},
                      SingleText{0.5f, ".5"}, SingleText{-0.25f, "-.25"},
                      SingleText{123.5f, "123.5"}, SingleText{2500000.0f, "2500000"},
                      SingleText{0.000001f, ".000001"}, SingleText{1e-12f, "1E-12"},
                      SingleText{-3.5e20f, "-3.5E+20"}));

TEST(ParseSingle, AcceptsAnyDecimalOrExponentForm) {
  struct Case {
    const char* text;
    float expected;
  } cases[] = {{".01266", .01266f},
               {"0.01266", .01266f},
               {"1.266E-02", .01266f},
               {"1.266e-2", .01266f},
               {"+.5", 0.5f},
               {"-.5", -0.5f},
               {"  7", 7.0f},
               {"1E+03", 1000.0f},
               {"1e-50", 0.0f},
               {"-1E-50", 0.0f},
               {"0.001e-99999999999999999999", 0.0f}};
  for (const Case& c : cases) {
    float v = -99;
    EXPECT_TRUE(ParseSingle(QString::fromLatin1(c.text), v)) << c.text;
    EXPECT_EQ(v, c.expected) << c.text;
  }
  // A value beyond the float range is refused, as are nan, inf, hexadecimal, a decimal comma,
  // doubled signs and trailing characters.
  const char* bad[] = {"",
                       "abc",
                       "nan",
                       "inf",
                       "1e99",
                       "1e+50",
                       "-1e+50",
                       "1.2.3",
                       "0x10",
                       "--1",
                       "1,5",
                       "1e-50x",
                       "1e99999999999999999999"};
  for (const char* text : bad) {
    float v = 0;
    EXPECT_FALSE(ParseSingle(QString::fromLatin1(text), v)) << text;
  }
}

// Random bit patterns cover every exponent; non-finite ones are skipped without counting toward
// the 200000.
TEST(FormatSingle, EveryFiniteFloatReadsBackExactly) {
  std::mt19937 bits(7);
  int checked = 0;
  while (checked < 200000) {
    const float value = std::bit_cast<float>(static_cast<quint32>(bits()));
    if (!std::isfinite(value)) continue;
    ++checked;
    float back = 0;
    const QString text = FormatSingle(value);
    ASSERT_TRUE(ParseSingle(text, back)) << text.toStdString();
    // Negative zero is written as "0" and so reads back as positive zero, which is the one bit
    // pattern allowed to differ.
    ASSERT_EQ(std::bit_cast<quint32>(back), std::bit_cast<quint32>(value == 0 ? 0.0f : value))
        << text.toStdString();
  }
}

TEST(RecordReader, SeparatorsSpacesAndForms) {
  // Commas and line ends alike, spaces skipped, a bare LF, quoted text with a comma.
  const QByteArray bytes =
      "  12,-3\r\n#TRUE#, #FALSE#\n5\r\n\"a, b\"\r\nplain text \r\n.5,#13:30:00#\r\n";
  // Nine values are read successfully. The bare text loses its trailing space and keeps its inner
  // one, and the quoted text keeps its comma.
  RecordReader reader(bytes);
  qint16 a = 0, b = 0, t = 0, f = 1, n = 0;
  QString quoted, bare;
  float s = 0;
  QTime time;
  EXPECT_TRUE(reader.readInt16(a));
  EXPECT_TRUE(reader.readInt16(b));
  EXPECT_TRUE(reader.readFlag(t));
  EXPECT_TRUE(reader.readFlag(f));
  EXPECT_TRUE(reader.readFlag(n));
  EXPECT_TRUE(reader.readText(quoted));
  EXPECT_TRUE(reader.readText(bare));
  EXPECT_TRUE(reader.readSingle(s));
  EXPECT_TRUE(reader.readTime(time));
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, -3);
  EXPECT_EQ(t, -1);
  EXPECT_EQ(f, 0);
  EXPECT_EQ(n, -1);  // a number in a flag field: non-zero is true
  EXPECT_EQ(quoted, QStringLiteral("a, b"));
  EXPECT_EQ(bare, QStringLiteral("plain text"));
  EXPECT_EQ(s, 0.5f);
  EXPECT_EQ(time, QTime(13, 30, 0));
  EXPECT_FALSE(reader.readInt16(a)) << "the file has ended";
  // The read past the end is the tenth value, and the error carries its 1-based position: 10.
  EXPECT_EQ(reader.error().valueNumber, 10);
}

TEST(RecordReader, IntegerRangesAndForms) {
  struct Case {
    const char* text;
    bool asInt32;
    bool ok;
    qint32 expected;
  } cases[] = {
      {"32767", false, true, 32767},
      {"-32768", false, true, -32768},
      {"32768", false, false, 0},
      {"-32769", false, false, 0},
      {"2147483647", true, true, 2147483647},
      {"2147483648", true, false, 0},
      {"2.5", false, true, 2},
      {"3.5", false, true, 4},  // halves to even
      {"1E+2", true, true, 100},
      {"+7", false, true, 7},
      {"#TRUE#", false, true, -1},
      {"abc", false, false, 0},
      {"", false, false, 0},
      {"\"5\"", false, false, 0},
      {"#12:00:00#", false, false, 0},
      {"nan", true, false, 0},
      // Too small to be anything but 0; too large stays an error.
      {"1e-50", false, true, 0},
      {"-1E-400", true, true, 0},
      {"1e+50", true, false, 0},
      {"1e+400", false, false, 0},
  };
  for (const Case& c : cases) {
    // Each case is given a CRLF line end, as a stored line would have.
    RecordReader reader(QByteArray(c.text) + "\r\n");
    qint32 value = -77;
    bool ok = false;
    if (c.asInt32) {
      ok = reader.readInt32(value);
    } else {
      qint16 v16 = -77;
      ok = reader.readInt16(v16);
      value = v16;
    }
    EXPECT_EQ(ok, c.ok) << c.text;
    const qint32 expected = c.ok ? c.expected : -77;  // a failed read leaves the value
    EXPECT_EQ(value, expected) << c.text;
  }
}

TEST(RecordReader, TimesAndTexts) {
  // A time needs both # marks and three fields, with hours below 24 and minutes below 60; a
  // single-digit hour is accepted.
  const char* goodTimes[] = {"#00:00:00#", "#23:59:59#", "#9:05:07#"};
  for (const char* text : goodTimes) {
    QTime t;
    RecordReader reader{QByteArray(text)};
    EXPECT_TRUE(reader.readTime(t)) << text;
  }
  const char* badTimes[] = {"#24:00:00#", "#12:60:00#", "#12:00#",
                            "12:00:00",   "#ab:00:00#", "#12:00:00"};
  for (const char* text : badTimes) {
    QTime t;
    RecordReader reader{QByteArray(text)};
    EXPECT_FALSE(reader.readTime(t)) << text;
  }
  QString s;
  // A quote that never closes fails, and so does anything between the closing quote and the
  // separator.
  RecordReader unterminated(QByteArray("\"no end\r\n"));
  EXPECT_FALSE(unterminated.readText(s));
  RecordReader trailing(QByteArray("\"a\"b\r\n"));
  EXPECT_FALSE(trailing.readText(s));
}

TEST(RecordWriter, NeverWritesAFileItCannotReadBack) {
  RecordWriter writer;
  // The writer replaces double quotes with single ones and turns the CRLF into one space.
  // Otherwise the text could end its own field: it comes back as "say 'hi' next", and the next
  // value still reads as 5.
  writer.writeText(QStringLiteral("say \"hi\"\r\nnext"));
  writer.writeInt16(5);
  RecordReader reader(writer.bytes());
  QString text;
  qint16 after = 0;
  EXPECT_TRUE(reader.readText(text));
  EXPECT_TRUE(reader.readInt16(after));
  EXPECT_EQ(text, QStringLiteral("say 'hi' next"));
  EXPECT_EQ(after, 5);
}

TEST(RecordWriter, JapaneseTextIsCp932) {
  RecordWriter writer;
  writer.writeText(QStringLiteral("ＭＳ ゴシック"));
  // The expected bytes include the quotes and the CRLF line end. Reading them back must give the
  // same string.
  EXPECT_EQ(writer.bytes(), QByteArray::fromHex("22826c827220835383568362834e220d0a"));
  RecordReader reader(writer.bytes());
  QString back;
  EXPECT_TRUE(reader.readText(back));
  EXPECT_EQ(back, QStringLiteral("ＭＳ ゴシック"));
  // The wave dash as Windows maps it, both ways: "１０：００～１１：００" in a name.
  EXPECT_EQ(DecodeCp932(QByteArray::fromHex("8160")), QString(QChar(0xFF5E)));
  EXPECT_EQ(EncodeCp932(QString(QChar(0xFF5E))), QByteArray::fromHex("8160"));
}

TEST(RecordWriter, LookAlikesAreStoredAndUnstorableTextsReported) {
  struct Case {
    const char16_t* text;
    const char* cp932Hex;        // what the line holds between the quotes
    const char16_t* unstorable;  // the character reported; empty: none
  } cases[] = {
      {u"10時\u301C11時", "31308e9e816031318e9e", u""},
      {u"\u2212500円", "817c353030897e", u""},
      {u"\u2016\u2014\u00A2\u00A3\u00AC", "8161815c8191819281ca", u""},
      {u"景品\u2661", nullptr, u"\u2661"},
      {u"C:/caf\u00E9/a.wav", nullptr, u"\u00E9"},
      {u"顔\U0001F600", nullptr, u"\U0001F600"},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    SCOPED_TRACE(text.toStdString());
    RecordWriter writer;
    // The int is value 1 and the text is value 2, which is why an unstorable character is reported
    // with valueNumber 2.
    writer.writeInt16(1);
    writer.writeText(text);
    if (c.cp932Hex) {
      EXPECT_FALSE(writer.unstorable());
      // The second line of the output is the text's record; it keeps its CR because the split is
      // on LF only.
      EXPECT_EQ(writer.bytes().split('\n')[1], "\"" + QByteArray::fromHex(c.cp932Hex) + "\"\r");
      continue;
    }
    // A second unstorable text does not replace the first report.
    writer.writeText(QStringLiteral("後の\u00E9"));  // only the first one is reported
    ASSERT_TRUE(writer.unstorable());
    EXPECT_EQ(writer.unstorable()->valueNumber, 2);
    EXPECT_EQ(writer.unstorable()->text, text);
    EXPECT_EQ(writer.unstorable()->character, QString::fromUtf16(c.unstorable));
    EXPECT_TRUE(UnstorableTextMessage(*writer.unstorable()).contains(text));
  }
}

TEST(RecordWriter, ASaveWithAnUnstorableTextLeavesTheFile) {
  TestProgram program;
  ApplyEnvironmentFactoryValues(program.ctx.env, program.ctx.programFolder);
  ASSERT_TRUE(SaveEnvironment(program.ctx));
  const QByteArray before = program.readFile(kEnvironmentFileName);
  program.prompter.clear();

  program.ctx.env.KindName[1] = QStringLiteral("景品\u2661");
  // The warning names both the whole text and the character, and the file keeps the bytes of the
  // earlier save.
  EXPECT_FALSE(SaveEnvironment(program.ctx));
  ASSERT_EQ(program.prompter.calls.size(), 1);
  EXPECT_EQ(program.prompter.calls[0].icon, MessageIcon::Warning);
  EXPECT_TRUE(program.prompter.calls[0].text.startsWith(QStringLiteral("「景品♡」の「♡」は")));
  EXPECT_EQ(program.readFile(kEnvironmentFileName), before);
}

TEST(TextCodec, AMissingCodecStopsWithAMessage) {
  ScriptedPrompter prompter;
  // With no codec named, the check passes without a message. A codec that cannot be found gives
  // one error prompt that names it.
  EXPECT_TRUE(RequireTextCodec(prompter));
  EXPECT_TRUE(prompter.calls.isEmpty());
  EXPECT_FALSE(RequireTextCodec(prompter, "No-Such-Codec"));
  ASSERT_EQ(prompter.calls.size(), 1);
  EXPECT_EQ(prompter.calls[0].icon, MessageIcon::Error);
  EXPECT_TRUE(prompter.calls[0].text.contains(QStringLiteral("No-Such-Codec")));
}

}  // namespace

TEST(StorableText, LookAlikesMapAndTheRestIsFoundByCharacter) {
  struct Case {
    const char16_t* text;
    const char16_t* unstorable;  // empty: storable
    const char16_t* mapped;
  };
  // Look-alikes are mapped to the characters the Windows CP932 table uses, and every other
  // character is left as it is. A literal question mark counts as storable.
  const Case cases[] = {
      {u"景品１等", u"", u"景品１等"},
      {u"10時\u301C11時", u"", u"10時\uFF5E11時"},
      {u"\u2212500円", u"", u"\uFF0D500円"},
      {u"A\u2016B\u2014C\u00A2\u00A3\u00AC", u"", u"A\u2225B\u2015C\uFFE0\uFFE1\uFFE2"},
      {u"景品\u2661", u"\u2661", u"景品\u2661"},
      {u"caf\u00E9", u"\u00E9", u"caf\u00E9"},
      {u"顔\U0001F600", u"\U0001F600", u"顔\U0001F600"},
      {u"?", u"", u"?"},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf16(c.text);
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(FirstUnstorableCharacter(text), QString::fromUtf16(c.unstorable));
    EXPECT_EQ(MapToWindowsCharacters(text), QString::fromUtf16(c.mapped));
  }
}
