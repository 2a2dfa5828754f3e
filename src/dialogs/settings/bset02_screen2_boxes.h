#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

#include <array>

struct ProgramContext;
class QAbstractButton;
class QLabel;
class ScreenPreview;

// "環境設定　抽選２－画面": the look of the boxes of drawing screen 2 in each of
// their three states (shown, selected while spinning, stopped): background,
// text colour and font. Every button changes the edited copy at once; only
// "登録(&U)" saves it and hands it to ctx.
class BSET02 : public SettingsDialog {
  Q_OBJECT

 public:
  explicit BSET02(ProgramContext& ctx, QWidget* parent = nullptr);

  static constexpr int kStates = 3;

  // The controls, under the names their form gives them. LB1[k] is the
  // sample name of PIC1[k]. The text colour of the stopped state has its own
  // button, Command6.
  std::array<QLabel*, kStates> Label{};
  std::array<ScreenPreview*, kStates> PIC1{};
  std::array<QLabel*, kStates> LB1{};
  std::array<QAbstractButton*, kStates> CmdCol1{};
  std::array<QAbstractButton*, 2> CmdCol2{};
  QAbstractButton* Command6 = nullptr;
  std::array<QAbstractButton*, kStates> CmdPce{};
  QAbstractButton* CmdUpdate = nullptr;

  const ProgramContext& edited() const { return ctx_; }

 private:
  void buildColumn(int k);
  void load();
  void showFonts();
  void registerSettings();

  EditSession session_;  // the records this dialog edits until 登録
  ProgramContext& ctx_;  // session_.ctx()
};
