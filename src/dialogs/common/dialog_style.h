#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QWidget;

// Colours and fonts shared by the settings dialogs.
inline const QColor kLockedBoxColour(192, 255, 255);   // shown, not editable
inline const QColor kUnusedRowColour(224, 224, 224);   // row beyond the kinds in use
inline const QColor kCaptionBoxColour(192, 192, 192);  // grey caption boxes

// The Japanese Gothic faces the dialogs use: boxes at 10.5 pt, buttons at 11.25 pt.
QFont BoxFont();
QFont ButtonFont();

// Paints the background of a box (and keeps it when the box is disabled).
void PaintBox(QWidget* box, const QColor& colour);
// A box that shows a value: read-only and light cyan when locked, white when
// editable.
void LockBox(QLineEdit* box, bool locked);

// The status label beside a check box that unlocks a column: "（する）" or "（しない）".
QString OnOffText(bool on);

// Places a control at x, y (pixels at 96 dots per inch) with the given size.
void Place(QWidget* control, int x, int y, int width, int height);

// The grey box that names a row or a column. It never keeps the focus: the
// dialog passes it on (SettingsDialog::passFocusOn).
QLabel* MakeCaptionBox(const QString& text, QWidget* parent);
// A push button with the button font.
QAbstractButton* MakeButton(const QString& text, QWidget* parent);
