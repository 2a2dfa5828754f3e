#pragma once

#include <QColor>
#include <QtGlobal>

// The settings store colours as 0x00BBGGRR, red in the low byte; these turn
// them into Qt colours and back, for the screens and the dialogs alike.
QColor StoredColour(qint32 value);
qint32 StoredColourValue(const QColor& colour);
