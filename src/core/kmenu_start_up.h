#pragma once

#include "engine/program_context.h"

#include <memory>

class Kmenu;
class SingleCopyLock;
class SystemQuery;

// The entry routine's work before the event loop: the screen size, the
// settings, the system check, and the main window loaded step by step. Gives
// the window ready to show, or nullptr when the program must end (an
// unsupported system, another running copy).
std::unique_ptr<Kmenu> StartProgram(ProgramContext& ctx, const SystemQuery& system,
                                    SingleCopyLock& lock);

// A folder with neither data file yet is a first start, not a fault: both
// files get their factory contents without a word (a failed save still says
// why), the drum pictures and speeds wait until a drum screen first needs
// them, and WelcomeText says once what was set up and what to do next. False
// when the folder is not fresh or a file could not be saved (the usual
// load then takes over).
bool SetUpFreshFolder(ProgramContext& ctx);
QString WelcomeText(const ProgramContext& ctx);

// Runs the drum speed measurement a first start left for the first drum
// screen ("drmspeed.pending" in the program folder), without its report.
void MeasureDrumSpeedsIfPending(ProgramContext& ctx);

// Loading the main window, in order. False when another copy already runs.
bool LoadMainWindow(ProgramContext& ctx, Kmenu& window, SingleCopyLock& lock);

// A factory reset asked for at the last run: both data files rebuilt and the
// drawing log deleted, after telling the operator.
void RunPendingSetup(ProgramContext& ctx);

// Opens the windows a rebuild of the settings left to do (ctx.run.FollowUp):
// the drum picture dialog, which builds the strips for the screen, then the
// speed measurement of both drums, each of which saves the settings. True
// when a strip build was tried, so that the start-up does not try it twice.
bool RunSettingsFollowUp(ProgramContext& ctx);

// Rebuilds the drum pictures and stores the new size when the screen differs
// from the size saved with the settings.
void CheckScreenSize(ProgramContext& ctx);
