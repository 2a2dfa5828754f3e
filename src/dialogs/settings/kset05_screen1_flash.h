#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

#include <QTimer>

#include <array>

struct ProgramContext;
class FlashPairs;
class FlashPreview;
class FlashSwatch;
class FlashTest;
class QAbstractButton;
class QLabel;

// "環境設定　抽選１－点滅": the flash colours and intervals of screen 1 in
// three groups side by side, g = 0 while the reel spins, 1 during a reach,
// 2 in the win flash. Each group has three colour pairs (swatches 3g to
// 3g + 2), a preview and a test that flashes the preview as the screen would.
// Edits a copy of ctx.env; only "登録(&U)" saves it and hands it to ctx.
class KSET05 : public SettingsDialog {
  Q_OBJECT

 public:
  explicit KSET05(ProgramContext& ctx, QWidget* parent = nullptr);

  static constexpr int kGroups = 3;
  static constexpr int kPairs = 9;

  // The controls, under the names their form gives them. PCT[g]->sample
  // is LB(g); the tests hold VS1(g) with LBT(g), CmdTst(g) and TMR(g).
  std::array<FlashPreview*, kGroups> PCT{};
  std::array<FlashSwatch*, kPairs> BC1{};
  std::array<FlashSwatch*, kPairs> SC1{};
  std::array<FlashTest*, kGroups> tests{};
  QAbstractButton* CmdUsl = nullptr;
  QAbstractButton* CmdUpdate = nullptr;
  // Imitates the spinning reel in the samples of the running spin and reach tests.
  QTimer Tmr5;

  const ProgramContext& edited() const { return ctx_; }

 private:
  void buildGroup(int g);
  void buildButtons();
  void load();
  void showFirstPairs();
  void startSpinText(int g);
  void stepSpinText();
  void resetToDefaults();
  void registerSettings();

  EditSession session_;  // the records this dialog edits until 登録
  ProgramContext& ctx_;  // session_.ctx()
  std::array<FlashPairs*, kGroups> pairs_{};
  int spinTextStep_ = 0;
};
