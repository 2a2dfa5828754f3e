/*
 * Converts between QColor and the settings' packed 0x00BBGGRR integer, red in the low byte; the
 * top byte is ignored on reading and zero on writing.
 */
#include "core/stored_colour.h"

QColor StoredColour(qint32 value) {
  const auto v = static_cast<quint32>(value);
  return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

qint32 StoredColourValue(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return static_cast<qint32>(static_cast<quint32>(rgb.red()) |
                             static_cast<quint32>(rgb.green()) << 8 |
                             static_cast<quint32>(rgb.blue()) << 16);
}
