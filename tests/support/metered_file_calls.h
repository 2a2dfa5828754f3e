#pragma once

#include "engine/durable_file.h"

#include <cerrno>

// The real system calls, counting the bytes read and written. Past a budget
// a read fails with EIO and a write with ENOSPC, so that a test of a huge
// (sparse) file ends at once, with the count, when the program tries to
// read or copy the whole of it.
class MeteredFileCalls final : public FileCalls {
 public:
  explicit MeteredFileCalls(qint64 budget) : budget_(budget) {}

  qint64 bytesRead() const { return read_; }
  qint64 bytesWritten() const { return written_; }

  ssize_t read(int fd, void* buffer, size_t size) override {
    return counted(read_, EIO, size, [&](size_t n) { return FileCalls::read(fd, buffer, n); });
  }
  ssize_t pread(int fd, void* buffer, size_t size, off_t offset) override {
    return counted(read_, EIO, size,
                   [&](size_t n) { return FileCalls::pread(fd, buffer, n, offset); });
  }
  ssize_t write(int fd, const void* buffer, size_t size) override {
    return counted(written_, ENOSPC, size,
                   [&](size_t n) { return FileCalls::write(fd, buffer, n); });
  }
  ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) override {
    return counted(written_, ENOSPC, size,
                   [&](size_t n) { return FileCalls::pwrite(fd, buffer, n, offset); });
  }

 private:
  template <class Call>
  ssize_t counted(qint64& total, int code, size_t size, Call call) {
    if (total >= budget_) {
      errno = code;
      return -1;
    }
    const ssize_t done = call(static_cast<size_t>(std::min<qint64>(size, budget_ - total)));
    if (done > 0) total += done;
    return done;
  }

  qint64 budget_;
  qint64 read_ = 0;
  qint64 written_ = 0;
};
