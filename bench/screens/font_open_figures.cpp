// What a Japanese face costs the first time the program uses it: the 9 pt
// regular text of the menus, then the 48 pt bold title of the main window.
// Qt caches fonts per process, so each family is measured in its own process:
//   for f in IPAPGothic "Noto Sans CJK JP"; do for i in 1 2 3; do
//     QT_QPA_PLATFORM=offscreen build/bench/font_open_figures "$f"; done; done
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: font_open_figures FAMILY\n");
    return 2;
  }
  const QString family = QString::fromLocal8Bit(argv[1]);
  QImage image(800, 200, QImage::Format_RGB32);
  QPainter painter(&image);
  QElapsedTimer timer;
  timer.start();

  painter.setFont(QFont(family, 9));
  painter.drawText(10, 20, QStringLiteral("プレイ(A) 共通(B) 特殊(C) 設定1(C) ヘルプ(J)"));
  const qint64 regular = timer.nsecsElapsed();

  QFont title(family, 48);
  title.setBold(true);
  const int height = QFontMetrics(title).height();  // opens the bold face
  const qint64 boldFace = timer.nsecsElapsed();
  painter.setFont(title);
  painter.drawText(10, 150, QStringLiteral("ぽむりか４"));
  const qint64 bold = timer.nsecsElapsed();

  std::printf("%s: first 9 pt text %.1f ms; 48 pt bold %.1f ms (face %.1f ms, height %d px)\n",
              qPrintable(family), regular / 1e6, (bold - regular) / 1e6, (boldFace - regular) / 1e6,
              height);
  return 0;
}
