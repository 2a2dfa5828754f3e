#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

#include <array>

struct ProgramContext;
class FlashPairs;
class FlashPreview;
class FlashSwatch;
class FlashTest;
class QAbstractButton;

// "環境設定　抽選２、３－点滅": the win flash of screens 2 and 3, three colour
// pairs and their interval, with a preview and a test that flashes it. Edits a
// copy of ctx.env; only "登録(&U)" saves it and hands it to ctx.
class KSET33 : public SettingsDialog {
  Q_OBJECT

 public:
  explicit KSET33(ProgramContext& ctx, QWidget* parent = nullptr);

  static constexpr int kPairs = 3;

  // The controls, under the names their form gives them. PCT->sample is
  // LB; flashTest holds VS1 with LBT, CmdTst and the timer TMR1.
  FlashPreview* PCT = nullptr;
  std::array<FlashSwatch*, kPairs> BC1{};
  std::array<FlashSwatch*, kPairs> SC1{};
  FlashTest* flashTest = nullptr;
  QAbstractButton* CmdUsl = nullptr;
  QAbstractButton* CmdUpdate = nullptr;

  const ProgramContext& edited() const { return ctx_; }

 private:
  void load();
  void resetToDefaults();
  void registerSettings();

  EditSession session_;  // the records this dialog edits until 登録
  ProgramContext& ctx_;  // session_.ctx()
  FlashPairs* pairs_ = nullptr;
};
