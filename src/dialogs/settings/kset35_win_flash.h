#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

struct ProgramContext;
class QAbstractButton;
class QLabel;
class QTimer;
class ScrollValue;

// "環境設定　抽選４、５、６、７－点滅": how fast screens 4 to 7 flash a win,
// switching between the kind's picture and its name. The test shows the
// flash on a preview. Edits a copy of ctx.env; only "登録(&U)" saves it.
class KSET35 : public SettingsDialog {
  Q_OBJECT

 public:
  explicit KSET35(ProgramContext& ctx, QWidget* parent = nullptr);

  ScrollValue* VS1 = nullptr;  // VS1->label is LBT
  QLabel* LBT = nullptr;
  QLabel* PCT = nullptr;   // the text preview
  QLabel* LB = nullptr;    // its sample "大当"
  QLabel* PIC2 = nullptr;  // the first picture of screen 3 over it
  QAbstractButton* CmdTst = nullptr;
  QAbstractButton* CmdUsl = nullptr;
  QAbstractButton* CmdUpdate = nullptr;
  QTimer* TMR1 = nullptr;

  bool testRunning() const;
  const ProgramContext& edited() const { return ctx_; }

 protected:
  void done(int result) override;

 private:
  void buildPreview();
  void toggleTest();
  void stopTest();
  void registerSettings();

  EditSession session_;  // the records this dialog edits until 登録
  ProgramContext& ctx_;  // session_.ctx()
};
