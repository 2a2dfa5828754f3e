/*
 * Supplies the count side of the band grid: the kind description and the limit hooks, each reading
 * its limit field as a whole number through CountValue. Limits are shown, and re-shown once
 * accepted, through the "#" mask. The constructor caps the four limit fields at six characters
 * before load fills them, and storeLimits writes into ctx().prob, the edited records.
 */
#include "dialogs/configuration/rndfrmb_count_bands.h"

#include "dialogs/common/number_box.h"
#include "dialogs/common/value_format.h"
#include "engine/program_context.h"

namespace {

// Indexed by band (0 or 1), as the hooks' band argument is.
constexpr std::array<qint32 ProbabilityData::*, 2> kCountStart{&ProbabilityData::CountBand1Start,
                                                               &ProbabilityData::CountBand2Start};
constexpr std::array<qint32 ProbabilityData::*, 2> kCountEnd{&ProbabilityData::CountBand1End,
                                                             &ProbabilityData::CountBand2End};

BandDialogKind CountBandKind() {
  BandDialogKind kind;
  kind.caption = QStringLiteral("本数帯別－確率調整");
  kind.bandWord = QStringLiteral("本数帯");
  kind.figuresHead = QStringLiteral("設定本数/残本数/確率");
  kind.limitsCaption = QStringLiteral("適用 開始本数～終了本数");
  kind.clearBlanksManualColumn = true;
  kind.prob = {&ProbabilityData::CountBand1Prob, &ProbabilityData::CountBand2Prob};
  kind.cap = {&ProbabilityData::CountBand1Cap, &ProbabilityData::CountBand2Cap};
  kind.on = {&ProbabilityData::CountBand1On, &ProbabilityData::CountBand2On};
  kind.otherKindOn = {&ProbabilityData::TimeBand1On, &ProbabilityData::TimeBand2On};
  return kind;
}

const QString kBandCountMask = QStringLiteral("#");
const QString kCountEndBeforeStart = QStringLiteral("開始本数より前の指定はできません!");

}  // namespace

RndFRMB::RndFRMB(ProgramContext& ctx, QWidget* parent)
    : BandGridDialog(ctx, CountBandKind(), parent) {
  for (NumberBox* field : {TJ1[0], TJ1[1], TJ2[0], TJ2[1]}) field->setMaxLength(6);
  load();
}

QString RndFRMB::limitText(int band, int end) const {
  return FormatValue(ctx().prob.*(end == 0 ? kCountStart : kCountEnd)[band], kBandCountMask);
}

bool RndFRMB::limitIsZero(const QString& text) const { return NumberValue(text) == 0; }

qint32 RndFRMB::fieldCount(int band, int end) const {
  return CountValue(limitField(band, end)->text());
}

QString RndFRMB::limitRefusal(int band, int end) const {
  const qint32 value = fieldCount(band, end);
  // Checked before the test for 1 or more, so with a total of 500 a value of 600 is refused as
  // larger than the total.
  if (value > NumberValue(TOTAL->text())) return QStringLiteral("合計本数より大きい！");
  if (value <= 0) return QStringLiteral("開始は1以上です！");
  // An end below its start, e.g. start 100 and end 50, is refused; an equal end passes.
  if (end == 1 && fieldCount(band, 0) > value) return kCountEndBeforeStart;
  // A start after its band's end would make a band that never applies; an
  // end not yet typed (blank) lets the start be typed first.
  const qint32 bandEnd = fieldCount(band, 1);
  // With the end at 200 a start of 250 is refused; an end still below 1 lets any start pass.
  if (end == 0 && bandEnd >= 1 && value > bandEnd)
    return QStringLiteral("終了本数より後の指定はできません!");
  return {};
}

QString RndFRMB::acceptedLimitText(const QString& text) const {
  // The typed text is replaced by the count as the mask writes it.
  return FormatValue(CountValue(text), kBandCountMask);
}

// An end read as 0 under any positive start counts as reversed.
bool RndFRMB::startAfterEnd(int band) const { return fieldCount(band, 0) > fieldCount(band, 1); }

QString RndFRMB::endBeforeStartMessage() const { return kCountEndBeforeStart; }

bool RndFRMB::storeLimits(int band) {
  ctx().prob.*kCountStart[band] = fieldCount(band, 0);
  ctx().prob.*kCountEnd[band] = fieldCount(band, 1);
  // Always true: both fields are stored as the counts they read as, with no refusal here.
  return true;
}
