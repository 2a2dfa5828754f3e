#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

struct EnvironmentData;
struct ProgramContext;
class QAbstractButton;
class QLabel;

// "環境設定　抽選３、４、５、６、７－画面": the background, text colour and font
// screens 3 to 7 show their names and results in. Colour and font choices go
// into the edited copy at once; only "登録(&U)" saves them.
class KSET32 : public SettingsDialog {
  Q_OBJECT

 public:
  explicit KSET32(ProgramContext& ctx, QWidget* parent = nullptr);

  QAbstractButton* CmdCol1 = nullptr;
  QAbstractButton* CmdCol2 = nullptr;
  QAbstractButton* CmdPce = nullptr;
  QAbstractButton* CmdUpdate = nullptr;
  QLabel* Picture1 = nullptr;  // the preview
  QLabel* Label2 = nullptr;    // its sample text "大当"

  const ProgramContext& edited() const { return ctx_; }

 private:
  void chooseColour(qint32& field);
  void chooseFont();
  void registerSettings();

  EditSession session_;  // the records this dialog edits until 登録
  ProgramContext& ctx_;  // session_.ctx()
};

// Shows a sample of the screens' text as screens 3 to 7 draw it: the stored
// font and text colour on the stored background, the sample at pointSize. An
// empty face becomes the Gothic face in the field, so what is saved is what
// was shown.
void ShowScreenTextSample(QLabel* panel, QLabel* sample, EnvironmentData& env, double pointSize);
