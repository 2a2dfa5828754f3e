// Hand-made files in which every line holds a value that tells its own line
// number, read and checked field by field against the line each field is
// stored on. The reader and the writer share one field list, so a round trip
// cannot see two fields of the same type in swapped places; this can.
#include "engine/data_files.h"
#include "engine/record_file.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

namespace {

// Notes the type of each value in file order, to write a value of that type.
struct TypeList {
  // One letter per value, appended in the order the visit functions call these methods. The
  // field's own value is never read: only the call order matters. Each letter picks one case in
  // NumberedFile's switch.
  QList<char> types;
  void int16(qint16&) { types << 's'; }
  void int32(qint32&) { types << 'l'; }
  void flag(qint16&) { types << 'f'; }
  void text(QString&) { types << 't'; }
  void single(float&) { types << 'r'; }
  void time(QTime&) { types << 'h'; }
};

// What line n holds, by type.
qint16 I16(int n) { return static_cast<qint16>(n); }
qint32 I32(int n) { return 100000 + n; }
qint16 Flag(int n) { return n % 2 == 0 ? -1 : 0; }
// The number follows a non-ASCII character, so each text also passes through EncodeCp932 and back
// through the reader.
QString Text(int n) { return QStringLiteral("行%1").arg(n); }
float Single(int n) { return static_cast<float>(n) / 1000.0f; }
QTime Time(int n) { return QTime(1, 0, 0).addSecs(n); }

// Line n (1-based) is built from types[n - 1]. Every line, the last included, ends in CRLF, and
// the whole text is encoded at once.
QByteArray NumberedFile(const QList<char>& types) {
  QString text;
  for (int n = 1; n <= types.size(); ++n) {
    switch (types[n - 1]) {
      case 's': text += QString::number(I16(n)); break;
      case 'l': text += QString::number(I32(n)); break;
      // Flag returns -1 for even lines, which writes #TRUE#.
      case 'f': text += Flag(n) ? QStringLiteral("#TRUE#") : QStringLiteral("#FALSE#"); break;
      case 't': text += u'"' + Text(n) + u'"'; break;
      case 'r': text += FormatSingle(Single(n)); break;
      case 'h': text += u'#' + Time(n).toString(QStringLiteral("HH:mm:ss")) + u'#'; break;
    }
    text += QStringLiteral("\r\n");
  }
  return EncodeCp932(text);
}

// A default record is visited only to learn the field order. EnvironmentData selects the
// environment visitor, and any other type selects the probability one.
template <class Record>
QByteArray NumberedFileFor() {
  Record record;
  TypeList list;
  if constexpr (std::is_same_v<Record, EnvironmentData>)
    VisitEnvironmentFields(record, list);
  else
    VisitProbabilityFields(record, list);
  return NumberedFile(list.types);
}

QString WriteTemp(QTemporaryDir& dir, const QByteArray& bytes) {
  const QString path = dir.filePath("record");
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

// Expects field r.field to equal what line `line` holds for that type, and names the field and
// line on failure. It needs a local named r.
#define AT(field, type, line) EXPECT_EQ(r.field, type(line)) << #field " on line " << (line)

TEST(RecordLayout, SettingsFieldsSitOnTheirLines) {
  QTemporaryDir dir;
  EnvironmentData r;
  ASSERT_TRUE(ReadEnvironmentFile(WriteTemp(dir, NumberedFileFor<EnvironmentData>()), r));
  AT(Screen1BackColor, I32, 1);
  AT(Screen1ForeColor, I32, 2);
  AT(Screen1FontName, Text, 3);
  AT(Screen1FontBold, Flag, 4);
  AT(Screen1FontItalic, Flag, 5);
  AT(Screen1KeyHint, Flag, 6);
  for (int i = 0; i < 6; ++i) AT(SoundFiles[i], Text, 7 + i);
  AT(SpinTime1, I16, 13);
  AT(SpinTime2, I16, 14);
  AT(WinFlashSeconds, I16, 15);
  AT(Screen1SpinInterval, I16, 16);
  AT(Screen1ReachInterval, I16, 17);
  AT(SoundEnabled, Flag, 18);
  AT(RightClickShowsTable, Flag, 19);
  AT(KindCount, I16, 20);
  for (int i = 0; i < 12; ++i) {
    AT(KindName[i], Text, 21 + 4 * i);
    AT(KindClass[i], I16, 22 + 4 * i);
    AT(KindFlash[i], I16, 23 + 4 * i);
    AT(KindReach[i], I16, 24 + 4 * i);
  }
  for (int i = 0; i < 9; ++i) {
    AT(Screen1FlashBack[i], I32, 69 + 2 * i);
    AT(Screen1FlashFore[i], I32, 70 + 2 * i);
  }
  AT(Screen1SpinFlashInterval, I16, 87);
  AT(Screen1ReachFlashInterval, I16, 88);
  AT(Screen1WinFlashInterval, I16, 89);
  AT(ReachPercent, I16, 90);
  AT(ReachTwoChoicePercent, I16, 91);
  AT(StopByClick, Flag, 92);
  AT(HoldSeconds, I16, 93);
  AT(CursorVisible, Flag, 94);
  AT(StartStopIcons, Flag, 95);
  AT(SetupPending, Flag, 96);
  AT(Screen23SpinInterval, I16, 97);
  AT(Screen23ReachInterval, I16, 98);
  for (int i = 0; i < 3; ++i) {
    AT(Screen2BackColor[i], I32, 99 + 5 * i);
    AT(Screen2ForeColor[i], I32, 100 + 5 * i);
    AT(Screen2FontName[i], Text, 101 + 5 * i);
    AT(Screen2FontBold[i], Flag, 102 + 5 * i);
    AT(Screen2FontItalic[i], Flag, 103 + 5 * i);
    AT(Screen23FlashBack[i], I32, 114 + 2 * i);
    AT(Screen23FlashFore[i], I32, 115 + 2 * i);
  }
  AT(Screen23FlashInterval, I16, 120);
  AT(BoxCount, I16, 121);
  for (int i = 0; i < 12; ++i) {
    AT(Screen3Picture[i], Text, 122 + 5 * i);
    AT(Screen3PicHeightPx[i], I16, 123 + 5 * i);
    AT(Screen3PicWidthPx[i], I16, 124 + 5 * i);
    AT(Screen3PicHeight[i], I16, 125 + 5 * i);
    AT(Screen3PicWidth[i], I16, 126 + 5 * i);
  }
  AT(Screen37BackColor, I32, 182);
  AT(Screen37ForeColor, I32, 183);
  AT(Screen37FontName, Text, 184);
  AT(Screen37FontBold, Flag, 185);
  AT(Screen37FontItalic, Flag, 186);
  AT(Screen47FlashInterval, I16, 187);
  AT(Screen4SpinInterval, I16, 188);
  AT(Screen4ReachInterval, I16, 189);
  AT(Screen4ShowText, Flag, 190);
  AT(Screen5Speed, I16, 191);
  AT(Screen5ReachSpeed1, I16, 192);
  AT(Screen5ReachSpeed2, I16, 193);
  AT(Screen5ShowText, Flag, 194);
  for (int i = 0; i < 5; ++i) {
    AT(Screen5ReachShare[i], I16, 195 + 2 * i);
    AT(Screen5ReachSlider[i], I16, 196 + 2 * i);
    AT(Screen6ReachShare[i], I16, 210 + 2 * i);
    AT(Screen6ReachSlider[i], I16, 211 + 2 * i);
  }
  AT(Screen5Direction, I16, 205);
  AT(Screen6Speed, I16, 206);
  AT(Screen6ReachSpeed1, I16, 207);
  AT(Screen6ReachSpeed2, I16, 208);
  AT(Screen6ShowText, Flag, 209);
  AT(Screen6Direction, I16, 220);
  for (int i = 0; i < 12; ++i) {
    AT(DrumPicture[i], Text, 221 + 5 * i);
    AT(DrumPicHeightPx[i], I16, 222 + 5 * i);
    AT(DrumPicWidthPx[i], I16, 223 + 5 * i);
    AT(DrumPicHeight[i], I16, 224 + 5 * i);
    AT(DrumPicWidth[i], I16, 225 + 5 * i);
  }
  AT(SavedScreenSize[0], I16, 281);
  AT(SavedScreenSize[1], I16, 282);
  AT(PictureRebuild, Flag, 283);
  AT(DisplayMode, Flag, 284);
  AT(DisplayDemoOnly, Flag, 285);
  AT(LogOn, Flag, 286);
  AT(LogKindFilter, I16, 287);
  AT(CursorClip, Flag, 288);
  AT(CustomiseOn, Flag, 289);
  for (int i = 0; i < 26; ++i) AT(MenuHidden[i], I16, 290 + i);
  AT(CustomTitle, Text, 316);
  AT(CustomisePassword, Text, 317);
  AT(StartScreenOn, Flag, 318);
  AT(StartScreenPicture, Text, 319);
  AT(Screen5Manual, I16, 320);
  AT(Screen6Manual, I16, 321);
  AT(Screen7Direction, I16, 322);
}

TEST(RecordLayout, DrawingDataFieldsSitOnTheirLines) {
  QTemporaryDir dir;
  ProbabilityData r;
  ASSERT_TRUE(ReadProbabilityFile(WriteTemp(dir, NumberedFileFor<ProbabilityData>()), r));
  for (int i = 0; i < 12; ++i) {
    AT(SetCount[i], I32, 1 + 4 * i);
    AT(DrawnCount[i], I32, 2 + 4 * i);
    AT(NaturalProb[i], Single, 3 + 4 * i);
    AT(DrawProb[i], Single, 4 + 4 * i);
    AT(TimeBand1Prob[i], Single, 54 + 8 * i);
    AT(TimeBand2Prob[i], Single, 55 + 8 * i);
    AT(CountBand1Prob[i], Single, 56 + 8 * i);
    AT(CountBand2Prob[i], Single, 57 + 8 * i);
    AT(TimeBand1Cap[i], I32, 58 + 8 * i);
    AT(TimeBand2Cap[i], I32, 59 + 8 * i);
    AT(CountBand1Cap[i], I32, 60 + 8 * i);
    AT(CountBand2Cap[i], I32, 61 + 8 * i);
  }
  AT(TotalCount, I32, 49);
  AT(RemainingCount, I32, 50);
  AT(ManualProbOn, I16, 51);
  AT(DrawnEditOn, I16, 52);
  AT(BandMode, I16, 53);
  AT(TimeBand1On, I16, 150);
  AT(TimeBand2On, I16, 151);
  AT(CountBand1On, I16, 152);
  AT(CountBand2On, I16, 153);
  AT(TimeBand1Start, Time, 154);
  AT(TimeBand1End, Time, 155);
  AT(TimeBand2Start, Time, 156);
  AT(TimeBand2End, Time, 157);
  AT(CountBand1Start, I32, 158);
  AT(CountBand1End, I32, 159);
  AT(CountBand2Start, I32, 160);
  AT(CountBand2End, I32, 161);
  // No line holds CurrentDrawNo; the reader derives it from TotalCount and RemainingCount. Here
  // that is 100049 - 100050 + 1 = 0.
  EXPECT_EQ(r.CurrentDrawNo, I32(49) - I32(50) + 1);
}

}  // namespace
