#pragma once

#include "engine/program_context.h"
#include "engine/record_file.h"

// Loading, saving and rebuilding the two settings files. Messages go through
// the context's prompter, exactly as the operator sees them.

// Fills ctx.env from "KANKYOU.REC". On any failure says "環境データの再作成"
// and rebuilds the factory settings. Returns true when the file was read.
bool LoadEnvironment(ProgramContext& ctx);
// Stores the current screen size in SavedScreenSize and writes every stored
// field durably. Returns false (after a message) when the file could not be written.
bool SaveEnvironment(ProgramContext& ctx);
// Factory settings, drum strip pictures, save, drum speed measurements, with
// the messages that go with them.
void BuildDefaultEnvironment(ProgramContext& ctx);

// Fills ctx.prob from "KAKURITU.REC" and sets CurrentDrawNo. On failure says
// so and rebuilds the factory stock. Returns true when the file was read.
bool LoadProbabilityData(ProgramContext& ctx);
// Writes ctx.prob durably; on failure says "データが不正です。..." and returns false.
bool SaveProbabilityData(ProgramContext& ctx);
// Factory stock, saved, with its message.
void BuildDefaultProbabilityData(ProgramContext& ctx);

// Recreates a missing "KANKYOU.REC" or "KAKURITU.REC" with factory values.
void EnsureDataFiles(ProgramContext& ctx);

// Reads a settings file without any message: for tools, tests and fuzzing.
bool ReadEnvironmentFile(const QString& path, EnvironmentData& e, RecordReadError* error = nullptr);
bool ReadProbabilityFile(const QString& path, ProbabilityData& p, RecordReadError* error = nullptr);
