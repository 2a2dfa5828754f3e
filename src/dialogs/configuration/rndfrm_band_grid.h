#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

#include <QString>

#include <array>

struct ProgramContext;
class NumberBox;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;

// What tells the time-band dialog and the count-band dialog apart.
struct BandDialogKind {
  QString caption;        // window caption
  QString bandWord;       // "時間帯" or "本数帯": switches and column heads
  QString figuresHead;    // over the set count, drawn count and natural probability
  QString limitsCaption;  // over the limit fields
  // Clear also blanks the manual-probability column (display only).
  bool clearBlanksManualColumn = false;
  // The fields of ProbabilityData this kind of band edits, band 1 then band 2.
  std::array<std::array<float, 12> ProbabilityData::*, 2> prob;
  std::array<std::array<qint32, 12> ProbabilityData::*, 2> cap;
  std::array<qint16 ProbabilityData::*, 2> on;
  std::array<qint16 ProbabilityData::*, 2> otherKindOn;  // switched off by a save with a band on
};

// The grid both band dialogs share: per kind the stock (read only), the
// probability and the cap inside band 1 and band 2, two band switches with
// their limit fields, "クリア(&C)" and "登録(&U)". It edits a copy of the
// drawing data; only a successful 登録 writes "KAKURITU.REC" and hands the
// values to the shared records.
class BandGridDialog : public SettingsDialog {
  Q_OBJECT

 public:
  // The controls, under the names their form gives them.
  std::array<QLabel*, 12> LB1{};     // "１等" ... "１２等"
  std::array<QLineEdit*, 12> NX0{};  // tickets set
  std::array<QLineEdit*, 12> NX1{};  // tickets drawn
  std::array<QLineEdit*, 12> TX1{};  // natural probability
  std::array<QLineEdit*, 12> TX2{};  // manual probability
  std::array<QLineEdit*, 12> TX3{};  // band 1 probability
  std::array<QLineEdit*, 12> NX3{};  // band 1 cap
  std::array<QLineEdit*, 12> TX4{};  // band 2 probability
  std::array<QLineEdit*, 12> NX4{};  // band 2 cap (no type-over)
  QLabel* LBTOTAL = nullptr;
  NumberBox* TOTAL = nullptr;
  QLabel* LBZANZAN = nullptr;
  NumberBox* ZANZAN = nullptr;
  QLabel* LBFIGURES = nullptr;  // over NX0, NX1, TX1
  QLabel* LBMANUAL = nullptr;   // over TX2
  QLabel* LP1 = nullptr;
  QLabel* LP2 = nullptr;
  std::array<QLabel*, 4> LBSUB{};  // "設定" / "本数" under LP1 and LP2
  QCheckBox* CK2 = nullptr;
  QCheckBox* CK3 = nullptr;
  QLabel* LBX2 = nullptr;
  QLabel* LBX3 = nullptr;
  QLabel* LB7 = nullptr;
  std::array<NumberBox*, 2> TJ1{};  // band 1 start, end
  std::array<NumberBox*, 2> TJ2{};  // band 2 start, end
  std::array<QLabel*, 2> LBTILDE{};
  QAbstractButton* CmdClr = nullptr;
  QAbstractButton* CmdUpd = nullptr;

  // The records as this dialog has them before 登録.
  const ProgramContext& edited() const { return ctx_; }

 protected:
  BandGridDialog(ProgramContext& ctx, BandDialogKind kind, QWidget* parent);

  // Reads both settings files and fills every control. The derived dialog
  // calls it once it is complete, since it asks for the limit texts.
  void load();

  ProgramContext& ctx() { return ctx_; }
  const ProgramContext& ctx() const { return ctx_; }
  // A band's limit field: band 0 or 1, end 0 (start) or 1 (end).
  NumberBox* limitField(int band, int end) const { return band == 0 ? TJ1[end] : TJ2[end]; }

  // The stored limit as its field shows it.
  virtual QString limitText(int band, int end) const = 0;
  // True when the field's value counts as 0, so that entering it blanks it.
  virtual bool limitIsZero(const QString& text) const = 0;
  // The message that refuses the text of a limit field being left; empty
  // when the text is accepted.
  virtual QString limitRefusal(int band, int end) const = 0;
  // How an accepted limit stays in its field.
  virtual QString acceptedLimitText(const QString& text) const = 0;
  // True when the band's start comes after its end (both readable).
  virtual bool startAfterEnd(int band) const = 0;
  // The message of an end field whose value comes before the start.
  virtual QString endBeforeStartMessage() const = 0;
  // Takes the band's limit fields into the record; false when a field
  // cannot be converted.
  virtual bool storeLimits(int band) = 0;

 private:
  void buildControls();
  void connectControls();
  int kindCount() const;
  int lastRow() const { return kindCount() - 1; }
  const std::array<QLineEdit*, 12>& probColumn(int band) const { return band == 0 ? TX3 : TX4; }
  const std::array<QLineEdit*, 12>& capColumn(int band) const { return band == 0 ? NX3 : NX4; }
  QCheckBox* bandSwitch(int band) const { return band == 0 ? CK2 : CK3; }
  void lockBand(int band, bool locked);
  void switchBand(int band, bool on);
  void enterCell(QLineEdit* cell, bool zero);
  void leaveProbability(int band, int row);
  void leaveCap(int band, int row);
  void leaveLimit(int band, int end);
  void clearBands();
  void saveBands();
  bool storeBands(bool& failed);

  EditSession session_;  // the records this dialog edits until 登録
  ProgramContext& ctx_;  // session_.ctx()
  const BandDialogKind kind_;
  QString remembered_;  // what the field being edited held when it got the focus
};
