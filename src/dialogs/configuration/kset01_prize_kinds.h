#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

#include <QString>

#include <array>

struct ProgramContext;
class NumberBox;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

// "共通設定　(種類と名称)": how many prize kinds the lottery uses and, per
// kind, its name, class (which stop sound and effect it gets), whether its
// win flashes and whether it may come with a reach. Edits a copy of ctx.env;
// only "登録(&U)" saves it and hands it to ctx. The drawing data are not touched.
class KSET01 : public SettingsDialog {
  Q_OBJECT

 public:
  explicit KSET01(ProgramContext& ctx, QWidget* parent = nullptr);

  // BoxCount that goes with a number of kinds; 0 for a number outside 1-12.
  static int BoxCountFor(int kindCount);

  // The controls, under the names their form gives them.
  QLabel* DT = nullptr;
  NumberBox* TX1 = nullptr;
  std::array<QLabel*, 12> DTB{};
  std::array<QLineEdit*, 12> TONM{};
  std::array<QComboBox*, 12> CB1{};
  std::array<QCheckBox*, 12> CK1{};
  std::array<QCheckBox*, 12> CK2{};
  QLabel* NameRoom = nullptr;  // the focused name's characters: "№2 の名称　6/8文字（あと2文字）"
  QLabel* LBMSG = nullptr;
  QAbstractButton* CmdUsl = nullptr;
  QAbstractButton* CmdUpdate = nullptr;

  // The records as this dialog has them before 登録 (the shared ones change
  // only when it registers).
  const ProgramContext& edited() const { return ctx_; }

 private:
  void buildControls();
  void buildRow(int row);
  void connectControls();
  void load();
  int typedKindCount() const;
  void EnableRows();
  void leaveKindCount();
  bool refuseHiddenTickets(int kinds);
  void leaveName(int row);
  void leaveClass(int row);
  void keepNameWithinItsLength(int row);
  void showNameRoom(int row, bool rejected);
  bool refuseBadName(int row);
  void setDefaultNames();
  void registerSettings();

  EditSession session_;                  // the records this dialog edits until 登録
  ProgramContext& ctx_;                  // session_.ctx()
  QString rememberedText_;               // what the box being edited held when it got the focus
  int openedKindCount_ = 0;              // the kinds in use when the dialog opened
  std::array<QString, 12> namesBefore_;  // each name box's text before its last change
};
