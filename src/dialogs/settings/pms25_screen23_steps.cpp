/*
 * Screens 2 and 3's box selection intervals for spin and reach, with tips and initial values, for
 * StepIntervalDialog.
 */
#include "dialogs/settings/pms25_screen23_steps.h"

PMS25::PMS25(ProgramContext& ctx, QWidget* parent)
    : StepIntervalDialog(
          ctx, QStringLiteral("環境設定　抽選２、３－動作"),
          {{{&EnvironmentData::Screen23SpinInterval, "ボックスの選択間隔です。", 20},
            {&EnvironmentData::Screen23ReachInterval, "リーチ時のボックスの選択間隔です。", 10}}},
          QSize(472, 184), parent) {}
