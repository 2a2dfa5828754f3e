#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// Every appearance and behaviour setting of the program, stored in
// "KANKYOU.REC" (322 values in a fixed order). Flags hold -1 for yes and 0 for
// no; colours are 0x00BBGGRR with red in the low byte; durations are whole
// seconds and timer intervals 1/100 s.
struct EnvironmentData {
  qint32 Screen1BackColor = 0;
  qint32 Screen1ForeColor = 0;
  QString Screen1FontName;
  qint16 Screen1FontBold = 0;
  qint16 Screen1FontItalic = 0;
  qint16 Screen1KeyHint = 0;
  // 0 running, 1 grand hit, 2 small hit, 3 miss, 4 reach; 5 is kept but unused.
  std::array<QString, 6> SoundFiles;
  qint16 SpinTime1 = 0;
  qint16 SpinTime2 = 0;
  qint16 WinFlashSeconds = 0;
  qint16 Screen1SpinInterval = 0;
  qint16 Screen1ReachInterval = 0;
  qint16 SoundEnabled = 0;
  qint16 RightClickShowsTable = 0;
  qint16 KindCount = 0;
  std::array<QString, 12> KindName;
  std::array<qint16, 12> KindClass{};  // 0 grand hit, 1 small hit, 2 miss, 99 none
  std::array<qint16, 12> KindFlash{};  // 1 = flash when drawn
  std::array<qint16, 12> KindReach{};  // 1 = may be drawn with a reach
  std::array<qint32, 9> Screen1FlashBack{};
  std::array<qint32, 9> Screen1FlashFore{};
  qint16 Screen1SpinFlashInterval = 0;
  qint16 Screen1ReachFlashInterval = 0;
  qint16 Screen1WinFlashInterval = 0;
  qint16 ReachPercent = 0;
  qint16 ReachTwoChoicePercent = 0;
  qint16 StopByClick = 0;
  qint16 HoldSeconds = 0;
  qint16 CursorVisible = 0;
  qint16 StartStopIcons = 0;
  qint16 SetupPending = 0;
  qint16 Screen23SpinInterval = 0;
  qint16 Screen23ReachInterval = 0;
  std::array<qint32, 3> Screen2BackColor{};  // shown, selected, stopped
  std::array<qint32, 3> Screen2ForeColor{};
  std::array<QString, 3> Screen2FontName;
  std::array<qint16, 3> Screen2FontBold{};
  std::array<qint16, 3> Screen2FontItalic{};
  std::array<qint32, 3> Screen23FlashBack{};
  std::array<qint32, 3> Screen23FlashFore{};
  qint16 Screen23FlashInterval = 0;
  qint16 BoxCount = 0;
  std::array<QString, 12> Screen3Picture;
  std::array<qint16, 12> Screen3PicHeightPx{};
  std::array<qint16, 12> Screen3PicWidthPx{};
  std::array<qint16, 12> Screen3PicHeight{};  // layout units, 15 per pixel
  std::array<qint16, 12> Screen3PicWidth{};
  qint32 Screen37BackColor = 0;
  qint32 Screen37ForeColor = 0;
  QString Screen37FontName;
  qint16 Screen37FontBold = 0;
  qint16 Screen37FontItalic = 0;
  qint16 Screen47FlashInterval = 0;
  qint16 Screen4SpinInterval = 0;
  qint16 Screen4ReachInterval = 0;
  qint16 Screen4ShowText = 0;
  qint16 Screen5Speed = 0;
  qint16 Screen5ReachSpeed1 = 0;
  qint16 Screen5ReachSpeed2 = 0;
  qint16 Screen5ShowText = 0;
  std::array<qint16, 5> Screen5ReachShare{};
  std::array<qint16, 5> Screen5ReachSlider{};
  qint16 Screen5Direction = 0;
  qint16 Screen6Speed = 0;
  qint16 Screen6ReachSpeed1 = 0;
  qint16 Screen6ReachSpeed2 = 0;
  qint16 Screen6ShowText = 0;
  std::array<qint16, 5> Screen6ReachShare{};
  std::array<qint16, 5> Screen6ReachSlider{};
  qint16 Screen6Direction = 0;
  std::array<QString, 12> DrumPicture;
  std::array<qint16, 12> DrumPicHeightPx{};
  std::array<qint16, 12> DrumPicWidthPx{};
  std::array<qint16, 12> DrumPicHeight{};
  std::array<qint16, 12> DrumPicWidth{};
  std::array<qint16, 2> SavedScreenSize{};  // width, height at the last save
  qint16 PictureRebuild = 0;
  qint16 DisplayMode = 0;
  qint16 DisplayDemoOnly = 0;
  qint16 LogOn = 0;
  qint16 LogKindFilter = 0;
  qint16 CursorClip = 0;
  qint16 CustomiseOn = 0;
  std::array<qint16, 26> MenuHidden{};
  QString CustomTitle;
  QString CustomisePassword;
  qint16 StartScreenOn = 0;
  QString StartScreenPicture;
  qint16 Screen5Manual = 0;
  qint16 Screen6Manual = 0;
  qint16 Screen7Direction = 0;

  // Run-time values, never written.
  qint32 ScreenWidth = 0;
  qint32 ScreenHeight = 0;
  qint32 StartScreenWidth = 0;
  qint32 StartScreenHeight = 0;

  bool operator==(const EnvironmentData&) const = default;
};

inline constexpr int kEnvironmentValueCount = 322;
inline constexpr int kMaxKinds = 12;

// Visits the stored fields in file order. The visitor has int16, int32, flag and
// text members; the same list serves the reader and the writer, so the two can
// never disagree on the layout.
template <class Record, class Visitor>
void VisitEnvironmentFields(Record& e, Visitor& v) {
  v.int32(e.Screen1BackColor);
  v.int32(e.Screen1ForeColor);
  v.text(e.Screen1FontName);
  v.flag(e.Screen1FontBold);
  v.flag(e.Screen1FontItalic);
  v.flag(e.Screen1KeyHint);
  for (auto& file : e.SoundFiles) v.text(file);
  v.int16(e.SpinTime1);
  v.int16(e.SpinTime2);
  v.int16(e.WinFlashSeconds);
  v.int16(e.Screen1SpinInterval);
  v.int16(e.Screen1ReachInterval);
  v.flag(e.SoundEnabled);
  v.flag(e.RightClickShowsTable);
  v.int16(e.KindCount);
  for (int i = 0; i < 12; ++i) {
    v.text(e.KindName[i]);
    v.int16(e.KindClass[i]);
    v.int16(e.KindFlash[i]);
    v.int16(e.KindReach[i]);
  }
  for (int i = 0; i < 9; ++i) {
    v.int32(e.Screen1FlashBack[i]);
    v.int32(e.Screen1FlashFore[i]);
  }
  v.int16(e.Screen1SpinFlashInterval);
  v.int16(e.Screen1ReachFlashInterval);
  v.int16(e.Screen1WinFlashInterval);
  v.int16(e.ReachPercent);
  v.int16(e.ReachTwoChoicePercent);
  v.flag(e.StopByClick);
  v.int16(e.HoldSeconds);
  v.flag(e.CursorVisible);
  v.flag(e.StartStopIcons);
  v.flag(e.SetupPending);
  v.int16(e.Screen23SpinInterval);
  v.int16(e.Screen23ReachInterval);
  for (int i = 0; i < 3; ++i) {
    v.int32(e.Screen2BackColor[i]);
    v.int32(e.Screen2ForeColor[i]);
    v.text(e.Screen2FontName[i]);
    v.flag(e.Screen2FontBold[i]);
    v.flag(e.Screen2FontItalic[i]);
  }
  for (int i = 0; i < 3; ++i) {
    v.int32(e.Screen23FlashBack[i]);
    v.int32(e.Screen23FlashFore[i]);
  }
  v.int16(e.Screen23FlashInterval);
  v.int16(e.BoxCount);
  for (int i = 0; i < 12; ++i) {
    v.text(e.Screen3Picture[i]);
    v.int16(e.Screen3PicHeightPx[i]);
    v.int16(e.Screen3PicWidthPx[i]);
    v.int16(e.Screen3PicHeight[i]);
    v.int16(e.Screen3PicWidth[i]);
  }
  v.int32(e.Screen37BackColor);
  v.int32(e.Screen37ForeColor);
  v.text(e.Screen37FontName);
  v.flag(e.Screen37FontBold);
  v.flag(e.Screen37FontItalic);
  v.int16(e.Screen47FlashInterval);
  v.int16(e.Screen4SpinInterval);
  v.int16(e.Screen4ReachInterval);
  v.flag(e.Screen4ShowText);
  v.int16(e.Screen5Speed);
  v.int16(e.Screen5ReachSpeed1);
  v.int16(e.Screen5ReachSpeed2);
  v.flag(e.Screen5ShowText);
  for (int i = 0; i < 5; ++i) {
    v.int16(e.Screen5ReachShare[i]);
    v.int16(e.Screen5ReachSlider[i]);
  }
  v.int16(e.Screen5Direction);
  v.int16(e.Screen6Speed);
  v.int16(e.Screen6ReachSpeed1);
  v.int16(e.Screen6ReachSpeed2);
  v.flag(e.Screen6ShowText);
  for (int i = 0; i < 5; ++i) {
    v.int16(e.Screen6ReachShare[i]);
    v.int16(e.Screen6ReachSlider[i]);
  }
  v.int16(e.Screen6Direction);
  for (int i = 0; i < 12; ++i) {
    v.text(e.DrumPicture[i]);
    v.int16(e.DrumPicHeightPx[i]);
    v.int16(e.DrumPicWidthPx[i]);
    v.int16(e.DrumPicHeight[i]);
    v.int16(e.DrumPicWidth[i]);
  }
  v.int16(e.SavedScreenSize[0]);
  v.int16(e.SavedScreenSize[1]);
  v.flag(e.PictureRebuild);
  v.flag(e.DisplayMode);
  v.flag(e.DisplayDemoOnly);
  v.flag(e.LogOn);
  v.int16(e.LogKindFilter);
  v.flag(e.CursorClip);
  v.flag(e.CustomiseOn);
  for (auto& hidden : e.MenuHidden) v.int16(hidden);
  v.text(e.CustomTitle);
  v.text(e.CustomisePassword);
  v.flag(e.StartScreenOn);
  v.text(e.StartScreenPicture);
  v.int16(e.Screen5Manual);
  v.int16(e.Screen6Manual);
  v.int16(e.Screen7Direction);
}

// Sets the fields of file lines 1-282 to their factory values; pictures and
// sounds are named inside programFolder. Entries 7-11 of the picture size
// arrays have no factory value and keep what they hold.
void ApplyEnvironmentFactoryValues(EnvironmentData& e, const QString& programFolder);
// Sets the fields of lines 283-322 to their factory values.
void ApplyEnvironmentFactoryTail(EnvironmentData& e);

class RecordReader;
class RecordWriter;
// Reads the 322 values in file order; false on the first failure, with the
// fields read so far kept.
bool ReadEnvironmentRecord(RecordReader& reader, EnvironmentData& e);
void WriteEnvironmentRecord(RecordWriter& writer, const EnvironmentData& e);

// The first value of e outside the range every part of the program relies
// on, in a few words for the log; empty when all are within: 1 to 12 kinds in
// use, 4, 6, 9 or 12 boxes, a log filter of 0 to 12. A file holding such a
// value was edited by hand or damaged, and counts as damaged.
QString EnvironmentRuleBroken(const EnvironmentData& e);

// The largest "KANKYOU.REC" the record can be written as (RecordSizeBoundVisitor).
qint64 EnvironmentFileMaxBytes();
