/*
 * Fills an EnvironmentData with factory values, in two parts, and moves it to and from a record.
 * Reading, writing and the size bound all pass their own visitor through the same
 * VisitEnvironmentFields, so the field order is defined once for every direction.
 * EnvironmentRuleBroken checks the counts a record must keep.
 */
#include "engine/environment_data.h"

#include "engine/record_file.h"

#include <QDir>

namespace {

const QString kGothic = QStringLiteral("ＭＳ ゴシック");

}  // namespace

// Every sound and picture path is joined onto programFolder, so an absolute programFolder gives
// absolute paths.
void ApplyEnvironmentFactoryValues(EnvironmentData& e, const QString& programFolder) {
  const QDir folder(programFolder);
  e.Screen1BackColor = 0;
  e.Screen1ForeColor = 16777215;
  e.Screen1FontName = kGothic;
  e.Screen1FontBold = -1;
  e.Screen1FontItalic = 0;
  e.Screen1KeyHint = -1;
  // The sixth sound entry is left as an empty string.
  e.SoundFiles = {
      folder.filePath(QStringLiteral("start.wav")), folder.filePath(QStringLiteral("bighit1.wav")),
      folder.filePath(QStringLiteral("hit1.wav")),  folder.filePath(QStringLiteral("fail.wav")),
      folder.filePath(QStringLiteral("reach.wav")), QString()};
  e.SpinTime1 = 5;
  e.SpinTime2 = 4;
  e.WinFlashSeconds = 3;
  e.Screen1SpinInterval = 10;
  e.Screen1ReachInterval = 20;
  e.SoundEnabled = -1;
  e.RightClickShowsTable = 0;
  e.KindCount = 6;
  const QString names[6] = {QStringLiteral("１等"), QStringLiteral("２等"),
                            QStringLiteral("３等"), QStringLiteral("４等"),
                            QStringLiteral("５等"), QStringLiteral("はずれ")};
  const qint16 classes[6] = {0, 1, 1, 1, 1, 2};
  // Kinds past the sixth get an empty name and class 2, the same class as the sixth default kind.
  // Only the first three kinds flash and reach: i = 4 gets "５等", class 1, flash 0, reach 0.
  for (int i = 0; i < kMaxKinds; ++i) {
    e.KindName[i] = i < 6 ? names[i] : QString();
    e.KindClass[i] = i < 6 ? classes[i] : 2;
    e.KindFlash[i] = i < 3 ? 1 : 0;
    e.KindReach[i] = i < 3 ? 1 : 0;
  }
  e.Screen1FlashBack = {8388608, 16711680, 8404992, 255, 8404992, 16512, 128, 16711680, 255};
  e.Screen1FlashFore = {16777215, 16777215, 16777215, 8454143, 16777215,
                        16777088, 16777215, 16777215, 16777215};
  e.Screen1SpinFlashInterval = 20;
  e.Screen1ReachFlashInterval = 10;
  e.Screen1WinFlashInterval = 5;
  e.ReachPercent = 50;
  e.ReachTwoChoicePercent = 50;
  e.StopByClick = -1;
  e.HoldSeconds = 2;
  e.CursorVisible = -1;
  e.StartStopIcons = -1;
  e.SetupPending = 0;
  e.Screen23SpinInterval = 20;
  e.Screen23ReachInterval = 10;
  e.Screen2BackColor = {0, 255, 32768};
  e.Screen2ForeColor = {16777215, 16777215, 16777215};
  e.Screen2FontName = {kGothic, kGothic, kGothic};
  e.Screen2FontBold = {0, 0, 0};
  e.Screen2FontItalic = {0, 0, 0};
  e.Screen23FlashBack = {128, 16711680, 255};
  e.Screen23FlashFore = {16777215, 16777215, 16777215};
  e.Screen23FlashInterval = 3;
  e.BoxCount = 6;
  for (int i = 0; i < kMaxKinds; ++i) {
    // Only the first seven entries get pictures, numbered i + 1, so i = 0 gives "sample1.gif" and
    // "w1.gif". Later entries have only their paths cleared; their size fields keep whatever they
    // held.
    if (i < 7) {
      e.Screen3Picture[i] = folder.filePath(QStringLiteral("sample%1.gif").arg(i + 1));
      e.Screen3PicHeightPx[i] = 320;
      e.Screen3PicWidthPx[i] = 320;
      e.Screen3PicHeight[i] = 4860;
      e.Screen3PicWidth[i] = 4860;
      e.DrumPicture[i] = folder.filePath(QStringLiteral("w%1.gif").arg(i + 1));
      e.DrumPicHeightPx[i] = 320;
      e.DrumPicWidthPx[i] = 320;
      e.DrumPicHeight[i] = 4860;
      e.DrumPicWidth[i] = 4860;
    } else {
      e.Screen3Picture[i].clear();
      e.DrumPicture[i].clear();
    }
  }
  e.Screen37BackColor = 0;
  e.Screen37ForeColor = 16777215;
  e.Screen37FontName = kGothic;
  e.Screen37FontBold = -1;
  e.Screen37FontItalic = 0;
  e.Screen47FlashInterval = 10;
  e.Screen4SpinInterval = 20;
  e.Screen4ReachInterval = 20;
  e.Screen4ShowText = 0;
  e.Screen5Speed = 20;
  e.Screen5ReachSpeed1 = 15;
  e.Screen5ReachSpeed2 = 10;
  e.Screen5ShowText = 0;
  e.Screen5ReachShare = {20, 20, 20, 20, 20};
  e.Screen5ReachSlider = {20, 20, 20, 20, 20};
  e.Screen5Direction = 2;
  e.Screen6Speed = 20;
  e.Screen6ReachSpeed1 = 15;
  e.Screen6ReachSpeed2 = 10;
  e.Screen6ShowText = 0;
  e.Screen6ReachShare = {20, 20, 20, 20, 20};
  e.Screen6ReachSlider = {20, 20, 20, 20, 20};
  e.Screen6Direction = 2;
  e.SavedScreenSize = {1024, 768};
}

// Sets the remaining fields to off or empty, with every MenuHidden entry set to 0.
void ApplyEnvironmentFactoryTail(EnvironmentData& e) {
  e.PictureRebuild = 0;
  e.DisplayMode = 0;
  e.DisplayDemoOnly = -1;
  e.LogOn = 0;
  e.LogKindFilter = 0;
  e.CursorClip = 0;
  e.CustomiseOn = 0;
  e.MenuHidden.fill(0);
  e.CustomTitle.clear();
  e.CustomisePassword.clear();
  e.StartScreenOn = 0;
  e.StartScreenPicture.clear();
  e.Screen5Manual = 0;
  e.Screen6Manual = 0;
  e.Screen7Direction = 0;
}

// The result is the reader's state after all fields are visited, so a failure at any field shows
// only here. Nothing here undoes fields already assigned.
bool ReadEnvironmentRecord(RecordReader& reader, EnvironmentData& e) {
  RecordReadingVisitor visitor{reader};
  VisitEnvironmentFields(e, visitor);
  return reader.ok();
}

// Uses the same visit order as reading, so a written record reads back field for field.
void WriteEnvironmentRecord(RecordWriter& writer, const EnvironmentData& e) {
  RecordWritingVisitor visitor{writer};
  VisitEnvironmentFields(e, visitor);
}

// Returns an empty string when every rule holds, or else the text of the first broken rule. For
// example, KindCount 0 gives "kind count 0 outside 1 to …" before BoxCount is looked at.
QString EnvironmentRuleBroken(const EnvironmentData& e) {
  if (e.KindCount < 1 || e.KindCount > kMaxKinds)
    return QStringLiteral("kind count %1 outside 1 to %2").arg(e.KindCount).arg(kMaxKinds);
  if (e.BoxCount != 4 && e.BoxCount != 6 && e.BoxCount != 9 && e.BoxCount != 12)
    return QStringLiteral("box count %1 is not 4, 6, 9 or 12").arg(e.BoxCount);
  if (e.LogKindFilter < 0 || e.LogKindFilter > kMaxKinds)
    return QStringLiteral("log filter %1 outside 0 to %2").arg(e.LogKindFilter).arg(kMaxKinds);
  return {};
}

// Computed once, on the first call, from the same field list that reading and writing use.
qint64 EnvironmentFileMaxBytes() {
  static const qint64 bound =
      RecordSizeBound(&VisitEnvironmentFields<EnvironmentData, RecordSizeBoundVisitor>);
  return bound;
}
