#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"
#include "engine/environment_data.h"

#include <array>

struct ProgramContext;
class QAbstractButton;
class QLabel;
class ScrollValue;

// One interval a drawing screen steps at, in 1/100 s: the field it is stored
// in, the tool tip of its value and the value "初期値(&K)" puts back.
struct StepIntervalRow {
  qint16 EnvironmentData::*field;
  const char* toolTip;
  qint16 initial;
};

// The frame of the dialogs that set how fast a screen steps while it spins
// (row 0, "表示間隔") and during a reach (row 1, "リーチ間隔"). The bars only
// move the labels; "登録(&U)" stores what the labels show, so a stored value
// outside the bars' range survives a register untouched.
class StepIntervalDialog : public SettingsDialog {
  Q_OBJECT

 public:
  static constexpr int kMinimum = 5;
  static constexpr int kMaximum = 99;

  // The controls, under the names their form gives them: VS2[i]->label
  // is LZ[i].
  std::array<ScrollValue*, 2> VS2{};
  std::array<QLabel*, 2> LZ{};
  QLabel* Label5 = nullptr;
  QAbstractButton* CmdInitial = nullptr;  // 初期値(&K)
  QAbstractButton* CmdUpdate = nullptr;

  const ProgramContext& edited() const { return ctx_; }

 protected:
  StepIntervalDialog(ProgramContext& ctx, const QString& caption,
                     const std::array<StepIntervalRow, 2>& rows, QSize clientSize, QWidget* parent);

  // What "初期値(&K)" resets beyond the two bars.
  virtual void putInitialExtras() {}

  EditSession session_;  // the records this dialog edits until 登録
  ProgramContext& ctx_;  // session_.ctx()

 private:
  void putInitialValues();
  void registerSettings();

  std::array<StepIntervalRow, 2> rows_;
};
