/*
 * Hashes and checks the customisation password through libsodium. Every text is mapped by
 * MapToWindowsCharacters and encoded as UTF-8 before hashing or comparing, so stored and typed
 * values go through the same steps. HashPassword makes Argon2 strings with the interactive limits,
 * PasswordMatches verifies those, and compares plain stored values through fixed-length
 * generic-hash digests. PasswordTries counts wrong answers against a wrapping millisecond counter
 * and imposes a pause after each run of wrong answers.
 */
#include "dialogs/system/customise_password.h"

#include "dialogs/system/password_box.h"
#include "engine/record_file.h"

#include <sodium.h>

#include <QByteArray>

#include <algorithm>
#include <array>

namespace {

// The static local is initialised on the first call only; a failed sodium_init makes every later
// call report false too.
bool SodiumReady() {
  // sodium_init is safe to call again, but once is enough.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

QByteArray PasswordBytes(const QString& text) { return MapToWindowsCharacters(text).toUtf8(); }

// Unkeyed generic hash of crypto_generichash_BYTES bytes, whatever the input length.
std::array<unsigned char, crypto_generichash_BYTES> Digest(const QByteArray& bytes) {
  std::array<unsigned char, crypto_generichash_BYTES> digest{};
  crypto_generichash(digest.data(), digest.size(),
                     reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<unsigned long long>(bytes.size()), nullptr, 0);
  return digest;
}

}  // namespace

QString HashPassword(const QString& password) {
  if (!SodiumReady()) return {};
  const QByteArray bytes = PasswordBytes(password);
  // libsodium writes a nul-terminated string into this buffer, and fromLatin1 reads it up to that
  // nul.
  char hash[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                        crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    return {};
  return QString::fromLatin1(hash);
}

// Only these two prefixes count; any other "$argon2" text is neither a hash nor a usable plain
// value.
bool IsPasswordHash(const QString& stored) {
  return stored.startsWith(QLatin1String("$argon2id$")) ||
         stored.startsWith(QLatin1String("$argon2i$"));
}

bool StoredPasswordUsable(const QString& stored) {
  // Empty means no password is set, so it is always usable.
  if (stored.isEmpty()) return true;
  if (stored.startsWith(QLatin1String("$argon2"))) {
    if (!IsPasswordHash(stored) || !SodiumReady()) return false;
    // A value with characters outside Latin-1 does not survive this conversion, and the comparison
    // below turns it away.
    const QByteArray hash = stored.toLatin1();
    // -1: not a hash libsodium can read (its parameters do not parse).
    return QString::fromLatin1(hash) == stored &&
           crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
  }
  // A plain value longer than the password box accepts could never be typed.
  if (stored.size() > kPasswordMaxLength) return false;
  return std::none_of(stored.begin(), stored.end(),
                      [](QChar c) { return c.category() == QChar::Other_Control; });
}

bool PasswordMatches(const QString& stored, const QString& typed) {
  // Without libsodium no password matches, not even an empty one.
  if (!SodiumReady()) return false;
  const QByteArray typedBytes = PasswordBytes(typed);
  if (IsPasswordHash(stored)) {
    const QByteArray hash = stored.toLatin1();
    return crypto_pwhash_str_verify(hash.constData(), typedBytes.constData(),
                                    static_cast<unsigned long long>(typedBytes.size())) == 0;
  }
  // Digests of equal length, so that neither the lengths nor the first
  // differing character show in the time the comparison takes.
  const auto storedDigest = Digest(PasswordBytes(stored));
  const auto typedDigest = Digest(typedBytes);
  return sodium_memcmp(storedDigest.data(), typedDigest.data(), storedDigest.size()) == 0;
}

std::optional<QString> HashedStoredPassword(const QString& stored) {
  // Returned unchanged, so registering again never hashes a hash.
  if (stored.isEmpty() || IsPasswordHash(stored)) return stored;
  QString hash = HashPassword(stored);
  if (hash.isEmpty()) return std::nullopt;
  return hash;
}

void PasswordTries::wrong(quint32 nowMs) {
  // With three tries before a pause, the 3rd, 6th, 9th wrong answer in a row each start a pause;
  // the 1st, 2nd, 4th and 5th do not.
  if (++wrongInARow_ % kTriesBeforePause != 0) return;
  paused_ = true;
  pauseStart_ = nowMs;
}

// A right answer resets the count, so the next pause needs three new wrong answers.
void PasswordTries::right() {
  wrongInARow_ = 0;
  paused_ = false;
}

quint32 PasswordTries::waitLeft(quint32 nowMs) const {
  if (!paused_) return 0;
  // Unsigned subtraction: a start at 0xFFFFFF00 and a now of 0x100 give 0x200, that is 512 ms
  // elapsed.
  const quint32 elapsed = nowMs - pauseStart_;  // right across a wrap of the counter
  return elapsed < pause_ ? pause_ - elapsed : 0;
}
