/*
 * Screen 1's name intervals for spin and reach, with their tips and initial values, handed to
 * StepIntervalDialog.
 */
#include "dialogs/settings/pms15_screen1_steps.h"

PMS15::PMS15(ProgramContext& ctx, QWidget* parent)
    : StepIntervalDialog(
          ctx, QStringLiteral("環境設定　抽選１－動作"),
          {{{&EnvironmentData::Screen1SpinInterval, "ランダムに出る数字の表示間隔です。", 10},
            {&EnvironmentData::Screen1ReachInterval, "当たり、はずれの表示間隔です。", 20}}},
          QSize(472, 184), parent) {}
