#pragma once

#include <QString>
#include <QTime>

// A field visitor that gives every field a different, valid value, so that a
// round trip shows each field landing in its own place.
struct RecordMutator {
  int counter = 0;
  void int16(qint16& v) { v = static_cast<qint16>(-1000 + 7 * ++counter); }
  void int32(qint32& v) { v = 100000 * ++counter + 3; }
  void flag(qint16& v) { v = (++counter % 2) ? -1 : 0; }
  void text(QString& v) { v = QStringLiteral("値%1 ｶﾅ,～①").arg(++counter); }
  void single(float& v) { v = 1.0f / static_cast<float>(3 + ++counter); }
  void time(QTime& v) {
    const int n = ++counter;
    v = QTime(n % 24, (n * 7) % 60, (n * 13) % 60);
  }
};

// Counts the values a field list holds.
struct FieldCounter {
  int count = 0;
  template <class T>
  void any(T&) {
    ++count;
  }
  template <class T>
  void int16(T& v) {
    any(v);
  }
  template <class T>
  void int32(T& v) {
    any(v);
  }
  template <class T>
  void flag(T& v) {
    any(v);
  }
  template <class T>
  void text(T& v) {
    any(v);
  }
  template <class T>
  void single(T& v) {
    any(v);
  }
  template <class T>
  void time(T& v) {
    any(v);
  }
};
