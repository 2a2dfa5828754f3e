#pragma once

#include <QString>

// Starts another program (the volume control) from a command line, without a
// shell: the line is split into the program and its arguments, so nothing in
// it is ever interpreted as shell syntax.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // False when the line is empty or the program could not be started.
  virtual bool start(const QString& commandLine) = 0;
};

class DetachedProgramStarter final : public ProgramStarter {
 public:
  bool start(const QString& commandLine) override;
};
