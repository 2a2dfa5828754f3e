/*
 * Paints the main window's inside: the program folder's kmenu_back.png stretched over the area if
 * it loaded, else a drawn grey gradient with faint diagonals and a teal rule.
 */
#include "core/kmenu_background.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>

KmenuBackground::KmenuBackground(const QString& programFolder, QWidget* parent) : QWidget(parent) {
  const QString path = QDir(programFolder).filePath(QStringLiteral("kmenu_back.png"));
  // A failed load leaves the pixmap null, so the pattern is drawn.
  if (QFile::exists(path)) picture_.load(path);
  // Each paint fills the whole rectangle, so Qt need not clear it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void KmenuBackground::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect area = rect();
  painter.fillRect(area, QColor(192, 192, 192));
  if (!picture_.isNull()) {
    painter.drawPixmap(area, picture_);
    return;
  }
  // Light from the top, as on a brushed metal plate, with fine diagonal lines
  // and a teal rule that echoes the title.
  QLinearGradient light(area.topLeft(), area.bottomLeft());
  light.setColorAt(0.0, QColor(222, 222, 222));
  light.setColorAt(0.55, QColor(192, 192, 192));
  light.setColorAt(1.0, QColor(172, 172, 176));
  painter.fillRect(area, light);
  painter.setPen(QColor(255, 255, 255, 38));
  // Starting at -height lets the diagonals, 6 px apart, also cover the bottom-left corner.
  for (int x = -area.height(); x < area.width(); x += 6)
    painter.drawLine(x, area.height(), x + area.height(), 0);
  painter.setPen(QPen(QColor(0, 128, 128, 150), 2));
  painter.drawLine(16, area.height() - 24, area.width() - 16, area.height() - 24);
}
