/*
 * Fakes of the system check, the single-copy lock and the program starter. Each returns a public
 * field that the test sets; the lock also counts its attempts and the starter keeps its command
 * lines.
 */
#pragma once

#include "core/platform/program_starter.h"
#include "core/platform/single_copy_lock.h"
#include "core/platform/system_check.h"

#include <QStringList>

// Plain fakes of the platform layer: each answers as the test sets it.
class FakeSystemQuery final : public SystemQuery {
 public:
  SystemCheck check() const override { return result; }
  SystemCheck result{SystemCheck::Verdict::Supported, QStringLiteral("mixer --output"), {}};
};

class FakeSingleCopyLock final : public SingleCopyLock {
 public:
  bool acquire() override {
    // The attempt is counted whether or not the lock is free.
    ++attempts;
    return free;
  }
  bool free = true;
  int attempts = 0;
};

class FakeProgramStarter final : public ProgramStarter {
 public:
  bool start(const QString& commandLine) override {
    // Each command line is recorded, also when succeeds is false.
    started << commandLine;
    return succeeds;
  }
  bool succeeds = true;
  QStringList started;
};
