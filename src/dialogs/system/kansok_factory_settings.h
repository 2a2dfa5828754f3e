#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

struct ProgramContext;
class QAbstractButton;
class QCheckBox;
class QLabel;

// "出荷時設定": schedules the return of the settings and the drawing data to
// their factory values and ends the program. The reset itself runs at the
// next start (RunPendingSetup), which also deletes the drawing log and
// rebuilds the drum pictures.
class KANSOK : public SettingsDialog {
  Q_OBJECT

 public:
  explicit KANSOK(ProgramContext& ctx, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  QCheckBox* CK1 = nullptr;
  QAbstractButton* CmdUp = nullptr;

 private:
  void run();

  EditSession session_;  // the settings this dialog changes when confirmed
  ProgramContext& ctx_;  // session_.ctx()
};
