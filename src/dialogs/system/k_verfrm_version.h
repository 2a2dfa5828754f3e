#pragma once

#include "dialogs/common/settings_dialog.h"

struct ProgramContext;
class QAbstractButton;
class QFrame;
class QLabel;
class QPlainTextEdit;

// "バージョン表示": the program's name and version, a greeting with the folder
// where the settings, the drawing data and the log are kept, and notes on
// using the program. Reads and writes nothing.
class K_VERFRM : public SettingsDialog {
  Q_OBJECT

 public:
  explicit K_VERFRM(const ProgramContext& ctx, QWidget* parent = nullptr);

  QLabel* Image1 = nullptr;  // the program icon
  QLabel* Label1 = nullptr;
  QLabel* LB1 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label4 = nullptr;  // years and maker
  QFrame* Line1 = nullptr;
  QPlainTextEdit* TXT1 = nullptr;
  QFrame* Line2 = nullptr;
  QPlainTextEdit* TXT2 = nullptr;
  QAbstractButton* CmdOk = nullptr;
};

// The lines of TXT1 and TXT2 for the program folder given.
QStringList VersionGreetingLines(const QString& programFolder);
QStringList VersionNoticeLines();
