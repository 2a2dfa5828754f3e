/*
 * Supplies the program's window icon: an icon file from the program folder when one loads,
 * otherwise an emblem painted at five sizes.
 */
#include "core/program_icon.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>

namespace {

QPixmap DrawnEmblem(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // This leaves a 6% margin on each side; at size 32 the box starts at 1.92 and is 28.16 wide.
  const QRectF box(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
  // A teal ticket with a white draw ball: the colours of the main window's title.
  painter.setPen(QPen(QColor(0, 90, 90), size / 16.0));
  painter.setBrush(QColor(0, 128, 128));
  painter.drawRoundedRect(box, size * 0.18, size * 0.18);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(box.center(), size * 0.26, size * 0.26);
  painter.setBrush(QColor(220, 40, 40));
  painter.drawEllipse(box.center(), size * 0.11, size * 0.11);
  return pixmap;
}

}  // namespace

QIcon ProgramIcon(const QString& programFolder) {
  const QDir folder(programFolder);
  for (const char* name : {"pomurika.png", "pomurika.ico"}) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    if (!QFileInfo::exists(path)) continue;
    QIcon icon(path);
    // A file that exists but yields no sizes and no 32-pixel image is passed over, so a broken PNG
    // falls through to the ICO, then to the drawn emblem.
    if (!icon.availableSizes().isEmpty() || !icon.pixmap(32).isNull()) return icon;
  }
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(DrawnEmblem(size));
  return icon;
}
