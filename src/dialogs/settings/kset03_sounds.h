#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"
#include "dialogs/common/sound_chooser.h"

#include <array>
#include <memory>

struct ProgramContext;
class ProgramStarter;
class QAbstractButton;
class QLabel;
class QLineEdit;
class SoundPlayer;

// "共通設定　 (サウンド)": the five sound files the drawing screens play, a test
// of the selected one and a button that opens the system volume control.
// Works on a copy of the settings as the file holds them; only "登録(&U)"
// saves it and hands it to ctx.
class KSET03 : public SettingsDialog {
  Q_OBJECT

 public:
  KSET03(ProgramContext& ctx, ProgramStarter& starter, std::unique_ptr<SoundPlayer> player,
         QWidget* parent = nullptr);

  static constexpr int kRows = 5;

  // The controls, under the names their form gives them; MMControl1 is
  // the button that stops the test sound.
  std::array<QLabel*, kRows> Lnm{};
  std::array<QLineEdit*, kRows> sxdtxt{};
  std::array<QAbstractButton*, kRows> CmdSer{};
  QLabel* Label1 = nullptr;
  QLabel* LB1 = nullptr;
  QAbstractButton* CmdTst = nullptr;
  QAbstractButton* MMControl1 = nullptr;
  QAbstractButton* CmdVol = nullptr;
  QAbstractButton* CmdUpd = nullptr;

  int selectedRow() const { return selected_; }
  const ProgramContext& edited() const { return ctx_; }

 private:
  void buildControls();
  void load();
  void selectRow(int row);
  void openVolumeControl();
  void registerSettings();

  EditSession session_;  // the records this dialog edits until 登録
  ProgramContext& ctx_;  // session_.ctx()
  ProgramStarter& starter_;
  SoundTester* tester_ = nullptr;
  int selected_ = 0;
};
