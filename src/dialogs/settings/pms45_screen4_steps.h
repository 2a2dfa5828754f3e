#pragma once

#include "dialogs/settings/pms_step_intervals.h"

class OptionPair;
class QRadioButton;

// "環境設定　抽選４　動作": how fast drawing screen 4 changes its pictures while
// it spins and during a reach, and whether a stopped draw shows the kind's
// picture or its name as text. The option changes the edited copy at once.
class PMS45 : public StepIntervalDialog {
  Q_OBJECT

 public:
  explicit PMS45(ProgramContext& ctx, QWidget* parent = nullptr);

  OptionPair* Frame1 = nullptr;  // "当たり表示"
  QRadioButton* OP1 = nullptr;   // 画像
  QRadioButton* OP2 = nullptr;   // ﾃｷｽﾄ

 protected:
  void putInitialExtras() override;
};
