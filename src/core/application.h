#pragma once

#include <functional>

class QCoreApplication;
struct ProgramContext;
class Kmenu;
class ProgramHelp;

// Connects the main window's menu entries to the windows they open. The
// executable supplies it: core knows the main window, not the screens and
// dialogs behind its entries.
using MenuWiring = std::function<void(ProgramContext& ctx, Kmenu& menu, ProgramHelp& help)>;
// Fills the context's hooks with the windows they open. It runs before the
// settings are read: a first start or a changed screen rebuilds the drum
// pictures through them.
using HookWiring = std::function<void(ProgramContext& ctx)>;

// The entry routine: reads the screen size and the settings, checks the
// system, opens the main window, lets wireMenu connect its entries and runs
// until it closes.
int RunProgram(int argc, char* argv[], const MenuWiring& wireMenu,
               const HookWiring& wireHooks = {});

// Loads Qt's own Japanese texts (qtbase_ja: message-box buttons, file dialogs)
// into app. False when the translation is not installed; Qt's English stays.
bool InstallQtJapaneseTexts(QCoreApplication& app);
