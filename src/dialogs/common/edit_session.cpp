/*
 * Builds the working context on the shared one's folder, prompter, clock and random source, then
 * assigns it the shared hooks, file calls and records. Each commit that has a file writes from the
 * working context and assigns the shared record only after that save returns true.
 */
#include "dialogs/common/edit_session.h"

#include "engine/audience_display.h"
#include "engine/data_files.h"

EditSession::EditSession(ProgramContext& shared)
    : shared_(shared), work_(shared.programFolder, shared.prompter, shared.clock, shared.random) {
  work_.hooks = shared.hooks;
  work_.fileCalls = shared.fileCalls;
  work_.env = shared.env;
  work_.prob = shared.prob;
  work_.run = shared.run;
  work_.audienceDisplay = shared.audienceDisplay;
}

bool EditSession::commitEnvironment() {
  if (!SaveEnvironment(work_)) return false;
  shared_.env = work_.env;
  return true;
}

bool EditSession::commitProbability() {
  if (!SaveProbabilityData(work_)) return false;
  shared_.prob = work_.prob;
  return true;
}

bool EditSession::commitAudienceDisplay() {
  if (!SaveAudienceDisplayChoice(work_, work_.audienceDisplay)) return false;
  shared_.audienceDisplay = work_.audienceDisplay;
  return true;
}

// There is no file to write here, so the run-time values are assigned without any condition.
void EditSession::commitRuntime() { shared_.run = work_.run; }
