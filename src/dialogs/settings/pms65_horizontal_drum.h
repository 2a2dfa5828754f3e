#pragma once

#include "dialogs/settings/pms55_vertical_drum.h"

// "環境設定　抽選６、７　動作": the horizontal drum of screens 6 and 7, the
// same dialog as PMS55 on the screen 6 fields.
class PMS65 : public DrumBehaviourDialog {
  Q_OBJECT

 public:
  explicit PMS65(ProgramContext& ctx, QWidget* parent = nullptr);
};
