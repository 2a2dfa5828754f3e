/*
 * Supplies the time-of-day side of the band grid: the kind description handed to BandGridDialog's
 * constructor, and the limit hooks the grid calls when it fills, checks and stores the limit
 * fields. Every hook reads its field through TimeOfDay, so a blank or unreadable field counts as
 * having no time. storeLimits writes into ctx().prob, the records the dialog edits before 登録.
 */
#include "dialogs/configuration/rndfrma_time_bands.h"

#include "dialogs/common/number_box.h"
#include "dialogs/common/value_format.h"
#include "engine/program_context.h"

#include <QDateTime>

namespace {

// Indexed by band (0 or 1), so each hook reaches either band's start or end through one subscript.
constexpr std::array<QTime ProbabilityData::*, 2> kStart{&ProbabilityData::TimeBand1Start,
                                                         &ProbabilityData::TimeBand2Start};
constexpr std::array<QTime ProbabilityData::*, 2> kEnd{&ProbabilityData::TimeBand1End,
                                                       &ProbabilityData::TimeBand2End};

// The time kind names the count-band switches as the ones that a save with a time band on turns
// off.
BandDialogKind TimeBandKind() {
  BandDialogKind kind;
  kind.caption = QStringLiteral("時間帯別－確率調整");
  kind.bandWord = QStringLiteral("時間帯");
  kind.figuresHead = QStringLiteral("設定本数/既当数/確率");
  kind.limitsCaption = QStringLiteral("適用 開始時間～終了時間");
  kind.prob = {&ProbabilityData::TimeBand1Prob, &ProbabilityData::TimeBand2Prob};
  kind.cap = {&ProbabilityData::TimeBand1Cap, &ProbabilityData::TimeBand2Cap};
  kind.on = {&ProbabilityData::TimeBand1On, &ProbabilityData::TimeBand2On};
  kind.otherKindOn = {&ProbabilityData::CountBand1On, &ProbabilityData::CountBand2On};
  return kind;
}

const QString kTimeEndBeforeStart = QStringLiteral("開始時間より前の指定はできません!");

}  // namespace

RndFRMA::RndFRMA(ProgramContext& ctx, QWidget* parent)
    : BandGridDialog(ctx, TimeBandKind(), parent) {
  // Called here and not in the base constructor, because load asks for limitText, which only this
  // class overrides.
  load();
}

std::optional<QTime> RndFRMA::TimeOfDay(const QString& text) {
  // NFKC turns full-width digits and colons into their ASCII forms before any format is tried.
  const QString s = text.normalized(QString::NormalizationForm_KC).trimmed();
  // Time-only formats come first; a text matching none of them is then tried as a date with a
  // time, then as a bare date.
  for (const char* format : {"H:m:s", "H:m"}) {
    const QTime time = QTime::fromString(s, QString::fromLatin1(format));
    if (time.isValid()) return time;
  }
  for (const char* format : {"yyyy/M/d H:m:s", "yyyy/M/d H:m", "yyyy-M-d H:m:s"}) {
    const QDateTime moment = QDateTime::fromString(s, QString::fromLatin1(format));
    if (moment.isValid()) return moment.time();
  }
  // A bare date stands for midnight.
  for (const char* format : {"yyyy/M/d", "yyyy-M-d"})
    if (QDate::fromString(s, QString::fromLatin1(format)).isValid()) return QTime(0, 0);
  return std::nullopt;
}

QString RndFRMA::limitText(int band, int end) const {
  const QTime ProbabilityData::*field = end == 0 ? kStart[band] : kEnd[band];
  // Two digits for each part, so 9:05 shows as "09:05:00".
  return (ctx().prob.*field).toString(QStringLiteral("hh:mm:ss"));
}

bool RndFRMA::limitIsZero(const QString& text) const {
  // "00:30:00" starts with a 0 but is half an hour: only midnight is zero.
  const std::optional<QTime> time = TimeOfDay(text);
  // A text that is no time falls back to NumberValue, so a plain "0" also counts as zero.
  return time ? *time == QTime(0, 0) : NumberValue(text) == 0;
}

std::optional<QTime> RndFRMA::fieldTime(int band, int end) const {
  return TimeOfDay(limitField(band, end)->text());
}

QString RndFRMA::limitRefusal(int band, int end) const {
  const std::optional<QTime> time = fieldTime(band, end);
  // Blank and unreadable texts alike are refused with the format hint.
  if (!time) return QStringLiteral("時刻を'10:30:00'のように入力してください。");
  // A blank (or unreadable) field to compare with lets every entry pass.
  const auto before = [&time](const std::optional<QTime>& other) {
    return other && *time < *other;
  };
  // An end earlier than its own start, e.g. start 12:00 and end 11:00, is refused; an equal end
  // passes.
  if (end == 1 && before(fieldTime(band, 0))) return kTimeEndBeforeStart;
  // Band 2 may not start before band 1 ends, e.g. band 1 ending 12:00 refuses a band 2 start of
  // 11:59, while 12:00 passes.
  if (band == 1 && end == 0 && before(fieldTime(0, 1)))
    return QStringLiteral("時間帯1の終了時刻より後の時間を指定してください!");
  // A start after its band's end would make a band that never applies. An
  // end still at midnight is taken as not yet typed, so that the start can
  // be typed first.
  if (end == 0) {
    const std::optional<QTime> bandEnd = fieldTime(band, 1);
    // A start equal to its end passes.
    if (bandEnd && *bandEnd != QTime(0, 0) && *time > *bandEnd)
      return QStringLiteral("終了時間より後の指定はできません!");
  }
  return {};
}

bool RndFRMA::startAfterEnd(int band) const {
  const std::optional<QTime> start = fieldTime(band, 0);
  const std::optional<QTime> end = fieldTime(band, 1);
  // False when either field is unreadable; storeLimits then refuses that band.
  return start && end && *start > *end;
}

QString RndFRMA::endBeforeStartMessage() const { return kTimeEndBeforeStart; }

bool RndFRMA::storeLimits(int band) {
  const std::optional<QTime> start = fieldTime(band, 0);
  const std::optional<QTime> end = fieldTime(band, 1);
  // Nothing is written unless both fields read, so a band's two limits change together.
  if (!start || !end) return false;
  // Whole seconds: the draw compares seconds since midnight.
  ctx().prob.*kStart[band] = QTime(start->hour(), start->minute(), start->second());
  ctx().prob.*kEnd[band] = QTime(end->hour(), end->minute(), end->second());
  return true;
}
