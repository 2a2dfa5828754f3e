/*
 * Shared helpers that give the settings dialogs the same fonts, background colours, caption boxes
 * and button look; PaintBox underlies swatches, locked boxes and captions alike.
 */
#include "dialogs/common/dialog_style.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

QFont BoxFont() {
  QFont font(QStringLiteral("ＭＳ ゴシック"));
  font.setPointSizeF(10.5);
  return font;
}

QFont ButtonFont() {
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPointSizeF(11.25);
  return font;
}

void PaintBox(QWidget* box, const QColor& colour) {
  QPalette palette = box->palette();
  palette.setColor(QPalette::Base, colour);
  palette.setColor(QPalette::Window, colour);
  // Disabled rows stay readable: dark text on the grey.
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(96, 96, 96));
  box->setPalette(palette);
  // Without this, the palette's Window colour would not be drawn behind a label.
  box->setAutoFillBackground(true);
}

void LockBox(QLineEdit* box, bool locked) {
  box->setReadOnly(locked);
  // Unlocking repaints the box white, so a box that was once locked does not keep the cyan.
  PaintBox(box, locked ? kLockedBoxColour : QColor(Qt::white));
}

QString OnOffText(bool on) {
  return on ? QStringLiteral("（する）") : QStringLiteral("（しない）");
}

void Place(QWidget* control, int x, int y, int width, int height) {
  control->setGeometry(x, y, width, height);
}

QLabel* MakeCaptionBox(const QString& text, QWidget* parent) {
  auto* box = new QLabel(text, parent);
  box->setFrameStyle(QFrame::Panel | QFrame::Raised);
  box->setAlignment(Qt::AlignCenter);
  PaintBox(box, kCaptionBoxColour);
  return box;
}

QAbstractButton* MakeButton(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setFont(ButtonFont());
  // The button is not auto-default, so it does not become the dialog's Enter button when it takes
  // focus.
  button->setAutoDefault(false);
  return button;
}
