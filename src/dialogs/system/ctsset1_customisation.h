#pragma once

#include "dialogs/common/edit_session.h"
#include "dialogs/common/settings_dialog.h"

#include <QString>

#include <array>

struct ProgramContext;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;

// The caption of the box that hides main-menu entry i (MenuHidden(i)): each
// names the entry its index really hides.
QString HiddenEntryCaption(int index);

// "ツール　システムのカスタマイズ": which main-menu entries to hide, the main
// window's title, and the buttons that set (with a password), release or
// clear the customisation. Every change is saved at once and applies from the
// next start. Edits a copy of ctx.env.
class CTSSET1 : public SettingsDialog {
  Q_OBJECT

 public:
  explicit CTSSET1(ProgramContext& ctx, QWidget* parent = nullptr);

  QLabel* Label1 = nullptr;
  std::array<QCheckBox*, 26> CK1{};
  QLabel* Label2 = nullptr;
  QLineEdit* TXT1 = nullptr;
  QAbstractButton* CmdRm = nullptr;
  QAbstractButton* CmdClr = nullptr;
  QAbstractButton* CmdUpd = nullptr;

  const ProgramContext& edited() const { return ctx_; }

 private:
  void load();
  void setCustomisation();
  void releaseCustomisation();
  void clearCustomisation();
  // Saves the working copy with a plain password replaced by its hash, and
  // confirms with what. False (after the save's message) when it failed.
  bool store(const QString& what);

  EditSession session_;
  ProgramContext& ctx_;  // session_.ctx()
  QString acceptedTitle_;
};
