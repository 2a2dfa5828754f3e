/*
 * Shows the probability records for up to twelve kind rows and lets the user edit two bands. Each
 * band has a probability column, a cap column, an on switch and a start and end limit. kind_
 * carries pointers to ProbabilityData members (prob, cap, on, otherKindOn), so the same grid edits
 * whichever band fields it is given. load reads both files into the session's context, fills and
 * locks every cell, and unlocks the columns of bands that are already on. Each cell remembers its
 * text on entry, and its leave handler checks the value and restores it on refusal. 登録 runs
 * storeBands, which writes the cells back and commits through session_.
 */
#include "dialogs/configuration/rndfrm_band_grid.h"

#include "dialogs/common/dialog_style.h"
#include "dialogs/common/number_box.h"
#include "dialogs/common/register_question.h"
#include "dialogs/common/value_format.h"
#include "engine/data_files.h"
#include "engine/program_context.h"

#include <QCheckBox>
#include <QLabel>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRows = 12;
const QString kProbabilityMask = QStringLiteral("0.00000;#;#");
const QString kCountMask = QStringLiteral("#");

// Row 0 sits at y 64 and row 11 at 64 + 24 × 11 = 328.
int RowY(int row) { return 64 + 24 * row; }

// "１等" ... "１２等": the row captions use full-width digits.
QString RowCaption(int row) {
  QString digits = QString::number(row + 1);
  // The same shift into full-width digits as for the kind names: row 9 gives "10" and then "１０等".
  for (QChar& c : digits) c = QChar(c.unicode() - u'0' + 0xFF10);
  return digits + QStringLiteral("等");
}

QFont CellFont() {
  QFont font(QStringLiteral("ＭＳ ゴシック"));
  font.setPointSizeF(11.25);
  return font;
}

// Every cell starts locked, and switchBand unlocks a band's columns when the band is turned on.
template <class Box>
Box* MakeCell(QWidget* parent, int x, int y, int width, const QString& tip) {
  auto* box = new Box(parent);
  box->setFont(CellFont());
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  box->setToolTip(tip);
  box->setTextMargins(0, 0, 0, 0);
  LockBox(box, true);
  Place(box, x, y, width, 22);
  return box;
}

QLabel* MakeHead(const QString& text, QWidget* parent, int x, int y, int width) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  Place(label, x, y, width, 17);
  return label;
}

}  // namespace

BandGridDialog::BandGridDialog(ProgramContext& ctx, BandDialogKind kind, QWidget* parent)
    : SettingsDialog(kind.caption, QSize(533, 447), parent),
      session_(ctx),
      ctx_(session_.ctx()),
      kind_(std::move(kind)) {
  buildControls();
  connectControls();
  previewKeys();
}

void BandGridDialog::buildControls() {
  // The band captions are the kind's word with 1 or 2 appended. They head the band columns and
  // label the switches.
  const QString band1 = kind_.bandWord + u'1';
  const QString band2 = kind_.bandWord + u'2';

  LBTOTAL = MakeCaptionBox(QStringLiteral("合計本数"), this);
  Place(LBTOTAL, 8, 6, 68, 22);
  TOTAL = MakeCell<NumberBox>(this, 80, 6, 64, QString());
  TOTAL->setMaxLength(6);
  LBZANZAN = MakeCaptionBox(QStringLiteral("残り本数"), this);
  Place(LBZANZAN, 160, 6, 68, 22);
  ZANZAN = MakeCell<NumberBox>(this, 232, 6, 64, QString());
  // The totals take focus only by click, so Tab skips them.
  for (NumberBox* total : {TOTAL, ZANZAN}) total->setFocusPolicy(Qt::ClickFocus);

  LP1 = MakeHead(u'(' + band1 + u')', this, 288, 28, 112);
  LP2 = MakeHead(u'(' + band2 + u')', this, 400, 28, 112);
  LBFIGURES = MakeHead(kind_.figuresHead, this, 64, 45, 160);
  LBMANUAL = MakeHead(QStringLiteral("任意確率"), this, 224, 45, 64);
  LBSUB[0] = MakeHead(QStringLiteral("設定"), this, 288, 45, 64);
  LBSUB[1] = MakeHead(QStringLiteral("本数"), this, 352, 45, 48);
  LBSUB[2] = MakeHead(QStringLiteral("設定"), this, 400, 45, 64);
  LBSUB[3] = MakeHead(QStringLiteral("本数"), this, 464, 45, 48);

  for (int row = 0; row < kRows; ++row) {
    const int y = RowY(row);
    LB1[row] = new QLabel(RowCaption(row), this);
    LB1[row]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Place(LB1[row], 4, y, 54, 22);
    NX0[row] = MakeCell<NumberBox>(this, 64, y, 48, QStringLiteral("設定本数です。"));
    NX1[row] = MakeCell<NumberBox>(this, 112, y, 48, QStringLiteral("残り本数です。"));
    TX1[row] = MakeCell<NumberBox>(this, 160, y, 64, QStringLiteral("通常の確率です。"));
    TX2[row] = MakeCell<NumberBox>(this, 224, y, 64, QStringLiteral("任意に適用される確率です。"));
    TX3[row] =
        MakeCell<NumberBox>(this, 288, y, 64, QStringLiteral("時間帯1で使用される確率です。"));
    NX3[row] = MakeCell<NumberBox>(this, 352, y, 48,
                                   QStringLiteral("時間帯1の終了時間までで当たる最大の本数です。"));
    TX4[row] =
        MakeCell<NumberBox>(this, 400, y, 64, QStringLiteral("時間帯2で使用される確率です。"));
    // The second band's cap takes what is typed where the caret stands, as
    // it always has; Tab still selects its text, so typing then replaces it.
    NX4[row] = MakeCell<QLineEdit>(this, 464, y, 48,
                                   QStringLiteral("時間帯2の終了時間までで当たる最大の本数です。"));
    // The stock is only shown: Tab goes through the band columns.
    for (QLineEdit* shown : {NX0[row], NX1[row], TX1[row], TX2[row]})
      shown->setFocusPolicy(Qt::ClickFocus);
    // The validators limit which characters can be typed. Ranges, sums and caps are checked when
    // the cell is left.
    for (QLineEdit* cell : {TX3[row], TX4[row]})
      cell->setValidator(ProbabilityValidator(cell, true));
    for (QLineEdit* cell : {NX3[row], NX4[row]}) cell->setValidator(CountValidator(cell));
  }

  LB7 = MakeHead(kind_.limitsCaption, this, 200, 358, 184);
  const std::array<QString, 4> limitTips{
      QStringLiteral("時間帯1の開始時間です。(hh:mm:ss形式でで入力)"),
      QStringLiteral("時間帯1の終了時間です。(hh:mm:ss形式でで入力)"),
      QStringLiteral("時間帯2の開始時間です。(hh:mm:ss形式でで入力)"),
      QStringLiteral("時間帯2の終了時間です。(hh:mm:ss形式でで入力)")};
  for (int band = 0; band < 2; ++band) {
    const int y = 380 + 32 * band;
    // These are references to the member pointers, so the loop assigns CK2 and LBX2 for band 0 and
    // CK3 and LBX3 for band 1.
    QCheckBox*& check = band == 0 ? CK2 : CK3;
    QLabel*& status = band == 0 ? LBX2 : LBX3;
    check = new QCheckBox((band == 0 ? band1 : band2) + QStringLiteral("の使用"), this);
    Place(check, 8, y, 122, 24);
    status = new QLabel(QStringLiteral("(しない)"), this);
    Place(status, 130, y, 70, 24);
    std::array<NumberBox*, 2>& pair = band == 0 ? TJ1 : TJ2;
    for (int end = 0; end < 2; ++end) {
      // The tips are ordered start, then end, for each band, so band 1's end takes index 2 × 1 + 1
      // = 3.
      pair[end] = MakeCell<NumberBox>(this, 200 + 104 * end, y, 80, limitTips[2 * band + end]);
      pair[end]->setAlignment(Qt::AlignCenter);
    }
    LBTILDE[band] = MakeHead(QStringLiteral("～"), this, 280, y + 2, 24);
  }

  CmdClr = MakeButton(QStringLiteral("クリア(&C)"), this);
  CmdClr->setToolTip(QStringLiteral("既当数、任意確率等を初期化します。"));
  Place(CmdClr, 404, 370, 108, 32);
  CmdUpd = MakeButton(QStringLiteral("登録(&U)"), this);
  Place(CmdUpd, 404, 408, 108, 32);
}

void BandGridDialog::connectControls() {
  // Evaluated on each key press, so navigation follows the kind count read by the latest load.
  const auto last = [this] { return lastRow(); };
  for (int row = 0; row < kRows; ++row) {
    // Enter in the first band's probability column walks down the rows in use and then continues
    // at the top of its cap column. Moving up from that cap's top row returns to the last
    // probability row.
    onEnterDownUp(
        TX3[row], [this, row, last]() -> QWidget* { return row < last() ? TX3[row + 1] : NX3[0]; },
        [this, row]() -> QWidget* { return row > 0 ? TX3[row - 1] : nullptr; });
    onEnterDownUp(
        NX3[row], [this, row, last]() -> QWidget* { return row < last() ? NX3[row + 1] : nullptr; },
        [this, row, last]() -> QWidget* { return row > 0 ? NX3[row - 1] : TX3[last()]; });
    // The second band's probability column ends on 登録, and the first row of its cap column leads
    // back up to that band's last probability row.
    onEnterDownUp(
        TX4[row],
        [this, row, last]() -> QWidget* {
          return row < last() ? static_cast<QWidget*>(TX4[row + 1]) : CmdUpd;
        },
        [this, row, last]() -> QWidget* { return row > 0 ? TX4[row - 1] : TX3[last()]; });
    onEnterDownUp(
        NX4[row], [this, row, last]() -> QWidget* { return row < last() ? NX4[row + 1] : nullptr; },
        [this, row, last]() -> QWidget* { return row > 0 ? NX4[row - 1] : TX4[last()]; });
    for (int band = 0; band < 2; ++band) {
      QLineEdit* prob = probColumn(band)[row];
      QLineEdit* cap = capColumn(band)[row];
      for (QLineEdit* cell : {prob, cap})
        onFocusIn(cell, [this, cell] { enterCell(cell, NumberValue(cell->text()) == 0); });
      onLeave(prob, [this, band, row] { leaveProbability(band, row); });
      onLeave(cap, [this, band, row] { leaveCap(band, row); });
    }
  }
  for (int band = 0; band < 2; ++band) {
    for (int end = 0; end < 2; ++end) {
      NumberBox* field = limitField(band, end);
      NumberBox* other = limitField(band, 1 - end);
      // Enter, down and up in one limit field all move to the other end of the same band.
      onEnterDownUp(
          field, [other]() -> QWidget* { return other; }, [other]() -> QWidget* { return other; });
      onFocusIn(field, [this, field] { enterCell(field, limitIsZero(field->text())); });
      onLeave(field, [this, band, end] { leaveLimit(band, end); });
    }
    // clicked fires only on user action and not on setChecked, which is why load and clearBands
    // call switchBand themselves.
    connect(bandSwitch(band), &QCheckBox::clicked, this,
            [this, band](bool on) { switchBand(band, on); });
  }
  onClick(CmdClr, [this] { clearBands(); });
  onRegister(CmdUpd, [this] { saveBands(); });
}

// A stored count of 0 or less still shows one row, and a count above 12 shows twelve.
int BandGridDialog::kindCount() const { return std::clamp<int>(ctx_.env.KindCount, 1, kRows); }

void BandGridDialog::load() {
  // Both files are read into the session's context before any cell is filled.
  LoadEnvironment(ctx_);
  LoadProbabilityData(ctx_);
  const ProbabilityData& p = ctx_.prob;
  const int kinds = kindCount();
  for (int row = 0; row < kRows; ++row) {
    const bool live = row < kinds;
    // All cells are cleared and locked first. Rows past the kind count are also disabled and
    // painted as unused.
    for (QLineEdit* cell :
         {NX0[row], NX1[row], TX1[row], TX2[row], TX3[row], NX3[row], TX4[row], NX4[row]}) {
      cell->clear();
      cell->setEnabled(live);
      LockBox(cell, true);
      if (!live) PaintBox(cell, kUnusedRowColour);
    }
    if (!live) continue;
    NX0[row]->setText(FormatValue(p.SetCount[row], kCountMask));
    NX1[row]->setText(FormatValue(p.DrawnCount[row], u"0"));
    TX1[row]->setText(FormatValue(p.NaturalProb[row], kProbabilityMask));
    TX2[row]->setText(FormatValue(p.DrawProb[row], kProbabilityMask));
    for (int band = 0; band < 2; ++band) {
      // The pointers to members pick which record arrays this kind of band shows.
      probColumn(band)[row]->setText(FormatValue((p.*kind_.prob[band])[row], kProbabilityMask));
      capColumn(band)[row]->setText(FormatValue((p.*kind_.cap[band])[row], kCountMask));
    }
  }
  TOTAL->setText(FormatValue(p.TotalCount, kCountMask));
  ZANZAN->setText(FormatValue(p.RemainingCount, kCountMask));
  for (int band = 0; band < 2; ++band) {
    for (int end = 0; end < 2; ++end) limitField(band, end)->setText(limitText(band, end));
    const bool on = p.*kind_.on[band] != 0;
    bandSwitch(band)->setChecked(on);
    // The record flag is already set, so switchBand only unlocks and labels the band here and
    // keeps the loaded values.
    if (on) switchBand(band, true);
  }
  // The dialog opens on the first band switch, not inside a cell whose
  // leave check would run on the first move.
  CK2->setFocus(Qt::OtherFocusReason);
}

void BandGridDialog::lockBand(int band, bool locked) {
  // Only rows in use are touched, so unused rows keep their unused paint.
  for (int row = 0; row <= lastRow(); ++row) {
    LockBox(probColumn(band)[row], locked);
    LockBox(capColumn(band)[row], locked);
  }
  for (int end = 0; end < 2; ++end) LockBox(limitField(band, end), locked);
}

// There are three cases. A band turned on whose record flag is still 0 is seeded. A band that is
// already on is only unlocked. A band turned off has its cells cleared and its record
// probabilities set from the now-empty cells. Caps in the record are left for storeBands.
void BandGridDialog::switchBand(int band, bool on) {
  ProbabilityData& p = ctx_.prob;
  (band == 0 ? LBX2 : LBX3)->setText(OnOffText(on));
  lockBand(band, !on);
  const bool switchedOn = on && p.*kind_.on[band] == 0;
  for (int row = 0; row <= lastRow(); ++row) {
    QLineEdit* prob = probColumn(band)[row];
    QLineEdit* cap = capColumn(band)[row];
    if (switchedOn) {
      // A band starts from the natural shares and the whole stock of each kind.
      prob->setText(TX1[row]->text());
      cap->setText(NX0[row]->text());
    } else if (!on) {
      prob->clear();
      cap->clear();
    }
    // The record follows the cells, so that a refused entry later shows
    // what the cell showed before, not a value from before the switch.
    if (switchedOn || !on)
      (p.*kind_.prob[band])[row] = static_cast<float>(NumberValue(prob->text()));
  }
  // The flag is set after the loop because switchedOn was decided from its old value.
  p.*kind_.on[band] = on ? 1 : 0;
}

void BandGridDialog::enterCell(QLineEdit* cell, bool zero) {
  remembered_ = cell->text();
  if (zero) cell->clear();
}

// The last row in use takes whatever share the others leave, so it cannot be typed into. With four
// rows in use, 0.2, 0.3 and 0.4 in the first three sum to 0.9, and the last row becomes 0.1. If
// those rows hold 0.5, 0.4 and 0.3 instead, they sum to 1.2 and the typed cell is refused.
void BandGridDialog::leaveProbability(int band, int row) {
  ProbabilityData& p = ctx_.prob;
  std::array<float, 12>& probs = p.*kind_.prob[band];
  const std::array<QLineEdit*, 12>& column = probColumn(band);
  const int last = lastRow();
  const auto refuse = [&](const QString& message) {
    ctx_.prompter.message(message, MessageIcon::Warning);
    // A refused cell is rewritten from the record, not from remembered_.
    column[row]->setText(FormatValue(probs[row], kProbabilityMask));
  };
  if (row == last) return refuse(QStringLiteral("最終等は変更できません！"));
  const double typed = NumberValue(column[row]->text());
  // A share below 0 or above 1 would make the draw's walk meaningless.
  if (typed < 0 || typed > 1) return refuse(QStringLiteral("確率は0～1の範囲で入力してください！"));
  double sum = 0;
  // The sum is read from the cells and includes the value just typed.
  for (int other = 0; other < last; ++other) sum += NumberValue(column[other]->text());
  // Typed decimals add up with binary noise: 0.5 + 0.5 must count as exactly 1.
  if (sum > 1 + 1e-9) return refuse(QStringLiteral("合計が１以上です！"));
  probs[row] = static_cast<float>(typed);
  // The max keeps the last share from going below 0 when the sum is within the tolerance above 1.
  probs[last] = static_cast<float>(std::max(1 - sum, 0.0));
  column[last]->setText(FormatValue(probs[last], u"0.00000"));
  column[row]->setText(FormatValue(probs[row], kProbabilityMask));
}

void BandGridDialog::leaveCap(int band, int row) {
  QLineEdit* cell = capColumn(band)[row];
  // A cap may not exceed the row's set count: with 50 set, 60 is refused and the text from entry
  // comes back.
  if (NumberValue(cell->text()) > NumberValue(NX0[row]->text())) {
    ctx_.prompter.message(QStringLiteral("設定本数より多い設定はできません！"),
                          MessageIcon::Warning);
    cell->setText(remembered_);
    return;
  }
  // An accepted cap is rewritten in the count format.
  cell->setText(FormatValue(NumberValue(cell->text()), kCountMask));
}

void BandGridDialog::leaveLimit(int band, int end) {
  NumberBox* field = limitField(band, end);
  // An empty refusal means the limit is accepted. Otherwise its message is shown and the text from
  // entry is restored.
  const QString refusal = limitRefusal(band, end);
  if (!refusal.isEmpty()) {
    ctx_.prompter.message(refusal, MessageIcon::Warning);
    field->setText(remembered_);
    return;
  }
  field->setText(acceptedLimitText(field->text()));
}

void BandGridDialog::clearBands() {
  for (int row = 0; row < kRows; ++row) {
    std::vector<QLineEdit*> cells{TX3[row], TX4[row], NX3[row], NX4[row]};
    // Whether the manual column is blanked too depends on the band kind.
    if (kind_.clearBlanksManualColumn) cells.push_back(TX2[row]);
    for (QLineEdit* cell : cells) {
      cell->clear();
      cell->setReadOnly(true);
      // Only rows in use are painted as locked, and the rest keep their unused look.
      if (row <= lastRow()) PaintBox(cell, kLockedBoxColour);
    }
  }
  for (int band = 0; band < 2; ++band) {
    for (int end = 0; end < 2; ++end) limitField(band, end)->clear();
    bandSwitch(band)->setChecked(false);
    // switchBand is run by hand because setChecked does not emit clicked. This also resets the
    // record probabilities and the on flags.
    switchBand(band, false);
  }
  // Focus moves to the first switch, away from any cell, as it does after load.
  CK2->setFocus(Qt::OtherFocusReason);
}

void BandGridDialog::saveBands() {
  bool failed = false;
  // failed separates the outcomes: when nothing was saved, false keeps the dialog open for
  // correction, and true closes it with reject.
  const bool saved = RegisterSettings(
      ctx_.prompter, [this, &failed] { return storeBands(failed); },
      QStringLiteral("登録しました。"), QStringLiteral("確認"));
  if (saved)
    accept();
  else if (failed)
    reject();
}

bool BandGridDialog::storeBands(bool& failed) {
  // A band whose start comes after its end would never apply: say so at the
  // end field, whichever of the two was typed last, and keep the dialog open.
  for (int band = 0; band < 2; ++band) {
    // This check covers switched-on bands only and runs before anything is written to the record.
    if (bandSwitch(band)->isChecked() && startAfterEnd(band)) {
      ctx_.prompter.message(endBeforeStartMessage(), MessageIcon::Warning);
      limitField(band, 1)->setFocus(Qt::OtherFocusReason);
      return false;
    }
  }
  ProbabilityData& p = ctx_.prob;
  // Every row of both bands is written from its cells, whether or not the band is on.
  for (int row = 0; row < kRows; ++row) {
    for (int band = 0; band < 2; ++band) {
      (p.*kind_.prob[band])[row] = static_cast<float>(NumberValue(probColumn(band)[row]->text()));
      (p.*kind_.cap[band])[row] = CountValue(capColumn(band)[row]->text());
    }
  }
  bool anyOn = false;
  for (int band = 0; band < 2; ++band) {
    const bool on = bandSwitch(band)->isChecked();
    p.*kind_.on[band] = on ? 1 : 0;
    anyOn = anyOn || on;
  }
  // Time bands and count bands exclude each other.
  if (anyOn)
    for (qint16 ProbabilityData::*other : kind_.otherKindOn) p.*other = 0;
  for (int band = 0; band < 2; ++band) {
    // Limits are stored only for bands that are on. A false from storeLimits marks the data as bad
    // and makes saveBands close the dialog.
    if (bandSwitch(band)->isChecked() && !storeLimits(band)) {
      ctx_.prompter.message(QStringLiteral("データが不正です。"), MessageIcon::Warning);
      failed = true;
      return false;
    }
  }
  // A failed write has said so already; nothing reached the shared records.
  failed = !session_.commitProbability();
  return !failed;
}
