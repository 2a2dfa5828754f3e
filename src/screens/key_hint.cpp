/*
 * Styles, sizes and places the bold key hint near the bottom right corner of a display.
 */
#include "screens/key_hint.h"

#include "screens/pomu_m1_text_reel.h"

#include <QLabel>

void PlaceKeyHint(QLabel& label, const QString& text, qint32 colour, QSize display) {
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"), 9);
  font.setBold(true);
  label.setFont(font);
  label.setText(text);
  QPalette p = label.palette();
  p.setColor(QPalette::WindowText, StoredColour(colour));
  label.setPalette(p);
  label.adjustSize();
  // For a label 100 pixels wide on a 1920-pixel display, x = 1920 − 110 = 1810.
  label.move(qRound(display.width() - 1.1 * label.width()),
             qRound(display.height() - 1.2 * label.height()));
  label.show();
}
