#pragma once

#include "engine/program_context.h"
#include "engine/record_file.h"

// Loading, saving and rebuilding the two settings files. Messages go through
// the context's prompter, exactly as the operator sees them.

// Fills ctx.env from "KANKYOU.REC". Returns true when the file was read.
// A missing file: "環境データの再作成" and the factory settings rebuilt. A
// damaged one: kept as "KANKYOU.REC.damaged-<date>-<time>" first, and the
// message names the copy. A link, folder or device in its place, or a file
// that cannot be opened: a message, factory values in memory, nothing written.
// In a folder that cannot be written: factory values in memory, no message.
bool LoadEnvironment(ProgramContext& ctx);
// Stores the current screen size in SavedScreenSize (0 x 0 while
// ctx.run.DrumStripsOutdated is set) and writes every stored
// field durably. Returns false after a message naming the folder and the cause
// when the file could not be written; a file that is there but cannot be read
// is never replaced.
bool SaveEnvironment(ProgramContext& ctx);
// What a rebuild of the settings did, and what it leaves to the window layer
// (also added to ctx.run.FollowUp): the drum strips and the drum speeds,
// whose windows the engine does not open. Tests true when the save succeeded.
struct EnvironmentRebuild {
  bool saved = false;
  SettingsFollowUp followUp;
  explicit operator bool() const { return saved; }
};
// Factory settings, saved, with the messages that go with them. The settings
// are saved as made for strips that do not fit yet (SavedScreenSize 0 x 0),
// so that a start that ends before the strips are built builds them next
// time. Nothing is left to do after a failed save: the strips and the
// measurements would only fail the same way.
EnvironmentRebuild BuildDefaultEnvironment(ProgramContext& ctx);

// Fills ctx.prob from "KAKURITU.REC" and sets CurrentDrawNo; true when read.
// Counts that break the record's rules (ProbabilityRuleBroken for the kinds
// in use) make the file damaged. Failures as for LoadEnvironment, with
// "確率データの再設定　(本数、任意、時間､本数帯確率)". A stock read whole
// whose rows beyond the kinds in use hold tickets is kept as it is, with a
// message naming those rows. Sets ctx.run.StockNotDrawable (StockMayBeDrawn).
bool LoadProbabilityData(ProgramContext& ctx);
// The stock file's path: "KAKURITU.REC" in the letters the program folder
// holds it in, found once and kept for the run (ctx.run.StockPath); found
// again when the load finds nothing there or the program folder is another.
QString StockFilePath(ProgramContext& ctx);
// False when the last LoadProbabilityData left a stock that no draw may use:
// defaults standing in for a file that could not be read or rebuilt on disk,
// or tickets in rows beyond the kinds in use. The load has said why.
bool StockMayBeDrawn(const ProgramContext& ctx);
// "№4「４等」 10本、№6「はずれ」 50本（既当 3）": the rows at or beyond
// kindCount that hold tickets, for the messages that refuse them.
QString HiddenTicketsText(const ProbabilityData& p, const EnvironmentData& e, int kindCount);
// Writes ctx.prob durably; on failure says that "KAKURITU.REC" could not be
// saved, with the folder and the cause, and returns false. The record in
// memory is unchanged.
bool SaveProbabilityData(ProgramContext& ctx);
// Factory stock, saved, with its message. False when the save failed (its
// message has said why; no further message).
bool BuildDefaultProbabilityData(ProgramContext& ctx);

// Finds out whether the program folder can be written and sets
// ctx.run.ReadOnlyFolder. When it cannot and tellOperator is set, says so
// once, naming the folder, the cause and what to do. True when writable.
bool CheckProgramFolder(ProgramContext& ctx, bool tellOperator);

// Recreates a missing "KANKYOU.REC" or "KAKURITU.REC" with factory values.
// A folder that cannot be written is reported once; a rebuild whose save
// failed is not repeated until a save succeeds.
void EnsureDataFiles(ProgramContext& ctx);

// Reads a settings file without any message: for tools, tests and fuzzing.
bool ReadEnvironmentFile(const QString& path, EnvironmentData& e, RecordReadError* error = nullptr);
bool ReadProbabilityFile(const QString& path, ProbabilityData& p, RecordReadError* error = nullptr);
