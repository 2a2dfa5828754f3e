#include "dialogs/settings/pms65_horizontal_drum.h"

// Direction 0 moves the picture to the left although its option reads
// "右方向（→）": the captions are the ones operators know.
PMS65::PMS65(ProgramContext& ctx, QWidget* parent)
    : DrumBehaviourDialog(
          ctx,
          {6,
           QStringLiteral("環境設定　抽選６、７　動作"),
           QStringLiteral("上下２面"),
           QStringLiteral("上下３面"),
           {QStringLiteral("右方向（→）"), QStringLiteral("左方向（←）"), QStringLiteral("交互"),
            QStringLiteral("ランダム"), QStringLiteral("手動　左←　右→")}},
          parent) {}
