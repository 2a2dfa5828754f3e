#pragma once

#include "engine/program_context.h"
#include "support/fake_clock.h"
#include "support/scripted_prompter.h"

#include <QTemporaryDir>

#include <memory>

// A program context around a fresh temporary program folder, with a scripted
// prompter, a fake clock, a fixed-seed random source and a 1024 x 768 screen.
struct TestProgram {
  explicit TestProgram(quint64 seed = 12345);

  QTemporaryDir folder;
  ScriptedPrompter prompter;
  FakeClock clock;
  SeededRandomSource random;
  QSize screen{1024, 768};
  ProgramContext ctx;

  QString path(const QString& name) const { return ctx.filePath(name); }
  // Writes bytes as the named file of the program folder.
  void writeFile(const QString& name, const QByteArray& bytes) const;
  QByteArray readFile(const QString& name) const;
};
