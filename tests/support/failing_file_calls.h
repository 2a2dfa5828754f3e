#pragma once

#include "engine/durable_file.h"

#include <fcntl.h>
#include <cerrno>

// The real system calls, except that one chosen step fails with a chosen
// error number: what a full disk, a read-only folder or a file without read
// permission does, also for a test that runs as root.
class FailingFileCalls final : public FileCalls {
 public:
  enum class Step { None, Create, OpenForReading, Write, Fsync, Close, Rename };

  FailingFileCalls(Step step, int code) : step_(step), code_(code) {}

  int open(const QByteArray& path, int flags, mode_t mode) override {
    const bool creating = (flags & O_CREAT) != 0;
    if ((creating && step_ == Step::Create) || (!creating && step_ == Step::OpenForReading))
      return fail();
    return FileCalls::open(path, flags, mode);
  }
  // The first write gets part of the way, as on a disk that fills up midway.
  ssize_t write(int fd, const void* buffer, size_t size) override {
    if (step_ != Step::Write) return FileCalls::write(fd, buffer, size);
    if (writes_++ == 0) return FileCalls::write(fd, buffer, size / 2);
    return fail();
  }
  int fsync(int fd) override { return step_ == Step::Fsync ? fail() : FileCalls::fsync(fd); }
  int close(int fd) override {
    const int result = FileCalls::close(fd);
    return step_ == Step::Close ? fail() : result;
  }
  int rename(const QByteArray& from, const QByteArray& to) override {
    return step_ == Step::Rename ? fail() : FileCalls::rename(from, to);
  }

 private:
  int fail() {
    errno = code_;
    return -1;
  }
  Step step_;
  int code_;
  int writes_ = 0;
};
