#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

#include <QSize>

struct ProgramContext;
class OptionPair;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimer;

// "起動画面の設定": the picture the main window shows at start-up in place of
// its title texts, with a preview at the screen's proportions, the picture's
// size and its stretch ratios to the screen. Edits a copy of ctx.env; only
// "登録(&U)" (or the self-closing ENDTM2 while the pictures are being fitted
// to a new screen size) saves it.
class CTSSET7 : public SettingsDialog {
  Q_OBJECT

 public:
  explicit CTSSET7(ProgramContext& ctx, QWidget* parent = nullptr);

  QLabel* LBX2 = nullptr;
  QLabel* PIC2 = nullptr;  // the preview
  OptionPair* ShowPair = nullptr;
  QRadioButton* OP3 = nullptr;  // する
  QRadioButton* OP4 = nullptr;  // しない
  QLabel* LB2 = nullptr;        // the screen size
  QLabel* LXN3 = nullptr;       // picture width
  QLabel* LXN4 = nullptr;       // picture height
  QLabel* LXN5 = nullptr;       // screen width / picture width
  QLabel* LXN6 = nullptr;       // screen height / picture height
  QLineEdit* TXT2 = nullptr;
  QAbstractButton* CmdB = nullptr;
  QAbstractButton* CmdUp = nullptr;
  QTimer* ENDTM2 = nullptr;

  const ProgramContext& edited() const { return ctx_; }

 private:
  void buildPreview();
  void buildSizeLabels();
  void load();
  void showPicture();
  void clearPicture();
  void choosePicture();
  void registerSettings();
  void storeAfterRebuild();

  EditSession session_;
  ProgramContext& ctx_;  // session_.ctx()
  QSize screen_;
};
