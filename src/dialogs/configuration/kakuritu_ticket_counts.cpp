/*
 * Dialog that edits ticket counts and probabilities for up to twelve kinds. Each row has a set
 * count, a drawn count, a computed probability and a manually set one. Values come from ctx_.prob
 * after LoadProbabilityData. Leaving an edited box writes back to ctx_.prob through
 * RecalculateRows, which reruns RecomputeProbabilities and refreshes every box. 登録 stores all
 * boxes with StoreRows and commits through session_; 特殊 does the same, opens a band dialog, then
 * copies the shared data back.
 */
#include "dialogs/configuration/kakuritu_ticket_counts.h"

#include "core/waits.h"
#include "dialogs/common/dialog_style.h"
#include "dialogs/common/number_box.h"
#include "dialogs/common/register_question.h"
#include "dialogs/common/value_format.h"
#include "engine/data_files.h"
#include "engine/program_context.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>

namespace {

// Twelve rows are always built; only the first kindCount() are filled and enabled.
constexpr int kCountRows = 12;
// The kinds' names stand between their number and their counts; the columns
// and controls to their right move over by this much.
constexpr int kNameColumn = 120;
// Row counts show 0 as "0"; the totals show 0 as an empty box.
const QString kTicketCountMask = QStringLiteral("#####0");
const QString kTotalMask = QStringLiteral("######");

// Row 0 sits at y 72 and each row 20 lower, so row 11 is at 292.
int CountRowY(int row) { return 72 + 20 * row; }

NumberBox* MakeNumberBox(QWidget* parent, int x, int y, int width, const QString& tip) {
  auto* box = new NumberBox(parent);
  box->setFont(BoxFont());
  box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  box->setToolTip(tip);
  box->setTextMargins(0, 0, 0, 0);
  Place(box, x, y, width, 20);
  return box;
}

}  // namespace

// The width, 650, includes the name column. Order matters: previewKeys only reaches controls that
// already exist, and load runs last so its values land in controls whose handlers are already set.
KAKURITU::KAKURITU(ProgramContext& ctx, QWidget* parent)
    : SettingsDialog(QStringLiteral("共通設定 (本数設定)"), QSize(530 + kNameColumn, 372), parent),
      session_(ctx),
      ctx_(session_.ctx()) {
  buildControls();
  connectControls();
  previewKeys();
  load();
}

void KAKURITU::buildControls() {
  const auto caption = [this](int index, const QString& text, int x, int y, int width) {
    // TB1 slots 0 and 1 caption the totals at height 24, slots 2 to 5 the column heads, and slots
    // 10 to 21 the row numbers; slots 6 to 9 are not filled here.
    TB1[index] = MakeCaptionBox(text, this);
    Place(TB1[index], x, y, width, index < 2 ? 24 : 20);
  };
  caption(0, QStringLiteral("合計本数"), 8, 12, 65);
  TOTAL = MakeNumberBox(this, 80, 12, 65, QStringLiteral("抽選の合計本数です。"));
  TOTAL->setFixedHeight(24);
  caption(1, QStringLiteral("残り本数"), 168, 12, 65);
  ZANZAN = MakeNumberBox(this, 240, 12, 65, QStringLiteral("現在の残り本数です。"));
  ZANZAN->setFixedHeight(24);
  // The totals are written by load and RecalculateRows, not typed.
  for (NumberBox* total : {TOTAL, ZANZAN}) LockBox(total, true);

  auto* nameHeader = new QLabel(QStringLiteral("名称"), this);
  Place(nameHeader, 52, 51, kNameColumn - 8, 20);
  caption(2, QStringLiteral("本数"), 48 + kNameColumn, 51, 49);
  caption(3, QStringLiteral("既当数"), 96 + kNameColumn, 51, 49);
  caption(4, QStringLiteral("確率"), 144 + kNameColumn, 51, 57);
  caption(5, QStringLiteral("設定"), 200 + kNameColumn, 51, 57);
  for (int row = 0; row < kCountRows; ++row) {
    caption(10 + row, QStringLiteral("№") + ValueText(row + 1), 8, CountRowY(row), 41);
    KindNames[row] = new QLabel(this);
    Place(KindNames[row], 52, CountRowY(row), kNameColumn - 8, 20);
    TX1[row] = MakeNumberBox(this, 48 + kNameColumn, CountRowY(row), 49,
                             QStringLiteral("各等の、当たり本数です。"));
    TX2[row] = MakeNumberBox(this, 96 + kNameColumn, CountRowY(row), 49,
                             QStringLiteral("現在までに、当たった本数です。"));
    TX3[row] = MakeNumberBox(this, 144 + kNameColumn, CountRowY(row), 57,
                             QStringLiteral("現在の確率です。"));
    TX4[row] = MakeNumberBox(this, 200 + kNameColumn, CountRowY(row), 57,
                             QStringLiteral("設定した確率です。"));
    TX1[row]->setValidator(CountValidator(TX1[row]));
    TX2[row]->setValidator(CountValidator(TX2[row]));
    TX4[row]->setValidator(ProbabilityValidator(TX4[row]));
  }

  Check1 = new QCheckBox(QStringLiteral("任意設定確率の使用"), this);
  Check1->setToolTip(QStringLiteral("任意に確率を設定したいときチェックします。"));
  Place(Check1, 288 + kNameColumn, 52, 170, 24);
  Label9 = new QLabel(this);
  Place(Label9, 464 + kNameColumn, 52, 64, 24);
  Check2 = new QCheckBox(QStringLiteral("既に出た当り数の変更"), this);
  Check2->setToolTip(QStringLiteral("現在までに出た当たり本数を変更したい場合チェックします。"));
  Place(Check2, 288 + kNameColumn, 84, 170, 24);
  Label10 = new QLabel(this);
  Place(Label10, 464 + kNameColumn, 84, 64, 24);

  LB3 = new QLabel(QStringLiteral("特殊設定"), this);
  Place(LB3, 288 + kNameColumn, 116, 100, 20);
  FRM1 = new QGroupBox(this);
  Place(FRM1, 288 + kNameColumn, 137, 225, 88);
  OP1 = new QRadioButton(QStringLiteral("しない"), FRM1);
  OP2 = new QRadioButton(QStringLiteral("時間帯"), FRM1);
  OP3 = new QRadioButton(QStringLiteral("本数帯"), FRM1);
  Place(OP1, 16, 8, 120, 24);
  Place(OP2, 16, 32, 120, 24);
  Place(OP3, 16, 56, 120, 24);

  CmdDtl = MakeButton(QStringLiteral("特殊(&S)"), this);
  Place(CmdDtl, 424 + kNameColumn, 232, 89, 33);
  CmdNew = MakeButton(QStringLiteral("新規(&N)"), this);
  CmdNew->setToolTip(QStringLiteral("すべてクリアします。"));
  Place(CmdNew, 8, 328, 89, 33);
  CmdClr = MakeButton(QStringLiteral("クリア(&E)"), this);
  CmdClr->setToolTip(QStringLiteral("既当数をクリアします。"));
  Place(CmdClr, 104, 328, 89, 33);
  CmdUpdate = MakeButton(QStringLiteral("登録(&U)"), this);
  Place(CmdUpdate, 424 + kNameColumn, 332, 89, 33);

  // A caption that takes the focus hands it on to 登録; null slots are skipped.
  for (QLabel* box : TB1)
    if (box) passFocusOn(box, CmdUpdate);
}

void KAKURITU::connectControls() {
  for (int row = 0; row < kCountRows; ++row) {
    // Enter and Down move to the next used row's set count or, from the last used row, to 登録; Up
    // from row 0 keeps the focus. With three kinds, Enter in row 2 goes to 登録.
    onEnterDownUp(
        TX1[row],
        [this, row]() -> QWidget* {
          return row + 1 < kindCount() ? static_cast<QWidget*>(TX1[row + 1]) : CmdUpdate;
        },
        [this, row]() -> QWidget* { return row > 0 ? TX1[row - 1] : nullptr; });
    // Entering a count box rewrites its text as the rounded whole count it holds.
    onFocusIn(TX1[row], [this, row] { showPlainCount(TX1[row]); });
    onFocusIn(TX2[row], [this, row] { showPlainCount(TX2[row]); });
    // A set count recalculates at once; a drawn count is first checked against its set count, and
    // a manual probability against the sum of the others.
    onLeave(TX1[row], [this] { RecalculateRows(); });
    onLeave(TX2[row], [this, row] { leaveDrawnBox(row); });
    onLeave(TX4[row], [this, row] { leaveManualBox(row); });
  }
  // clicked, not toggled: the setChecked calls inside applyUnlock do not emit it, so load and the
  // clear buttons set the boxes without coming back here.
  connect(Check1, &QCheckBox::clicked, this, [this](bool on) { applyManualProbabilities(on); });
  connect(Check2, &QCheckBox::clicked, this, [this](bool on) { applyDrawnEdit(on); });
  // 特殊 is usable only while a band mode other than しない is chosen.
  connect(OP1, &QRadioButton::clicked, this, [this] { CmdDtl->setEnabled(false); });
  connect(OP2, &QRadioButton::clicked, this, [this] { CmdDtl->setEnabled(true); });
  connect(OP3, &QRadioButton::clicked, this, [this] { CmdDtl->setEnabled(true); });
  onClick(CmdNew, [this] { newSettings(); });
  onClick(CmdClr, [this] { clearDrawn(); });
  // The window's X presses CmdUpdate when the controls have changed since the dialog opened.
  onRegister(CmdUpdate, [this] { registerSettings(); });
  onClick(CmdDtl, [this] { saveAndOpenBands(); });
}

// A KindCount of 0 still shows one row, and one of 20 shows twelve.
int KAKURITU::kindCount() const { return std::clamp<int>(ctx_.env.KindCount, 1, kCountRows); }

// Every box is cleared first, so rows past the kinds stay empty; then used rows are filled, and
// unused rows are disabled and painted.
void KAKURITU::load() {
  LoadProbabilityData(ctx_);
  const ProbabilityData& p = ctx_.prob;
  for (int row = 0; row < kCountRows; ++row)
    for (NumberBox* box : {TX1[row], TX2[row], TX3[row], TX4[row]}) box->clear();
  TOTAL->setText(FormatValue(p.TotalCount, kTotalMask));
  ZANZAN->setText(FormatValue(p.RemainingCount, kTotalMask));
  const int kinds = kindCount();
  for (int row = 0; row < kCountRows; ++row) {
    const bool used = row < kinds;
    // The name as the kinds dialog stored it, cut with "…" only where the column ends.
    const QString name = used ? ctx_.env.KindName[row] : QString();
    KindNames[row]->setText(
        KindNames[row]->fontMetrics().elidedText(name, Qt::ElideRight, kNameColumn - 8));
    KindNames[row]->setToolTip(name);
    if (used) {
      TX1[row]->setText(FormatValue(p.SetCount[row], kTicketCountMask));
      TX2[row]->setText(FormatValue(p.DrawnCount[row], kTicketCountMask));
      TX3[row]->setText(ProbabilityText(p.NaturalProb[row]));
      TX4[row]->setText(ProbabilityText(p.DrawProb[row]));
    }
    for (NumberBox* box : {TX1[row], TX2[row], TX3[row], TX4[row]}) {
      box->setEnabled(used);
      // All but the set count are locked; applyUnlock below reopens the drawn or manual column
      // when its flag is on.
      LockBox(box, box != TX1[row]);
      if (!used) PaintBox(box, kUnusedRowColour);
    }
  }
  // These calls also write the same flag back into ctx_.prob.
  applyManualProbabilities(p.ManualProbOn != 0);
  applyDrawnEdit(p.DrawnEditOn != 0);
  // しない is checked first, so a BandMode other than 1 or 2 shows as しない.
  OP1->setChecked(true);
  if (p.BandMode == 1) OP2->setChecked(true);
  if (p.BandMode == 2) OP3->setChecked(true);
  CmdDtl->setEnabled(!OP1->isChecked());
}

void KAKURITU::applyManualProbabilities(bool on) {
  applyUnlock(Check1, Label9, TX4, ctx_.prob.ManualProbOn, on);
}

void KAKURITU::applyDrawnEdit(bool on) {
  applyUnlock(Check2, Label10, TX2, ctx_.prob.DrawnEditOn, on);
}

// Only used rows are locked or unlocked, and the flag in ctx_.prob changes at once, before any 登録.
void KAKURITU::applyUnlock(QCheckBox* check, QLabel* label,
                           const std::array<NumberBox*, 12>& column, qint16& flag, bool on) {
  check->setChecked(on);
  label->setText(OnOffText(on));
  for (int row = 0; row < kindCount(); ++row) LockBox(column[row], !on);
  flag = on ? 1 : 0;
}

void KAKURITU::readRow(int row) {
  ProbabilityData& p = ctx_.prob;
  p.SetCount[row] = CountValue(TX1[row]->text());
  p.DrawnCount[row] = CountValue(TX2[row]->text());
  p.NaturalProb[row] = static_cast<float>(NumberValue(TX3[row]->text()));
  p.DrawProb[row] = static_cast<float>(NumberValue(TX4[row]->text()));
}

// Reads only the used rows and sums their set counts in 64 bits. RecomputeProbabilities then fills
// the remaining count and the probabilities, and every box is rewritten from ctx_.prob; rows past
// the last are blanked.
void KAKURITU::RecalculateRows() {
  ProbabilityData& p = ctx_.prob;
  const int kinds = kindCount();
  const int last = kinds - 1;
  qint64 total = 0;
  for (int row = 0; row < kinds; ++row) {
    readRow(row);
    total += p.SetCount[row];
  }
  p.TotalCount = static_cast<qint32>(total);
  // The shared recomputation also takes a kind with no ticket left out of the
  // manual probabilities, so that a saved stock never names an empty kind.
  RecomputeProbabilities(p, kinds, 0);
  TOTAL->setText(FormatValue(p.TotalCount, kTotalMask));
  ZANZAN->setText(FormatValue(p.RemainingCount, kTotalMask));
  for (int row = 0; row < kCountRows; ++row) {
    const bool shown = row <= last;
    TX1[row]->setText(shown ? ValueText(p.SetCount[row]) : QString());
    TX2[row]->setText(shown ? ValueText(p.DrawnCount[row]) : QString());
    TX3[row]->setText(shown ? ProbabilityText(p.NaturalProb[row]) : QString());
    TX4[row]->setText(shown ? ProbabilityText(p.DrawProb[row]) : QString());
  }
}

void KAKURITU::StoreRows() {
  // A drawn count refused on the way to the button was emptied without a
  // recalculation; the totals and shares must agree with the counts saved.
  RecalculateRows();
  ProbabilityData& p = ctx_.prob;
  // Unused rows are empty, so their entries read as 0.
  for (int row = 0; row < kCountRows; ++row) readRow(row);
  p.TotalCount = CountValue(TOTAL->text());
  p.RemainingCount = CountValue(ZANZAN->text());
  // The next draw follows the tickets already drawn: a total of 100 with 40 remaining gives draw
  // 61.
  p.CurrentDrawNo = p.TotalCount - p.RemainingCount + 1;
  p.ManualProbOn = Check1->isChecked() ? 1 : 0;
  p.DrawnEditOn = Check2->isChecked() ? 1 : 0;
  p.BandMode = static_cast<qint16>(chosenBandMode());
}

// Same numbering as BandMode in load: 0 is しない, 1 is 時間帯, 2 is 本数帯.
int KAKURITU::chosenBandMode() const {
  if (OP2->isChecked()) return 1;
  if (OP3->isChecked()) return 2;
  return 0;
}

void KAKURITU::showPlainCount(NumberBox* box) { box->setText(ValueText(CountValue(box->text()))); }

void KAKURITU::leaveDrawnBox(int row) {
  // Nothing to check while the column is locked.
  if (TX2[row]->isReadOnly()) return;
  if (CountValue(TX2[row]->text()) > CountValue(TX1[row]->text())) {
    ctx_.prompter.message(QStringLiteral("設定数より多い！"), MessageIcon::Warning);
    // The refused value is emptied without a recalculation; StoreRows makes up for it. Example: a
    // set count of 5 with a drawn count of 6 is refused.
    TX2[row]->clear();
    return;
  }
  RecalculateRows();
}

void KAKURITU::leaveManualBox(int row) {
  if (TX4[row]->isReadOnly()) return;
  ProbabilityData& p = ctx_.prob;
  const int last = kindCount() - 1;
  // The last used row takes whatever the other rows leave, so its value is put back instead of
  // being edited.
  if (row == last) {
    ctx_.prompter.message(QStringLiteral("最終等は変更できません！"), MessageIcon::Warning);
    TX4[row]->setText(FormatValue(p.DrawProb[row], u"0.00000"));
    return;
  }
  const double typed = NumberValue(TX4[row]->text());
  // A kind whose computed probability is 0 or blank cannot take a manual share.
  if (typed > 0 && NumberValue(TX3[row]->text()) == 0) {
    ctx_.prompter.message(QStringLiteral("残り本数がありません！"), MessageIcon::Warning);
    TX4[row]->clear();
    return;
  }
  if (typed <= 0) TX4[row]->clear();
  double sum = 0;
  // The sum covers every row before the last, including the one just typed; a box emptied above
  // adds 0.
  for (int other = 0; other < last; ++other) sum += NumberValue(TX4[other]->text());
  // Typed decimals add up with binary noise: 0.7 + 0.3 must count as exactly 1.
  if (sum > 1 + 1e-9) {
    ctx_.prompter.message(QStringLiteral("合計が１以上です！"), MessageIcon::Warning);
    // On refusal the box goes back to the stored share, and ctx_.prob keeps its values.
    TX4[row]->setText(ProbabilityText(p.DrawProb[row]));
    return;
  }
  p.DrawProb[row] = static_cast<float>(std::max(typed, 0.0));
  TX4[row]->setText(ProbabilityText(p.DrawProb[row]));
  // Example: with three kinds, rows 0 and 1 at 0.2 and 0.5 leave 0.3 for the last row. The mask
  // with a fixed '0' shows that value even when it is 0.
  p.DrawProb[last] = static_cast<float>(std::max(1 - sum, 0.0));
  TX4[last]->setText(FormatValue(p.DrawProb[last], u"0.00000"));
}

// Cleared boxes read as 0 in RecalculateRows, so the totals and probabilities reset with them.
void KAKURITU::newSettings() {
  if (!ctx_.prompter.askYesNo(QStringLiteral("設定を新規に登録しますか？"),
                              MessageIcon::Information))
    return;
  for (int row = 0; row < kCountRows; ++row)
    for (NumberBox* box : {TX1[row], TX2[row], TX3[row], TX4[row]}) box->clear();
  applyManualProbabilities(false);
  applyDrawnEdit(false);
  TOTAL->clear();
  ZANZAN->clear();
  RecalculateRows();
  moveFocus(TX1[0]);
  ctx_.prompter.message(QStringLiteral("すべてクリアしました。"), MessageIcon::Information);
}

// Keeps the set counts; clears the drawn counts and both probability columns, turns both unlocks
// off, and recalculates.
void KAKURITU::clearDrawn() {
  if (!ctx_.prompter.askYesNo(QStringLiteral("既当数、任意確率をクリアしますか？"),
                              MessageIcon::Information))
    return;
  for (int row = 0; row < kCountRows; ++row)
    for (NumberBox* box : {TX2[row], TX3[row], TX4[row]}) box->clear();
  applyManualProbabilities(false);
  applyDrawnEdit(false);
  RecalculateRows();
  moveFocus(CmdUpdate);
  ctx_.prompter.message(QStringLiteral("クリアしました。"), MessageIcon::Information);
}

void KAKURITU::registerSettings() {
  // RegisterSettings receives the store-and-commit step, and the dialog closes with accept only
  // when that call reports a save.
  const bool saved = RegisterSettings(ctx_.prompter, [this] {
    StoreRows();
    return session_.commitProbability();
  });
  if (saved) accept();
}

void KAKURITU::saveAndOpenBands() {
  // Stores and commits first, so the band dialog reads what is shown here; a failed commit closes
  // the dialog with reject.
  StoreRows();
  // A failed save has said "データが不正です。" already; the band dialogs would
  // read a file that does not hold what is shown here.
  if (!session_.commitProbability()) {
    reject();
    return;
  }
  const int mode = chosenBandMode();
  // With しない chosen, or no band dialog given, the dialog stays open after the save.
  if (mode == 0 || !openBandDialog_) return;
  openBandDialog_(mode);
  // The band dialog may have registered bands (and switched the other kind's
  // off); a later 登録 here must store them, not the copy from before.
  ctx_.prob = session_.shared().prob;
}
