#pragma once

#include "dialogs/settings/pms_step_intervals.h"

// "環境設定　抽選１－動作": how fast drawing screen 1 changes the name it shows
// while it spins and during a reach.
class PMS15 : public StepIntervalDialog {
  Q_OBJECT

 public:
  explicit PMS15(ProgramContext& ctx, QWidget* parent = nullptr);
};
