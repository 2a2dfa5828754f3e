#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// The customisation password is kept in the settings file as an Argon2id hash
// in libsodium's text form ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"), so
// a copy of "KANKYOU.REC" does not give the password away. Texts are compared
// after the same look-alike mapping the settings file applies, so that a
// password typed through another input method still matches.

// The hash of password (interactive limits: about a tenth of a second).
// Empty when it could not be made (no memory for it).
QString HashPassword(const QString& password);

// True when stored is a hash made by HashPassword, not a plain password.
bool IsPasswordHash(const QString& stored);

// True when some typed password can match stored: the empty value, a hash
// libsodium can read, or plain text the password box can take (at most its
// length, no control characters, not begun like a hash). A value edited by
// hand into anything else would turn every answer away; the caller says so
// instead of asking again and again.
bool StoredPasswordUsable(const QString& stored);

// True when typed is the stored password. A hash is verified; a plain value
// (a file from before the hashes, or written by hand) is compared in constant
// time, whatever the lengths.
bool PasswordMatches(const QString& stored, const QString& typed);

// The stored value as a registration writes it: a plain password becomes its
// hash; a hash and the empty value stay as they are. Empty optional when the
// hash could not be made.
std::optional<QString> HashedStoredPassword(const QString& stored);

// Wrong answers in a row: every third one makes the next try wait a few
// seconds. Lives as long as the main window, so closing and reopening the
// password dialog does not start the count again.
class PasswordTries {
 public:
  static constexpr quint32 kPauseMilliseconds = 5000;
  static constexpr int kTriesBeforePause = 3;

  explicit PasswordTries(quint32 pauseMilliseconds = kPauseMilliseconds)
      : pause_(pauseMilliseconds) {}

  // nowMs: the program's millisecond counter (it may wrap).
  void wrong(quint32 nowMs);
  void right();
  // Milliseconds still to wait before the next try; 0 when a try may be made.
  quint32 waitLeft(quint32 nowMs) const;
  quint32 pause() const { return pause_; }

 private:
  quint32 pause_;
  int wrongInARow_ = 0;
  bool paused_ = false;
  quint32 pauseStart_ = 0;
};
