#pragma once

#include "dialogs/settings/pms_step_intervals.h"

// "環境設定　抽選２、３－動作": how fast drawing screens 2 and 3 move the
// selection over their boxes while they spin and during a reach.
class PMS25 : public StepIntervalDialog {
  Q_OBJECT

 public:
  explicit PMS25(ProgramContext& ctx, QWidget* parent = nullptr);
};
