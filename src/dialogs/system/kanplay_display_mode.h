#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

#include <functional>

struct ProgramContext;
class QAbstractButton;
class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

// "ディスプレイモード": switches between drawing and display mode (screens 3
// to 7 then run by themselves) and says whether draws made in display mode
// are stored. Nothing changes until "実行(&U)" is confirmed and the settings
// are saved; then modeChanged lets the main window show the mode in its
// caption.
class KANPLAY : public SettingsDialog {
  Q_OBJECT

 public:
  KANPLAY(ProgramContext& ctx, std::function<void()> modeChanged, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QGroupBox* FRM1 = nullptr;
  QRadioButton* OP1 = nullptr;  // 抽選
  QRadioButton* OP2 = nullptr;  // ディスプレイ
  QLabel* Label2 = nullptr;
  QGroupBox* Frame1 = nullptr;
  QRadioButton* OP3 = nullptr;  // する: display-mode draws are stored
  QRadioButton* OP4 = nullptr;  // しない: a demonstration
  QCheckBox* CK1 = nullptr;
  QAbstractButton* CmdUp = nullptr;

 private:
  void buildControls();
  void load();
  void run();

  EditSession session_;  // the settings this dialog edits until 実行
  ProgramContext& ctx_;  // session_.ctx()
  std::function<void()> modeChanged_;
};
