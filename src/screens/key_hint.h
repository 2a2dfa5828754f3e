#pragma once

#include <QSize>
#include <QString>
#include <QtGlobal>

class QLabel;

// The small bold hint in the bottom right corner of a screen (which mouse
// button does what), in the stored colour 0x00BBGGRR, on a display of the
// given size. The label is shown.
void PlaceKeyHint(QLabel& label, const QString& text, qint32 colour, QSize display);
