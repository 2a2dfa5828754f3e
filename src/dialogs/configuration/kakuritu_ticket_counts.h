#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

#include <array>
#include <functional>

struct ProgramContext;
class NumberBox;
class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

// "共通設定 (本数設定)": how many tickets of each kind go into the lottery, how
// many are already drawn, manual probabilities and the choice of bands. Edits
// a copy of ctx.prob; only "登録(&U)" and "特殊(&S)" write "KAKURITU.REC" and
// hand the values to ctx.
class KAKURITU : public SettingsDialog {
  Q_OBJECT

 public:
  explicit KAKURITU(ProgramContext& ctx, QWidget* parent = nullptr);

  // Opens the band dialog for BandMode 1 (time bands) or 2 (ticket-number
  // bands) after "特殊(&S)" has saved. Empty: nothing opens.
  void setBandDialogOpener(std::function<void(int bandMode)> opener) {
    openBandDialog_ = std::move(opener);
  }

  // The controls, under the names their form gives them.
  std::array<QLabel*, 22> TB1{};  // 0, 1 totals; 2-5 column heads; 10-21 rows
  NumberBox* TOTAL = nullptr;
  NumberBox* ZANZAN = nullptr;
  std::array<QLabel*, 12> KindNames{};  // each kind's name, beside its number
  std::array<NumberBox*, 12> TX1{};     // tickets set
  std::array<NumberBox*, 12> TX2{};     // tickets drawn
  std::array<NumberBox*, 12> TX3{};     // natural probability
  std::array<NumberBox*, 12> TX4{};     // probability used
  QCheckBox* Check1 = nullptr;
  QLabel* Label9 = nullptr;
  QCheckBox* Check2 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* LB3 = nullptr;
  QGroupBox* FRM1 = nullptr;
  QRadioButton* OP1 = nullptr;
  QRadioButton* OP2 = nullptr;
  QRadioButton* OP3 = nullptr;
  QAbstractButton* CmdDtl = nullptr;
  QAbstractButton* CmdNew = nullptr;
  QAbstractButton* CmdClr = nullptr;
  QAbstractButton* CmdUpdate = nullptr;

  // The records as this dialog has them before 登録 (the shared ones change
  // only when it registers).
  const ProgramContext& edited() const { return ctx_; }

 private:
  void buildControls();
  void connectControls();
  void load();
  int kindCount() const;
  void applyManualProbabilities(bool on);
  void applyDrawnEdit(bool on);
  // A check box that unlocks a column: its status label, the column's boxes
  // of the rows in use, and its flag in the record, at once.
  void applyUnlock(QCheckBox* check, QLabel* label, const std::array<NumberBox*, 12>& column,
                   qint16& flag, bool on);
  // Takes one row's four boxes into the record (empty counts as 0).
  void readRow(int row);
  void RecalculateRows();
  void StoreRows();
  int chosenBandMode() const;
  void showPlainCount(NumberBox* box);
  void leaveDrawnBox(int row);
  void leaveManualBox(int row);
  void newSettings();
  void clearDrawn();
  void registerSettings();
  void saveAndOpenBands();

  EditSession session_;  // the records this dialog edits until 登録
  ProgramContext& ctx_;  // session_.ctx()
  std::function<void(int)> openBandDialog_;
};
