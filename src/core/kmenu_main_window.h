#pragma once

#include "engine/program_context.h"

#include <QHash>
#include <QMainWindow>

#include <functional>

class KmenuBackground;
class QAction;
class QLabel;
class QMenu;

// The caption of the main window unless customised: the product title with
// the display mode, "ぽむりか４", or with " [DisPlay Mode 1]" (draws stored)
// or " [DisPlay Mode 2]" (a demonstration). A custom title replaces it, also
// in display mode.
QString KmenuModeCaption(const EnvironmentData& env);

// The main window: the title texts over the background picture and the menu
// bar through which every drawing screen, dialog and tool is reached.
class Kmenu final : public QMainWindow {
  Q_OBJECT
 public:
  explicit Kmenu(ProgramContext& ctx, QWidget* parent = nullptr);

  // What a menu entry opens. Kmenu first does what must happen before the
  // window opens (display-mode check, ScreenNo, StatusFromMenu, SimulationOn,
  // the password gate) and then calls the action. An entry without an action
  // stays in the menu, disabled.
  void setEntryAction(const QString& entryName, std::function<void()> action);
  // Opens the password dialog CTSSET3 modally; it sets ctx.run.PasswordOk to
  // -1 when the password was right. Without it a guarded customisation stays shut.
  void setPasswordDialog(std::function<void()> openPasswordDialog);

  // The loading steps that shape the window (run in this order at start).
  void ApplyStartScreen();
  // Shows the display mode in the caption; also called whenever the mode
  // changes during the run. A custom title applied at start stays.
  void ApplyCaption();
  void ApplyCustomisation();
  // Centres the window on the primary screen.
  void centreOnScreen();

  // An entry or separator by its control name; a menu by its control name.
  QAction* entry(const QString& name) const { return entries_.value(name); }
  QMenu* menu(const QString& name) const { return menus_.value(name); }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void buildLabels();
  void buildMenus();
  void runEntry(const QString& name);
  bool displayModeAllows(int screenNo);
  bool passwordAllows();
  void checkDataFiles();
  void setClientSize(const QSize& size);

  ProgramContext& ctx_;
  KmenuBackground* background_ = nullptr;
  QLabel* LB1 = nullptr;
  QLabel* LB2 = nullptr;
  QLabel* LB3 = nullptr;
  QLabel* LB4 = nullptr;
  QLabel* LB6 = nullptr;
  QLabel* PICM1 = nullptr;
  QLabel* IMG1 = nullptr;
  QHash<QString, QAction*> entries_;  // entries and separators by control name
  QHash<QString, QMenu*> menus_;
  QHash<QString, std::function<void()>> actions_;
  std::function<void()> passwordDialog_;
  bool customTitleShown_ = false;  // ApplyCustomisation put CustomTitle in the caption
  bool checkingFiles_ = false;
  bool checkQueued_ = false;
};
