#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

struct ProgramContext;
class OptionPair;
class QAbstractButton;
class QLabel;
class QRadioButton;
class ScreenPreview;

// "環境設定　抽選１－画面": the background and text colours of drawing screen 1,
// the font of its names and whether it shows the key hint. The colour, font
// and hint controls change the edited copy at once; only "登録(&U)" saves it
// and hands it to ctx.
class KSET02 : public SettingsDialog {
  Q_OBJECT

 public:
  explicit KSET02(ProgramContext& ctx, QWidget* parent = nullptr);

  // The controls, under the names their form gives them. Label2 is the
  // preview's sample name, Line1 the mark that stands for the key hint.
  ScreenPreview* Picture1 = nullptr;
  QLabel* Label2 = nullptr;
  QWidget* Line1 = nullptr;
  QAbstractButton* CmdCol1 = nullptr;
  QAbstractButton* CmdCol2 = nullptr;
  QAbstractButton* CmdPce = nullptr;
  OptionPair* Frame1 = nullptr;
  QRadioButton* Option1 = nullptr;  // 非表示
  QRadioButton* Option2 = nullptr;  // 表示
  QAbstractButton* CmdUpdate = nullptr;

  const ProgramContext& edited() const { return ctx_; }

 private:
  void buildControls();
  void load();
  void showFore(qint32 colour);
  void showFont();
  void registerSettings();

  EditSession session_;  // the records this dialog edits until 登録
  ProgramContext& ctx_;  // session_.ctx()
};
