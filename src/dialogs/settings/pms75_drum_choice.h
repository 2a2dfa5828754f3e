#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

#include <array>

struct ProgramContext;
class QAbstractButton;
class QRadioButton;

// "環境設定　抽選７　動作": how screen 7 picks between its vertical and its
// horizontal drum. Edits a copy of ctx.env; only "登録(&U)" saves it.
class PMS75 : public SettingsDialog {
  Q_OBJECT

 public:
  explicit PMS75(ProgramContext& ctx, QWidget* parent = nullptr);

  std::array<QRadioButton*, 3> OPGX{};  // OPGX1..OPGX3: Screen7Direction 0..2
  QAbstractButton* CmdUsl = nullptr;
  QAbstractButton* CmdUpdate = nullptr;

  const ProgramContext& edited() const { return ctx_; }

 private:
  void registerSettings();

  EditSession session_;  // the records this dialog edits until 登録
  ProgramContext& ctx_;  // session_.ctx()
};
