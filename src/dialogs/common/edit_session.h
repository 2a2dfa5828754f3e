#pragma once

#include "engine/program_context.h"

// A settings dialog edits a copy of the shared records, taken when it opens.
// Only its register or save button commits the copy: the file is written from
// the copy first, and the shared records take the copy's values only when the
// save worked. Closing the dialog any other way leaves the shared records
// exactly as they were, so screens and draws never see an unregistered value.
class EditSession {
 public:
  explicit EditSession(ProgramContext& shared);
  EditSession(const EditSession&) = delete;
  EditSession& operator=(const EditSession&) = delete;

  // The working copy: the same folder, prompter, clock, random source and
  // hooks as the shared context, with copies of its records.
  ProgramContext& ctx() { return work_; }
  const ProgramContext& ctx() const { return work_; }
  // The shared context, for what is not an edit (help, hooks, the folder).
  ProgramContext& shared() { return shared_; }

  // Saves the working settings ("KANKYOU.REC"); on success the shared
  // settings take their values. False (after the save's own message) when the
  // file could not be written: the shared record is then unchanged.
  bool commitEnvironment();
  // The same for the drawing data ("KAKURITU.REC").
  bool commitProbability();
  // Saves the working choice of the audience display ("pomumonitor.ini"); on
  // success the shared context takes it.
  bool commitAudienceDisplay();
  // Takes the working run-time values over without a save (they are never stored).
  void commitRuntime();

 private:
  ProgramContext& shared_;
  ProgramContext work_;
};
