// Writes "drmwork.bmp" over and over in the program folder given as its
// argument, each time with every cell in one colour, alternating between two
// colours; prints a line after each strip is in place. The crash test kills
// it at random moments.
#include "core/drum_strip.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  if (argc < 4) return 2;
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QSize cellSize(QByteArray(argv[2]).toInt(), QByteArray(argv[3]).toInt());
  constexpr int kCells = 5;
  const QString path = QDir(folder).filePath(DrumStripFileName(StripDirection::Vertical));
  for (int round = 0;; ++round) {
    QImage cell(cellSize, QImage::Format_RGB32);
    cell.fill(round % 2 == 0 ? QColor(255, 0, 0) : QColor(0, 255, 0));
    DrumStripWriter writer(path, StripDirection::Vertical, cellSize, kCells);
    bool ok = writer.begin();
    for (int i = 0; ok && i < kCells; ++i) ok = writer.writeCell(i, cell);
    if (!ok || !writer.commit()) {
      std::fprintf(stderr, "%s\n", writer.failure().toLocal8Bit().constData());
      return 1;
    }
    std::printf("saved %d\n", round);
    std::fflush(stdout);
  }
}
