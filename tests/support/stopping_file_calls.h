#pragma once

#include "engine/durable_file.h"

#include <QFileInfo>

#include <fcntl.h>
#include <cerrno>
#include <functional>
#include <map>

// The real system calls, each named by what it does and to which file
// ("write pomulog.dat", "flush pomulog.chain", "flush <folder>", "rename
// KAKURITU.REC"), so that a test can stop the program at any one of them:
//
// - killAt(n): the n-th call that changes a file (a write gets half of its
//   bytes through) is the last that reaches the disk; from then on every
//   call fails, as if the program had been killed there. What is on disk is
//   what a kill at that moment leaves, since the page cache keeps whatever
//   was written before it.
// - failWhen(match, code): the first call whose name matches fails with code
//   (a write gets half through), the rest run as they do.
class StoppingFileCalls final : public FileCalls {
 public:
  void killAt(int n) { killAt_ = n; }
  void failWhen(std::function<bool(const QString&)> match, int code) {
    failMatch_ = std::move(match);
    code_ = code;
  }
  bool killed() const { return killed_; }
  // Calls that change a file, made so far.
  int changes() const { return changes_; }

  int open(const QByteArray& path, int flags, mode_t mode) override {
    if (killed_) return dead();
    const bool creates = (flags & O_CREAT) != 0;
    if (creates && stop(QStringLiteral("create ") + Name(path))) return dead();
    const int fd = FileCalls::open(path, flags, mode);
    if (fd >= 0) names_[fd] = Name(path);
    return fd;
  }
  ssize_t read(int fd, void* buffer, size_t size) override {
    return killed_ ? dead() : FileCalls::read(fd, buffer, size);
  }
  ssize_t pread(int fd, void* buffer, size_t size, off_t offset) override {
    return killed_ ? dead() : FileCalls::pread(fd, buffer, size, offset);
  }
  ssize_t write(int fd, const void* buffer, size_t size) override {
    if (killed_) return dead();
    if (stop(QStringLiteral("write ") + names_[fd])) {
      FileCalls::write(fd, buffer, size / 2);
      return dead();
    }
    return FileCalls::write(fd, buffer, size);
  }
  ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) override {
    if (killed_) return dead();
    if (stop(QStringLiteral("write ") + names_[fd])) {
      FileCalls::pwrite(fd, buffer, size / 2, offset);
      return dead();
    }
    return FileCalls::pwrite(fd, buffer, size, offset);
  }
  int fsync(int fd) override {
    if (killed_ || stop(QStringLiteral("flush ") + names_[fd])) return dead();
    return FileCalls::fsync(fd);
  }
  int fdatasync(int fd) override {
    if (killed_ || stop(QStringLiteral("flush ") + names_[fd])) return dead();
    return FileCalls::fdatasync(fd);
  }
  int ftruncate(int fd, off_t length) override {
    if (killed_ || stop(QStringLiteral("truncate ") + names_[fd])) return dead();
    return FileCalls::ftruncate(fd, length);
  }
  int close(int fd) override {
    // Closing changes nothing on disk; the descriptor is given back even after a kill.
    names_.erase(fd);
    FileCalls::close(fd);
    return killed_ ? dead() : 0;
  }
  int rename(const QByteArray& from, const QByteArray& to) override {
    if (killed_ || stop(QStringLiteral("rename ") + Name(to))) return dead();
    return FileCalls::rename(from, to);
  }
  int unlink(const QByteArray& path) override {
    if (killed_ || stop(QStringLiteral("unlink ") + Name(path))) return dead();
    return FileCalls::unlink(path);
  }

 private:
  static QString Name(const QByteArray& path) {
    const QFileInfo info(QFile::decodeName(path));
    return info.isDir() ? QStringLiteral("<folder>") : info.fileName();
  }
  // True when this call is where the program stops.
  bool stop(const QString& name) {
    ++changes_;
    if (killAt_ > 0 && changes_ == killAt_) {
      killed_ = true;
      return true;
    }
    if (failMatch_ && !failed_ && failMatch_(name)) {
      failed_ = true;
      errno = code_;
      return true;
    }
    return false;
  }
  int dead() {
    if (killed_) errno = EIO;
    return -1;
  }

  std::map<int, QString> names_;
  int killAt_ = 0;
  int changes_ = 0;
  bool killed_ = false;
  std::function<bool(const QString&)> failMatch_;
  bool failed_ = false;
  int code_ = EIO;
};
